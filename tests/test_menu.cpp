// The main menu and its options page, frame by frame with real key, pad and mouse events.
#include <fstream>
#include <sstream>

#include "menu_support.h"

namespace {

using namespace mtest;

// Shorthands for the SDL scancodes that the tests below pass to tap() and to the key-event
// helpers.
constexpr SDL_Scancode RETURN = SDL_SCANCODE_RETURN, SPACE = SDL_SCANCODE_SPACE, ESC = SDL_SCANCODE_ESCAPE,
                       K_UP = SDL_SCANCODE_UP, K_DOWN = SDL_SCANCODE_DOWN, K_LEFT = SDL_SCANCODE_LEFT,
                       K_RIGHT = SDL_SCANCODE_RIGHT;

// Adds nothing to MenuTest; it only gives these tests their suite name.
class Menu : public MenuTest {};

// Each case calls SetUp and TearDown itself, so both saved values start from a fresh menu even
// though gtest also runs the fixture's own pair around the whole test.
TEST_F(Menu, ConfirmingTheTitleHighlightsContinueOnlyWithASavedGame) {
    const struct {
        int32_t saved, highlighted;
    } cases[] = {{0, MENU_NEW_GAME}, {7, MENU_CONTINUE}};
    for (const auto& c : cases) {
        SetUp();
        game.saved = c.saved;
        // Two confirmations in a row, RETURN and then SPACE, both leave the title in place. The
        // highlight moves only on the first frame whose poll brings no confirmation.
        EXPECT_EQ(tap(RETURN), 0);
        EXPECT_EQ(game.workflow, MENU_TITLE) << "held until a poll repeats no confirmation";
        EXPECT_EQ(tap(SPACE), 0);
        EXPECT_EQ(game.workflow, MENU_TITLE);
        EXPECT_EQ(frame(), 0);
        EXPECT_EQ(game.workflow, c.highlighted) << "saved " << c.saved;
        // Leaving the title for an item is silent, unlike moving between items, which plays
        // SFX_SELECTMENU.
        EXPECT_TRUE(sounds.empty());
        // Three quiet frames show that the confirmation that left the title does not also pick the
        // highlighted item.
        idle(3);
        EXPECT_EQ(game.workflow, c.highlighted) << "nothing is chosen by the confirmation itself";
        TearDown();
    }
}

// The highlight wraps: up or left from the title or NEW GAME lands on EXIT, and down or right from
// the title or EXIT lands on NEW GAME. Left and right step like up and down, so from HISCORES left
// gives LEVELS and right gives OPTIONS.
TEST_F(Menu, DirectionsMoveTheHighlightRoundTheSixItems) {
    const struct {
        int32_t from;
        SDL_Scancode key;
        int32_t to;
    } cases[] = {
        {MENU_TITLE, K_UP, MENU_EXIT},       {MENU_TITLE, K_LEFT, MENU_EXIT},     {MENU_TITLE, K_DOWN, MENU_NEW_GAME},
        {MENU_TITLE, K_RIGHT, MENU_NEW_GAME}, {MENU_NEW_GAME, K_UP, MENU_EXIT},   {MENU_EXIT, K_DOWN, MENU_NEW_GAME},
        {MENU_HISCORES, K_LEFT, MENU_LEVELS}, {MENU_HISCORES, K_RIGHT, MENU_OPTIONS},
        {MENU_LEVELS, K_UP, MENU_CONTINUE},
    };
    for (const auto& c : cases) {
        SetUp();
        game.workflow = c.from;
        EXPECT_EQ(tap(c.key), 0);
        EXPECT_EQ(game.workflow, c.to) << "from " << c.from << " with " << SDL_GetScancodeName(c.key);
        // Every move between items plays exactly one sound.
        EXPECT_EQ(sounds, std::vector<int32_t>{SFX_SELECTMENU});
        TearDown();
    }
}

// NEW GAME, CONTINUE and EXIT end the menu, so the frame returns 1. HISCORES and OPTIONS open
// their page and return 0. EXIT is the only item that answers with SFX_INJURE.
TEST_F(Menu, ConfirmingAnItem) {
    const struct {
        int32_t item, result, workflowAfter, sound;
    } cases[] = {
        {MENU_NEW_GAME, 1, MENU_NEW_GAME, SFX_PRESSSTART},
        {MENU_CONTINUE, 1, MENU_CONTINUE, SFX_PRESSSTART},
        {MENU_EXIT, 1, MENU_EXIT, SFX_INJURE},
        {MENU_HISCORES, 0, MENU_SHOW_HISCORES, SFX_PRESSSTART},
        {MENU_OPTIONS, 0, MENU_SHOW_OPTIONS, SFX_PRESSSTART},
    };
    for (const auto& c : cases) {
        SetUp();
        game.workflow = c.item;
        // Nonzero leftovers, so the test can see that opening the options page zeroes the options
        // cursor, the repeat count and the changed flag.
        game.cfgIndex = game.cfgCount = game.cfgChanged = 5;
        // A leftover mouse button. Each page opened with a result of 0 is expected to clear it to
        // 0.
        game.lastMouse = 2;
        EXPECT_EQ(tap(RETURN), c.result) << c.item;
        EXPECT_EQ(game.workflow, c.workflowAfter);
        EXPECT_EQ(sounds, std::vector<int32_t>{c.sound});
        if (c.item == MENU_OPTIONS) {
            EXPECT_EQ(game.cfgIndex, 0);
            EXPECT_EQ(game.cfgCount, 0);
            EXPECT_EQ(game.cfgChanged, 0);
            EXPECT_EQ(game.cfgStatus, 0);
        }
        if (c.result == 0) {
            EXPECT_EQ(game.lastMouse, 0);
        }
        TearDown();
    }
}

TEST_F(Menu, JumpOnUpsKeyMovesUpOnTheMenuAndConfirmsOnTheOptionsPage) {
    // With jump sharing up's key, up stays a direction on the menu but confirms on the options
    // page.
    JUMP_KEY = UP_KEY;
    game.workflow = MENU_HISCORES;
    EXPECT_EQ(tap(K_UP), 0);
    EXPECT_EQ(game.workflow, MENU_LEVELS);
    game.workflow = MENU_NEW_GAME;
    EXPECT_EQ(tap(K_UP), 0) << "never a confirmation on the menu";
    EXPECT_EQ(game.workflow, MENU_EXIT);
    game.workflow = MENU_TITLE;
    tap(K_UP);
    EXPECT_EQ(game.workflow, MENU_EXIT);

    // With the cursor on BACK TO MENU, up confirms that row and returns to MENU_OPTIONS, instead
    // of moving the cursor to the row above.
    onOptions(OPT_BACK);
    tap(K_UP);
    EXPECT_EQ(game.workflow, MENU_OPTIONS) << "BACK TO MENU confirmed, not the row above chosen";

    // with a key of its own, jump confirms on the menu too
    SetUp();
    // After SetUp restores the keys, the test expects a SPACE tap on NEW GAME to confirm it and
    // return 1.
    game.workflow = MENU_NEW_GAME;
    EXPECT_EQ(tap(SPACE), 1);
}

// The sequence is left, up, left, down, right, up on the title. The sixth key grants the lives and
// plays SFX_1UP once, while every key still moves the highlight as usual.
TEST_F(Menu, CheatCodeOnTheTitlePlaysItsSoundAndTheHighlightStillMoves) {
    for (SDL_Scancode k : {K_LEFT, K_UP, K_LEFT, K_DOWN, K_RIGHT}) tap(k);
    // Five keys into the sequence nothing has been granted yet.
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(count(SFX_1UP), 0);
    tap(K_UP);
    EXPECT_EQ(game.lives, 6) << "at once";
    EXPECT_EQ(game.cheatStruct.word[CHEAT_SIX_LIVES], 1);
    EXPECT_EQ(count(SFX_1UP), 1);
    EXPECT_EQ(game.workflow, MENU_OPTIONS) << "from the title: exit, options, hiscores, options, exit, options";
}

// The same six directions, entered first on the hiscore page and then on the options page, must
// leave the lives and the cheat word untouched.
TEST_F(Menu, DirectionsOnTheOptionsAndHiscorePagesAreNoCheat) {
    game.workflow = MENU_SHOW_HISCORES;
    for (SDL_Scancode k : {K_LEFT, K_UP, K_LEFT, K_DOWN, K_RIGHT, K_UP}) tap(k);
    // One row above BACK TO MENU, so up and down move among the rows.
    onOptions(OPT_BACK - 1);
    for (SDL_Scancode k : {K_LEFT, K_UP, K_LEFT, K_DOWN, K_RIGHT, K_UP}) {
        tap(k);
        // A direction that acts on the options page sets cfgCount to CFG_DELAY, so the test waits
        // that long before each next tap.
        idle(CFG_DELAY);
    }
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.cheatStruct.word[CHEAT_SIX_LIVES], 0);
}

