// The maker's logo frame by frame, and the start-up screens in their table. No sound device is
// open: where the jingle matters the test plays the mixer's part and pumps the music hook.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <filesystem>
#include <string>

#include "actors/a_actors.h"
#include "audio/s_audio.h"
#include "audio_support.h"
#include "core/g_game.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "input_support.h"
#include "misc/m_state.h"
#include "resources/d_data.h"
#include "resources_support.h"

namespace {

// A plain picture of the given size as a loose file the loader takes before the archive.
void putPicture(const char* name, int w, int h, uint32_t rgb) {
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 24, 0xff0000, 0x00ff00, 0x0000ff, 0);
    SDL_FillRect(s, nullptr, rgb);
    SDL_SaveBMP(s, (std::string(name) + ".bmp").c_str());
    SDL_FreeSurface(s);
}

void putJingle() {
    std::filesystem::create_directory("music");
    audiotest::Song song;
    song.rows = 8;  // a short song: a few buffers
    tk::writeFile(std::string("music/") + musix[MUSIC_JINGLE] + ".mod", audiotest::makeModule(song));
}

// One buffer as the mixer would ask for it; false once nothing is playing.
bool pumpMusic() {
    ModPlugFile* mod = mp_music;
    if (!mod) return false;
    std::array<uint8_t, audiotest::BUFFER_BYTES> buffer{};
    MP_HookMusic(mod, buffer.data(), int(buffer.size()));
    return true;
}

// A frame as the loop runs it: the poll, then the update.
int32_t frame(const ScreenDef& s, std::initializer_list<InputEvent> events = {}) {
    inputtest::poll(events);
    return s.update();
}

const ScreenDef logoScreen = {"moxo", moxoInit, moxoShutdown, moxoUpdate, moxoRender};

class StartScreens : public restest::GameSurface {
  protected:
    void SetUp() override {
        GameSurface::SetUp();
        mpFrequency = audiotest::RATE;
        mpChannels = 2;
        mp_music = nullptr;
        mp_volume = 128;
        mp_fade = 128;
        game.lastKey = game.lastKeyTyped = game.lastKeySym = game.lastMouse = 0;
        game.lastJButton = -1;
        game.escape = game.done = 0;
        putPicture("mx-moxo", 64, 48, 0x804020);
    }
    void TearDown() override {
        MP_HaltMusic();
        GameSurface::TearDown();
    }
    // Runs the logo until the lettering has arrived; the frames it took.
    int32_t slideIn() {
        int32_t frames = 0;
        while (game.logo.j > game.logo.target && frames < 1000) {
            EXPECT_EQ(frame(logoScreen), 0);
            ++frames;
        }
        return frames;
    }
};

}  // namespace

TEST(LogoTables, OneTurnScaledTo1024) {
    EXPECT_EQ((std::array{tcos[0], tcos[1], tcos[2]}), (std::array{1024, 1023, 1023}));
    EXPECT_EQ((std::array{tsin[0], tsin[1], tsin[2], tsin[3]}), (std::array{0, 12, 25, 37}));
    EXPECT_EQ((std::array{tcos[128], tcos[256], tcos[384]}), (std::array{0, -1024, 0}));
    EXPECT_EQ((std::array{tsin[128], tsin[256], tsin[384]}), (std::array{1024, 0, -1024}));
    EXPECT_EQ(tcos[511], 1023);
    EXPECT_EQ(tsin[511], -12) << "truncated toward zero, not down";
}

TEST_F(StartScreens, TheLetteringSlidesInByTwoWhileThePotCircles) {
    putPicture("mx-logo", 120, 30, 0x2040ff);
    logoScreen.init();
    EXPECT_EQ(game.logo.target, 100);
    std::vector<int32_t> xs;
    int32_t minDx = 99, maxDx = -99, minDy = 99, maxDy = -99;
    for (int32_t f = 0; f < 600; ++f) {
        ASSERT_EQ(frame(logoScreen), 0) << "no music, no key: the screen stays";
        xs.push_back(game.logo.j);
        const int32_t dx = game.logo.gx - (160 - 32), dy = game.logo.gy - (100 - 24);
        minDx = std::min(minDx, dx), maxDx = std::max(maxDx, dx);
        minDy = std::min(minDy, dy), maxDy = std::max(maxDy, dy);
    }
    EXPECT_EQ(xs[0], 358);
    EXPECT_EQ(xs[1], 356);
    EXPECT_EQ(xs[128], 102);
    EXPECT_EQ(xs[129], 100);
    EXPECT_EQ(xs[130], 100) << "it stays where it landed";
    EXPECT_EQ(xs[599], 100);
    EXPECT_EQ((std::array{minDx, maxDx, minDy, maxDy}), (std::array{-8, 8, -8, 8}));
    // frame 256: half a turn across (cos -1) and one and a half up and down (sin of 768 steps: 0)
    game.logo.dj = 255;
    frame(logoScreen);
    EXPECT_EQ(game.logo.gx, 160 - 32 - 8);
    EXPECT_EQ(game.logo.gy, 100 - 24);
    // the offsets are shifted, not divided: -12 / 128 would be 0, -1023 / 128 would be -7
    game.logo.dj = 128;
    frame(logoScreen);
    EXPECT_EQ(tcos[129], -12);
    EXPECT_EQ(game.logo.gx, 160 - 32 - 1);
    EXPECT_EQ(game.logo.gy, 100 - 24 - 8);
    logoScreen.shutdown();
    EXPECT_EQ(moxoPicture, nullptr);
    EXPECT_EQ(logoPicture, nullptr);
}

