// A full scene (background, both planes packed with tiles, animated blocks, platforms and the
// hero) against a plain copy of one 320 x 240 frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "actors/a_actors.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "video/v_blit.h"
#include "video/v_video.h"
#include "world/w_world.h"

namespace {

SDL_Surface* keyedTile(int n) {
    SDL_Surface* s = SDL_CreateRGBSurface(0, 16, 16, 16, 0xf800, 0x07e0, 0x001f, 0);
    auto* px = static_cast<uint16_t*>(s->pixels);
    const uint16_t key = 0xf81f;  // magenta in 5-6-5
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) px[y * (s->pitch / 2) + x] = (x + y + n) % 5 == 0 ? key : uint16_t(n * 97 + x * 31 + y);
    SDL_SetColorKey(s, SDL_TRUE, key);
    V_Prepare(s);  // as the game's loader does
    return s;
}

// A font of 96 keyed glyphs, as the game cuts them from its font pictures.
SDL_Surface** makeFont(int cell) {
    static std::vector<std::vector<SDL_Surface*>> fonts;
    std::vector<SDL_Surface*>& glyphs = fonts.emplace_back();
    for (int g = 0; g < 96; ++g) {
        SDL_Surface* s = SDL_CreateRGBSurface(0, cell, cell, 16, 0xf800, 0x07e0, 0x001f, 0);
        auto* px = static_cast<uint16_t*>(s->pixels);
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) px[y * (s->pitch / 2) + x] = (x * 7 + y * 3 + g) % 3 ? 0xf81f : 0xffff;
        SDL_SetColorKey(s, SDL_TRUE, 0xf81f);
        V_Prepare(s);
        glyphs.push_back(s);
    }
    glyphs.push_back(nullptr);
    return glyphs.data();
}

void makeScene() {
    // the filter benchmarks share `screen`, so this scene keeps its own set-up flag
    static bool made = false;
    if (made) return;
    made = true;
    screen = V_MakeViewSurface(320, 240, 16, 0xf800, 0x07e0, 0x001f, 0);  // as the game makes it
    gfxInitColors();
    for (int n = 0; n < NUM_BLOCKS; ++n) blocks[size_t(n)] = keyedTile(n);
    for (int i = 0; i < 8; ++i) wblocks[size_t(i)] = keyedTile(160 + i);
    backgrnd = SDL_CreateRGBSurface(0, 320, 240, 16, 0xf800, 0x07e0, 0x001f, 0);
    std::srand(3);
    auto* px = static_cast<uint16_t*>(backgrnd->pixels);
    for (int i = 0; i < 320 * 240; ++i) px[i] = uint16_t(std::rand());
    V_Prepare(backgrnd);

    // Every cell holds a block: the top rows front decoration, the rest back-plane terrain
    // with every animated kind mixed in.
    game.mapLength = 200;
    game.mapData.assign(size_t(game.mapLength) * 15 * 2, 0);
    const int32_t front[] = {60, 61, 62, 92, 93, 94, 97, 98, 99, 106, 107, 109, 112, 113, 114};
    const int32_t back[] = {130, 131, 134, 135, 41, 42, 105, 160, 161, 127, 147, 167, 168, 151, 155, 26};
    for (int c = 0; c < game.mapLength; ++c)
        for (int r = 0; r < 15; ++r) {
            int32_t* cell = &game.mapData[size_t(2 * (c * 15 + r))];
            cell[0] = r < 5 ? front[(c + r) % 15] : back[(c * 3 + r) % 16];
            cell[1] = std::rand() & 31;
        }
    game.pcount = 8;
    for (int i = 0; i < game.pcount; ++i) game.platforms[size_t(i)] = Platform{40 * i + 8, 16 * i, 1, i};
    font = makeFont(8);
    fontbig = makeFont(16);
}

Figure hero() {
    Figure f{};
    f.active = 1;
    f.x = 160;
    f.y = 120;
    f.sprite = 65;
    return f;
}