TEST_F(Menu, MouseOnTheItems) {
    frame({click(100, 140)});  // line 4
    EXPECT_EQ(game.workflow, MENU_HISCORES);
    frame({click(300, 103)});  // line 1: the lines are 18 pixels from y 86
    EXPECT_EQ(game.workflow, MENU_NEW_GAME);
    frame({click(5, 193)});
    EXPECT_EQ(game.workflow, MENU_EXIT);
    frame({click(5, 194)});  // below the items
    EXPECT_EQ(game.workflow, MENU_EXIT);
    game.workflow = MENU_NEW_GAME;
    JUMP_KEY = UP_KEY;
    EXPECT_EQ(frame({click(160, 92)}), 1) << "a press on the highlighted item confirms it, whatever jump's key";
    EXPECT_EQ(game.workflow, MENU_NEW_GAME);
}

// The hiscore page ignores directions. RETURN closes it onto the HISCORES item and clears hsRank
// to -1.
TEST_F(Menu, LeavingTheHiscorePage) {
    game.workflow = MENU_SHOW_HISCORES;
    game.hsRank = 4;
    idle(5);
    tap(K_DOWN);
    EXPECT_EQ(game.workflow, MENU_SHOW_HISCORES);
    tap(RETURN);
    EXPECT_EQ(game.workflow, MENU_HISCORES);
    EXPECT_EQ(game.hsRank, -1);

    // a press anywhere closes it, and only that
    game.workflow = MENU_SHOW_HISCORES;
    // The click closes the page in its own frame. The empty frame after it shows the same press
    // did not also pick the item under it.
    EXPECT_EQ(frame({click(160, 110)}), 0);
    EXPECT_EQ(game.workflow, MENU_HISCORES);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(game.workflow, MENU_HISCORES) << "the press over NEW GAME picked nothing";
    EXPECT_EQ(game.lastMouse, 0);
}

