// Program frame: start-up settings, the one frame loop and its states, the game flow, and the
// record of a run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "actors/a_actors.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"

struct SDL_Surface;

enum : int32_t { DEMO_NONE = 0, DEMO_RECORD, DEMO_REPLAY, DEMO_VALIDATE };

// How this run of the program was asked to go: the command line's options, a recording's
// settings, a tool's wishes. Fixed once the run has begun.
struct RunOptions {
    int32_t testMode = 0;          // "-t": the test level, no logo screen
    int32_t gameScreen = 1;        // where the start-up screens begin in test mode
    int32_t skipFrame = 0;         // draw nothing (a tool that searches a level)
    // for testing and review, not in the "-h" text
    int64_t fixedSeed = -1;        // "-seed N": the generator's seed instead of the clock
    int64_t quitAfterFrames = -1;  // "-frames N": quit after N frames
    int32_t unpaced = 0;           // "-nopace": no frame pacing
    int32_t windowless = 0;        // draw every frame but show none (tests of whole runs)
    int32_t startLevel = 0;        // "-level N": a new game straight at level N
    int64_t monkeyFrames = 0;      // "-monkey N": random play for N frames, headless; 0 for none
    int32_t demoMode = DEMO_NONE;  // where input comes from: DEMO_RECORD means the devices, recorded
    std::string demoPath;          // the recording played back
    std::string recordPath;        // the recording written, also while one is played back
};
inline RunOptions options;
constexpr int64_t DEMO_HASH_EVERY = 60;  // frames between two state hashes of a recording

// What the one frame loop runs: each state has a ticker and a drawer.
enum : int32_t {
    GS_SCREENS,       // the start-up screens of the `screens` table
    GS_RELEASE,       // waiting until fire and jump are let go
    GS_LEVEL,         // a level running: the menu backdrop on level 0, play on the others
    GS_SCREEN,        // a screen of the flow: the tally, the name entry, the story
    GS_WAIT_RELEASE,  // waiting until a confirmation is let go
    GS_GAMEOVER,
    GS_CONTINUE,      // "CONTINUE?"
    GS_ENDING,        // after the last level
    GS_QUIT,
};

// How a recorded or replayed run ended, for its state line.
enum : int32_t { RESULT_END = 0, RESULT_QUIT, RESULT_GAMEOVER, RESULT_FINISHED };


// The start-up screens in order, ended by a record whose name is null.
extern const ScreenDef screens[];
inline const ScreenDef* screenTable = screens;

// Finds the data and, for an installed game, moves the player's files to the player's data folder.
void getConfigFolder();
// The player's files go to folder; null (it could not be made, for `why`) keeps none of them,
// said once on standard error.
void G_UsePlayerFolder(const char* folder, const char* why);
// Which of the three folders holds the archives, in that order of preference.
enum : int32_t { DATA_WORKING = 0, DATA_BESIDE, DATA_INSTALLED };
int32_t G_FindData(const char* working, const char* beside, const char* installed);
// Parses the command line; returns 1 when the program should end at once with status
// *exitStatus ("-h", or a bad option value).
int parseCommandLine(int argc, char** argv, int* exitStatus);
void initFPS();
// Paces the frame; `presented` says whether it went to the display (which vsync may have held).
void controlFPS(int32_t presented);
void initStuff();
int exitGame();
int gluttoMain(int argc, char** argv);

// Everything before the first frame: the command line, SDL, the data, the settings. 0 when the
// program is to end at once with *exitStatus.
int G_Init(int argc, char** argv, int* exitStatus);

// --- the frame loop
// One frame: poll, update, draw, present, pace, count. 0 once the program is to end.
int32_t G_Frame();
// Runs frames until the program quits.
void G_Loop();
// One frame's update in the current state; 0 when that frame shows nothing new.
int32_t G_Ticker();
void G_Drawer();
void G_StartScreens();