void baseline(benchmark::State& state) {
    makeScene();
    static std::vector<uint8_t> frame(320 * 240 * 2, 1);
    for (auto _ : state) {
        std::memcpy(screen->pixels, frame.data(), frame.size());
        benchmark::ClobberMemory();
    }
}

void fullScene(benchmark::State& state) {
    makeScene();
    Figure f = hero();
    int32_t t = 100;
    for (auto _ : state) {
        game.step = (t * 3) % (game.mapLength * 16 - 320);  // a different sub-block offset every frame
        f.x = game.step + 160;
        drawScene(t++, &f);
        benchmark::ClobberMemory();
    }
}

// The whole play screen of a level: the scene, the status line (its texts, meters, lives and
// score) and the pause menu over it, as a paused frame draws before it is kept.
void playScreen(benchmark::State& state) {
    makeScene();
    Figure f = hero();
    int32_t t = 100;
    game.level = 1;
    game.lives = 3;
    game.score = 12345;
    game.energyLeft = ENERGY_FULL / 2;
    game.paused = 1;
    for (auto _ : state) {
        game.step = (t * 3) % (game.mapLength * 16 - 320);
        f.x = game.step + 160;
        V_Pass pass;
        drawScreen(t++, &f);
        benchmark::ClobberMemory();
    }
    game.paused = 0;
    game.level = 0;
}

// A busy frame: every monster slot taken by a mix of kinds on the view, 64 platforms and the
// boss, one update of all of them and the whole scene drawn. The records start each frame
// from the same set, placed on the view wherever it stands: the monsters anywhere, the lifts
// on the map's columns, as the level's markers start them and as they stay, riding only up
// and down.
void busyFrame(benchmark::State& state) {
    makeScene();
    boss_surface = SDL_CreateRGBSurface(0, 224, 64, 16, 0xf800, 0x07e0, 0x001f, 0);
    SDL_FillRect(boss_surface, nullptr, 0x1234);
    SDL_SetColorKey(boss_surface, SDL_TRUE, 0xf81f);
    V_Prepare(boss_surface);
    const int32_t kinds[] = {KIND_BLOB, KIND_WALKER, KIND_BAT, KIND_SWIMMER, KIND_ARMOURED, KIND_CHICKEN,
                             KIND_POPPER, KIND_BOBBER, KIND_CHICK, KIND_DUVODO};
    std::array<MonsterRec, MAX_MONSTERS> start{};
    for (int i = 0; i < MAX_MONSTERS; ++i) {
        setMonster(&start[size_t(i)], 10 * i, 16 + 6 * i, kinds[i % 10]);
        if (i % 10 == 9) start[size_t(i)].pose = 2;  // the big chicken
    }
    std::array<Platform, MAX_PLATFORMS> lifts{};
    for (int i = 0; i < MAX_PLATFORMS; ++i) lifts[size_t(i)] = Platform{BLOCK_SIZE * (i % 20), 16 * (i % 14), 1, i & 15};
    Figure f = hero();
    game.boss_state = BOSS_CIRCUIT;
    int32_t t = 100;
    for (auto _ : state) {
        game.step = (t * 3) % (game.mapLength * 16 - 320);
        game.monst = start;
        for (MonsterRec& m : game.monst) m.x += game.step;
        game.platforms = lifts;
        game.pcount = MAX_PLATFORMS;
        for (int i = 0; i < game.pcount; ++i) game.platforms[size_t(i)].x += game.step & ~(BLOCK_SIZE - 1);
        game.bossMonster.x = game.step + 120;
        game.bossMonster.y = 60;
        f.x = game.step + 160;
        updateMonsters(&f);
        updateBoss(&f);
        updatePlatforms(&f);
        sceneTick();
        drawScene(t++, &f);
        benchmark::ClobberMemory();
    }
    game.boss_state = BOSS_NONE;
    game.pcount = 8;
}

}  // namespace

BENCHMARK(baseline)->Name("scene/baseline");
BENCHMARK(fullScene)->Name("scene/full");
BENCHMARK(busyFrame)->Name("scene/busy");
BENCHMARK(playScreen)->Name("scene/play_screen");