// Volumes move in steps of 5, clamped to 0 and 100. The mixer value is percent * 128 / 100 in
// integer arithmetic, so 65 gives 83 and 100 gives 128.
TEST_F(Menu, VolumesStepByFiveToTheEnds) {
    const struct {
        int32_t row, from;
        SDL_Scancode key;
        int32_t to;
    } cases[] = {
        {OPT_MUSIC_VOLUME, 97, K_RIGHT, 100}, {OPT_MUSIC_VOLUME, 97, K_LEFT, 92}, {OPT_MUSIC_VOLUME, 100, K_RIGHT, 100},
        {OPT_MUSIC_VOLUME, 3, K_LEFT, 0},     {OPT_MUSIC_VOLUME, 50, K_LEFT, 45}, {OPT_SFX_VOLUME, 97, K_RIGHT, 100},
        {OPT_SFX_VOLUME, 0, K_LEFT, 0},       {OPT_SFX_VOLUME, 60, K_RIGHT, 65},
    };
    for (const auto& c : cases) {
        SetUp();
        onOptions(c.row);
        // References to the percent and mixer values of the row under test, so one body serves
        // both volume rows.
        int32_t& percent = c.row == OPT_MUSIC_VOLUME ? _mus_volume_100_ : _sfx_volume_100_;
        const int32_t& mixer = c.row == OPT_MUSIC_VOLUME ? _mus_volume_ : _sfx_volume_;
        percent = c.from;
        tap(c.key);
        EXPECT_EQ(percent, c.to) << c.from << " " << SDL_GetScancodeName(c.key);
        EXPECT_EQ(mixer, c.to * 128 / 100);
        EXPECT_EQ(game.cfgChanged, 1);
        EXPECT_EQ(game.cfgCount, CFG_DELAY);
        EXPECT_EQ(count(SFX_KLONK), c.row == OPT_SFX_VOLUME ? 1 : 0) << "the new effect volume is heard";
        TearDown();
    }
}