// --- the game flow
// What play asks of the flow; the flow takes it right after play's tick, in the same frame.
enum : int32_t {
    GA_NOTHING = 0,
    GA_LEVEL_OVER,   // a level's frames are over: won, a life lost, or the game left
    GA_MENU_CHOICE,  // the menu chose NEW GAME, CONTINUE or EXIT
};
// The screens the flow runs, and the steps it goes on with after a screen or a wait.
enum : int32_t { FLOW_TALLY = 0, FLOW_NAME_ENTRY, FLOW_STORY, FLOW_SCREEN_COUNT };
enum : int32_t {
    STEP_NONE = 0,
    STEP_START_LEVEL,         // the level begins, or the program ends when it was left
    STEP_AFTER_STORY,
    STEP_AFTER_TALLY,         // on to the next level
    STEP_AFTER_ENDING_ENTRY,  // back to the title
    STEP_GAME_OVER,           // the game over page
    STEP_NAME_ENTRY,          // the name entry after game over...
    STEP_CONTINUE_PROMPT,     // ...and then "CONTINUE?"
};
void G_PlayTicker();
void G_PlayDrawer();
// The controls of a play frame after the loop's poll: a quit request or a released start key
// pauses play where it may pause (level above 0, canPause), otherwise a quit request is escape;
// the pause menu's skip becomes the level-skip request.
void checkKey(int32_t level, int32_t canPause);
void run(int32_t test);  // sets the flow up; the loop then plays it
// A new game straight at level lvl, when the flow is where a game may begin (the menu, game
// over, the continue prompt, the ending) and the level can be loaded: 1 when it started.
int32_t G_NewGameAt(int32_t lvl);
// The music follows the window's focus: muted while the window has none.
void G_DeviceNews();

// --- the monkey player: random input from a generator of its own, through the input path
// Takes over the input (a recording may still be written); 0 with a message when it cannot run.
int32_t G_MonkeyStart();
void G_MonkeyFrame();   // after each frame: the resident memory noted at frame 10,000
// Prints what it played and the resident memory: 1 when the game ended before its frames ran out.
int32_t G_MonkeyFinish();
void G_FlowTicker();
void G_FlowDrawer();

// --- record and replay
// Opens the recording for the mode chosen on the command line; on a damaged or foreign file
// prints why and returns 0.
int32_t G_DemoStart();
// Reads a recording's bytes for playing back: empty when they are a whole recording (or a
// script of inputs), otherwise what is wrong with them: a setting no run can have, a hash out of
// its place or missing, a record after the state line, or one made by another version of the
// game (which anyVersion lets through: a replay that renews the recording reads it).
std::string G_DemoParse(const uint8_t* data, size_t size, bool anyVersion = false);
// The hash a level's run stores with the game as the level began, which shows the record came
// whole (a file another player sent is checked field by field besides).
uint64_t G_RecordHash(const GameRecord& r);
// "" when a recording made by that version (empty: its header named none) plays in this game,
// otherwise the refusal naming both versions.
std::string G_DemoVersionFault(const std::string& madeBy);
// The start-up settings of the recording read (seed, 50 Hz, frames, level, test mode) take hold.
void G_DemoTakeSettings();
// The next frame's controls of the recording read: 0 once there are no more frames.
int32_t G_DemoReplayControls(Controls* controls);
void G_DemoSettings();       // after the configuration: the recording's bindings and options hold
void G_DemoFiles();          // after the game read its files: the recording keeps or restores what they held
void G_DemoFrame();          // after each frame: state hashes into the record, or checked against it
// Prints the state line, stores or checks it; returns the exit status: 1 when a replay diverged
// or its recording ends without its state line. A replay that records puts its recording in
// place only when the status is 0.
int32_t G_DemoFinish();
uint64_t G_StateHash();
std::string G_StateLine();

// --- a level's run: from the level's start (the game as it was then, the generator's state) to
// its won end, written as runs/levelNN-TIME.rec in the player's folder and kept as
// runs/best-levelNN.rec when the tally found it the best time. None in a replay, while the
// files are frozen, or for a skipped level. "-replay" and "-validate" play it from the level's
// first frame to the same state line.
// The flow's word: a level began (fresh: a new level, not a restart after a lost life)...
void G_DemoLevelBegins(int32_t fresh);
// ...and was won, in the frame being run.
void G_DemoLevelWon();
// The best run's file of a level; "" when the player has no folder.
std::string G_BestRunPath(int32_t level);
// The hero's track in a level's run of this version for that level: empty for anything else
// (damaged, foreign, another level, a recording of a whole game).
std::vector<GhostPose> G_GhostTrackOf(const uint8_t* data, size_t size, int32_t level);
// The ghost of the level begun: the track of its best run when the option asks for one.
void G_GhostLoad();
// No level's run under way, as at start-up.
void G_DemoForgetLevelRun();
// A script of inputs as a level solver writes it: the header of the current settings (seed,
// level, bindings...) and the controls of every frame, no hashes and no state line. "-validate
// FILE -record OUT" makes a whole recording of it. 0 when the file cannot be written.
int32_t G_WriteScript(const char* path, const std::vector<Controls>& script);