TEST_F(StartScreens, TheJingleStartsOnlyWhenTheLetteringLandsExactly) {
    putJingle();
    struct Case {
        int32_t width;  // the lettering's; its target is (320 - width) / 2
        bool meets;
    } cases[] = {{120, true}, {121, false}, {118, false}, {116, true}};
    for (const Case& c : cases) {
        putPicture("mx-logo", c.width, 30, 0x2040ff);
        logoScreen.init();
        const int32_t frames = slideIn();
        EXPECT_EQ(frames, (360 - game.logo.target + 1) / 2) << c.width;
        EXPECT_EQ(game.logo.j == game.logo.target, c.meets) << c.width;
        EXPECT_EQ(MP_PlayingMusic(), c.meets ? 1 : 0) << c.width;
        if (c.meets) {
            // the screen lasts as long as the jingle
            for (int32_t buffers = 0; MP_PlayingMusic() && buffers < 10000; ++buffers) {
                ASSERT_EQ(frame(logoScreen), 0);
                pumpMusic();
            }
        }
        EXPECT_EQ(frame(logoScreen), 1) << c.width << ": the jingle is over, or never began";
        logoScreen.shutdown();
        EXPECT_EQ(mp_music.load(), nullptr);
    }
}

TEST_F(StartScreens, OnlyStartJumpOrAClickEndTheLogoOnceTheLetteringIsIn) {
    putPicture("mx-logo", 120, 30, 0x2040ff);
    struct Case {
        InputEvent event;
        bool ends;
    } cases[] = {
        {{IE_KEYUP, DEFAULT_START_KEY, 0, 0}, true},
        {{IE_KEYUP, DEFAULT_JUMP_KEY, 0, 0}, true},
        {{IE_MOUSEDOWN, SDL_BUTTON_LEFT, 10, 10}, true},
        {{IE_KEYUP, DEFAULT_PAUSE_KEY, 0, 0}, false},
        {{IE_JOYBUTTONUP, DEFAULT_SELECT_BUTTON, 0, 0}, false},
        {{IE_KEYUP, SDL_SCANCODE_X, 0, 0}, false},
        {{IE_KEYUP, DEFAULT_LEFT_KEY, 0, 0}, false},
    };
    SELECT_BUTTON = 5;  // a pad with a select button
    cases[4].event.a = SELECT_BUTTON;
    for (const Case& c : cases) {
        logoScreen.init();
        for (int32_t f = 0; f < 20; ++f) EXPECT_EQ(frame(logoScreen, {c.event}), 0) << "ignored while it slides";
        slideIn();
        game.lastMouse = 0;
        EXPECT_EQ(frame(logoScreen, {c.event}), c.ends ? 1 : 0) << c.event.type << "/" << c.event.a;
        logoScreen.shutdown();
    }
    SELECT_BUTTON = DEFAULT_SELECT_BUTTON;
}

TEST_F(StartScreens, TestModeSkipsTheLogoButShowsTheCredits) {
    putPicture("mx-logo", 120, 30, 0x2040ff);
    options.testMode = 1;
    options.startLevel = 0;
    G_StartScreens();
    EXPECT_STREQ(screenTable[game.currentScreen].name, "opensource");
    EXPECT_EQ(game.gamestate, GS_SCREENS);
    options.testMode = 0;
    G_StartScreens();
    EXPECT_STREQ(screenTable[game.currentScreen].name, "moxo");
    screenTable[game.currentScreen].shutdown();
}