// The press acts at once, and the held key acts again every 11 frames: within 40 frames the
// changes come at frames 0, 11, 22 and 33.
TEST_F(Menu, AHeldDirectionRepeatsEveryElevenFrames) {
    onOptions(OPT_MUSIC_VOLUME);
    _mus_volume_100_ = 0;
    frame({keyDown(K_RIGHT)});
    std::vector<int> changes{0};
    for (int f = 1; f < 40; ++f) {
        const int32_t before = _mus_volume_100_;
        frame();
        if (_mus_volume_100_ != before) changes.push_back(f);
    }
    frame({keyUp(K_RIGHT)});
    EXPECT_EQ(changes, (std::vector<int>{0, 11, 22, 33}));

    // up and down go round the rows in the same rhythm
    game.cfgCount = 0;
    game.cfgIndex = 0;
    frame({keyDown(K_UP)});
    // Up from row 0 wraps to OPT_BACK. Eleven frames later it steps to OPT_RESET, the row above
    // it.
    EXPECT_EQ(game.cfgIndex, OPT_BACK);
    idle(11);
    EXPECT_EQ(game.cfgIndex, OPT_RESET);
    frame({keyUp(K_UP)});
}

TEST_F(Menu, OtherRowsTakeLeftAndRight) {
    // Left sets each of these two settings to 1 and right sets it back to 0; both changes mark the
    // configuration changed.
    for (const auto& [row, setting] : {std::pair{OPT_UP_TO_JUMP, &cfgUp2Jump}, std::pair{OPT_LEVEL_TIME, &cfgLevelTime}}) {
        onOptions(row);
        tap(K_LEFT);
        EXPECT_EQ(*setting, 1) << row;
        idle(CFG_DELAY);
        tap(K_RIGHT);
        EXPECT_EQ(*setting, 0) << row;
        EXPECT_EQ(game.cfgChanged, 1) << row;
    }

    // The sound check cycles through songs 0 to 9, wrapping both ways, and changes no setting.
    onOptions(OPT_SOUNDCHECK);
    tap(K_LEFT);
    EXPECT_EQ(game.curMusic, 9) << "from the first song to the last";
    idle(CFG_DELAY);
    tap(K_RIGHT);
    EXPECT_EQ(game.curMusic, 0);
    EXPECT_EQ(game.cfgChanged, 0) << "the sound check is not a setting";
}

TEST_F(Menu, EscapeKeepsTheNewVolumeButWritesNothing) {
    game.workflow = MENU_OPTIONS;
    tap(RETURN);
    game.cfgIndex = OPT_MUSIC_VOLUME;
    tap(K_RIGHT);
    // The default of 80 plus one step.
    EXPECT_EQ(_mus_volume_100_, 85);
    // Escape on the options page returns to MENU_OPTIONS. It raises neither escape nor done, not
    // even while the key repeats.
    frame({keyDown(ESC)});
    EXPECT_EQ(game.workflow, MENU_OPTIONS);
    EXPECT_EQ(game.escape, 0);
    EXPECT_EQ(game.done, 0);
    // the held key repeats: still the same press, not a request to leave the menu
    frame({keyRepeat(ESC)});
    frame({keyRepeat(ESC)});
    EXPECT_EQ(game.escape, 0);
    EXPECT_EQ(game.done, 0);
    frame({keyUp(ESC)});
    idle(2);
    EXPECT_EQ(game.escape, 0);
    EXPECT_EQ(game.workflow, MENU_OPTIONS);
    EXPECT_EQ(_mus_volume_100_, 85) << "kept for this run";
    EXPECT_FALSE(configWritten());

    // leaving through BACK TO MENU writes the file, but only after a change
    tap(RETURN);
    game.cfgIndex = OPT_BACK;
    tap(RETURN);
    EXPECT_EQ(game.workflow, MENU_OPTIONS);
    EXPECT_FALSE(configWritten());
    tap(RETURN);
    game.cfgIndex = OPT_MUSIC_VOLUME;
    // This takes 85 back down to 80, and the written file's first line records it.
    tap(K_LEFT);
    game.cfgIndex = OPT_BACK;
    tap(RETURN);
    ASSERT_TRUE(configWritten());
    std::ifstream file(configPath());
    std::string first;
    std::getline(file, first);
    EXPECT_EQ(first, "mus_volume=80");
}

