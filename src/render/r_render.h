// Play-screen presentation: the scrolled scene in two planes over the parallax background.
#pragma once
#include <cstdint>

struct SDL_Surface;
struct Figure;

inline int32_t drawBackground = 1;  // 0: plain dark red behind the map (the screen flashes)
inline int32_t t2go = 0;            // frames left of the warning picture above the hero

void drawLoop(SDL_Surface* image, int32_t ignored, int32_t offset);
void drawTiles(int32_t t, int32_t plane);
void drawBlock(int32_t x, int32_t y, int32_t n);
void drawWBlock(int32_t x, int32_t y, int32_t pair, int32_t half);
void drawPlatforms();
void drawPlatform(int32_t index);
void drawMonsters();
void drawBoss();
void drawFigure(const Figure* hero);
// Background, back plane, platforms, monsters, boss, hero, front plane: one frame's scene.
void drawScene(int32_t t, const Figure* hero);
