// Play-screen presentation: the scrolled scene in two planes over the parallax background, the
// status line and the overlays. Drawing only: nothing here changes the game state.
#pragma once
#include <cstdint>
#include <vector>

struct SDL_Surface;
struct SDL_Rect;
struct Figure;
struct MonsterRec;

// A screen with frames of its own (the level tally, the logo, the credits page, the name entry,
// the story): init, then per frame update (non-zero ends it) and render, then shutdown. The
// frame loop runs it; render only draws.
struct ScreenDef {
    const char* name;
    int32_t (*init)();
    int32_t (*shutdown)();
    int32_t (*update)();
    int32_t (*render)(SDL_Surface* surface);
};


// Points `backgrnd` at the background of that level's theme.
void setBackground(int32_t level);
// Block picture n at map position (x, y), when it is near the view.
void drawSprite(int32_t x, int32_t y, int32_t index);
// Whether a block's picture at map position (x, y) is near enough the view to be drawn.
bool spriteShows(int32_t x, int32_t y);
void drawTiles(int32_t t, int32_t plane);
// Smoke rising over the ridges of the title village's roofs at frame t.
void drawChimneySmoke(int32_t t);
void drawBlock(int32_t x, int32_t y, int32_t n);
void drawWBlock(int32_t x, int32_t y, int32_t pair, int32_t half);
void drawPlatforms();
void drawPlatform(int32_t index);
void drawMonsters();
// The boss, when there is one, in the picture of its state.
void drawBoss();
// The big chicken at screen position (x, y): selector 2 stands, 3 beats its wings (4 is the
// boss's chase). pose is the picture counter this drawing shows.
void drawBigDuvodo(int32_t selector, int32_t x, int32_t y, int32_t pose);
void drawFigure(const Figure* hero);
// The picture drawScene shows of the hero at frame t: -1 while he is not shown (the opening, a
// blink, not in play).
int32_t R_FigurePicture(const Figure* hero, int32_t t);

// --- the ghost of the best run: where the hero was and which picture showed, at each value of
// the level's clock; picture -1 where he was not shown
struct GhostPose {
    int32_t x, y, picture;
};
// The level's track (empty: no ghost), handed in when a level begins.
void R_SetGhostTrack(std::vector<GhostPose> track);
const std::vector<GhostPose>& R_GhostTrack();
// The ghost at that moment of the level's clock, half and half over the scene.
void drawGhost(int32_t clock);
// Background, back plane, platforms, monsters, boss, hero, front plane: one frame's scene.
void drawScene(int32_t t, const Figure* hero);
// The notice, while it has frames left, on the bottom line of the play screen or a menu page.
constexpr int32_t NOTICE_Y = 232;  // the bottom line, under the status line and the menu's title
void drawNotice();
// "LEVEL TIME" on the options page: the status line shows the time on the level.
inline int32_t cfgLevelTime = 0;
// The whole play screen of frame t: the scene, and on play levels the status line and the
// overlays. Drawing only: the frame loop presents it.
void drawScreen(int32_t t, const Figure* hero);