TEST_F(Menu, ASecondPressOnTheCurrentOptionsRowActsByTheHalfOfTheScreen) {
    // rowY gives the top pixel of a row; the offsets +5 and +9 are expected to stay inside that
    // row.
    const auto rowY = [](int32_t row) { return int(OPTION_ROWS_TOP + OPTION_ROW_HEIGHT * row); };
    const struct {
        int32_t row;
        int x, y;
        int32_t cursor, volume, workflowAfter;
    } cases[] = {
        {OPT_MUSIC_VOLUME, 100, rowY(OPT_MUSIC_VOLUME), OPT_MUSIC_VOLUME, 45, MENU_SHOW_OPTIONS},
        {OPT_MUSIC_VOLUME, 159, rowY(OPT_MUSIC_VOLUME) + 9, OPT_MUSIC_VOLUME, 45, MENU_SHOW_OPTIONS},
        {OPT_MUSIC_VOLUME, 160, rowY(OPT_MUSIC_VOLUME), OPT_MUSIC_VOLUME, 55, MENU_SHOW_OPTIONS},
        {OPT_MUSIC_VOLUME, 319, rowY(OPT_MUSIC_VOLUME) + 5, OPT_MUSIC_VOLUME, 55, MENU_SHOW_OPTIONS},
        {OPT_MUSIC_VOLUME, 100, rowY(OPT_UP_TO_JUMP), OPT_UP_TO_JUMP, 50, MENU_SHOW_OPTIONS},  // another row: only picked
        {OPT_MUSIC_VOLUME, 100, OPTION_ROWS_TOP - 1, OPT_MUSIC_VOLUME, 50, MENU_SHOW_OPTIONS},  // above the rows
        {OPT_BACK, 20, rowY(OPT_BACK) + 5, OPT_BACK, 50, MENU_OPTIONS},  // the last two rows confirm
        {OPT_BACK, 300, rowY(OPT_BACK), OPT_BACK, 50, MENU_OPTIONS},
    };
    // On the cursor's volume row, x below 160 steps down and x of 160 or more steps up. A click on
    // another row only moves the cursor, and a click above the rows does nothing. On BACK TO MENU
    // a click anywhere confirms.
    for (const auto& c : cases) {
        SetUp();
        onOptions(c.row);
        _mus_volume_100_ = 50;
        frame({click(c.x, c.y)});
        EXPECT_EQ(game.cfgIndex, c.cursor) << c.x << "," << c.y;
        EXPECT_EQ(_mus_volume_100_, c.volume) << c.x << "," << c.y;
        EXPECT_EQ(game.workflow, c.workflowAfter) << c.x << "," << c.y;
        TearDown();
    }
}

TEST_F(Menu, ResetToDefaultPutsEverythingBackAndRenewsTheHiscores) {
    onOptions(OPT_RESET);
    JUMP_KEY = 4;
    START_BUTTON = 3;
    cfgUp2Jump = 1;
    _mus_volume_100_ = 5;
    _sfx_volume_100_ = 100;
    for (auto& h : game.hiscores) h = HiscoreRec{"CHEATER", 2, {}, 50000};
    // The expected mixer values follow from the defaults: 80 * 128 / 100 = 102 and 60 * 128 / 100
    // = 76. Row i of the renewed hiscores scores at least 1000 - 100i and less than 1100 - 100i.
    tap(RETURN);
    EXPECT_EQ(JUMP_KEY, DEFAULT_JUMP_KEY);
    EXPECT_EQ(START_BUTTON, DEFAULT_START_BUTTON);
    EXPECT_EQ(cfgUp2Jump, 0);
    EXPECT_EQ(_mus_volume_100_, 80);
    EXPECT_EQ(_mus_volume_, 102);
    EXPECT_EQ(_sfx_volume_100_, 60);
    EXPECT_EQ(_sfx_volume_, 76);
    EXPECT_EQ(game.cfgChanged, 1);
    EXPECT_EQ(count(SFX_PRESSSTART), 1);
    for (int i = 0; i < HISCORE_ROWS; ++i) {
        EXPECT_EQ(game.hiscores[i].origin, 1);
        EXPECT_GE(game.hiscores[i].score, 1000 - 100 * i);
        EXPECT_LT(game.hiscores[i].score, 1100 - 100 * i);
    }
    // leaving with escape does not bring the old table back
    frame({keyDown(ESC)});
    frame({keyUp(ESC)});
    EXPECT_EQ(game.workflow, MENU_OPTIONS);
    EXPECT_EQ(game.hiscores[0].origin, 1);
}

// Ten levels reached, seven rows shown: a press on the first or last row shown scrolls the list
// under it; a press on the cursor's row acts.
TEST_F(Menu, MouseOnTheLevelList) {
    // saved 9 means ten levels reached. The list opens on level 10 with levelsTop 3, so rows show
    // levels 4 to 10, each 18 pixels from y 52.
    game.saved = 9;
    openLevels();
    EXPECT_EQ(levelsChosen(), 10) << "the cursor starts on the furthest level reached";
    EXPECT_EQ(game.levelsTop, 3) << "levels 4 to 10 shown";
    constexpr int ROW1 = 52 + 5, STEP = 18;
    // A press on the first shown row moves the cursor to its level, 4, and scrolls one row up.
    EXPECT_EQ(frame({click(100, ROW1)}), 0);
    EXPECT_EQ(levelsChosen(), 4);
    EXPECT_EQ(game.levelsTop, 2) << "a row more above it";
    EXPECT_EQ(frame({click(100, ROW1 + STEP)}), 0) << "level 4's file is missing: refused";
    EXPECT_EQ(count(SFX_INJURE), 1);
    // Creates level 4's file, so that confirming it is no longer refused.
    std::ofstream(std::string(levelNames[4]) + ".bin").put(0);
    EXPECT_EQ(frame({click(100, ROW1 + STEP)}), 1) << "level 4, now the second row, was the cursor's";
    EXPECT_EQ(levelsChosen(), 4);
    // The way-back row sits 6 pixels below the seven level rows. The first press moves the cursor
    // to it (0) and the second confirms it.
    frame({click(160, 52 + 7 * STEP + 6 + 5)});  // the way back
    EXPECT_EQ(levelsChosen(), 0);
    frame({click(160, 52 + 7 * STEP + 6 + 5)});
    EXPECT_EQ(game.workflow, MENU_LEVELS);
}

TEST_F(Menu, KeysOnTheLevelList) {
    game.saved = 9;
    openLevels();
    // Down from the last level goes to the way back, 0, and wraps from there to level 1.
    tap(K_DOWN);
    EXPECT_EQ(levelsChosen(), 0) << "past the last level: the way back";
    tap(K_DOWN);
    EXPECT_EQ(levelsChosen(), 1) << "and round to the first";
    EXPECT_EQ(game.levelsTop, 0);
    // Right moves a page of seven down, from 1 to 8, and left moves back to 1. Up from 1 reaches
    // the way back, which RETURN then confirms with a result of 0.
    tap(K_RIGHT);
    EXPECT_EQ(levelsChosen(), 8) << "a page down";
    EXPECT_EQ(game.levelsTop, 2) << "a row shown below it";
    tap(K_LEFT);
    EXPECT_EQ(levelsChosen(), 1);
    tap(K_UP);
    EXPECT_EQ(levelsChosen(), 0);
    EXPECT_EQ(tap(RETURN), 0);
    EXPECT_EQ(game.workflow, MENU_LEVELS) << "the way back chosen";
}

}  // namespace
