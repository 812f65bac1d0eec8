// The module player's state machine, driven buffer by buffer the way the mixer drives it: no
// sound device is open, so the test calls the music hook itself and nothing else does.
#include <gtest/gtest.h>
#include <libmodplug/modplug.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "audio/s_audio.h"
#include "audio_support.h"
#include "resources/d_data.h"
#include "resources_support.h"

namespace {

using namespace audiotest;

constexpr int32_t FRAMES_PER_BUFFER = BUFFER_BYTES / 4;
constexpr int32_t SAFETY_CAP = 20000;  // buffers: far more than any test song lasts

class Player : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(work.ok());
        mpFrequency = RATE;
        mpChannels = 2;
        mp_music = nullptr;
        mp_hook = nullptr;
        mp_volume = 128;
        mp_fade = 128;
        mp_delta = 0;
        mpLoops = 0;
        mp_muted = 0;
        mp_tempo = 0;
    }
    void TearDown() override {
        MP_HaltMusic();
        for (ModPlugFile* mod : mods) MP_FreeMusic(mod);
        closeArchives();
    }

    ModPlugFile* load(const Song& song) {
        tk::Bytes bytes = makeModule(song);
        ModPlugFile* mod = MP_LoadMusic(bytes.data(), int32_t(bytes.size()), 0);
        if (mod) mods.push_back(mod);
        return mod;
    }

    // One buffer as the mixer asks for it, appended to pcm; false when no song is hooked.
    bool pump() {
        ModPlugFile* mod = mp_music;
        if (!mod) return false;
        std::array<int16_t, BUFFER_BYTES / 2> buffer{};
        MP_HookMusic(mod, reinterpret_cast<uint8_t*>(buffer.data()), BUFFER_BYTES);
        pcm.insert(pcm.end(), buffer.begin(), buffer.end());
        return true;
    }
    // Buffers one play of the song fills, up to and with the short one at its end.
    int32_t onePlay(const Song& song) {
        ModPlugFile* mod = load(song);
        std::array<uint8_t, BUFFER_BYTES> buffer{};
        int32_t n = 1;
        while (n < SAFETY_CAP && ModPlug_Read(mod, buffer.data(), BUFFER_BYTES) == BUFFER_BYTES) n++;
        return n;
    }
    int32_t buffersUntilEnd() {
        int32_t n = 0;
        while (n < SAFETY_CAP && pump()) n++;
        return n;
    }
    // Largest sample of the last buffer pumped.
    int32_t lastPeak() const {
        int32_t peak = 0;
        for (size_t i = pcm.size() >= BUFFER_BYTES / 2 ? pcm.size() - BUFFER_BYTES / 2 : 0; i < pcm.size(); i++)
            peak = std::max(peak, std::abs(int32_t(pcm[i])));
        return peak;
    }

    restest::WorkDir work;
    std::vector<ModPlugFile*> mods;
    std::vector<int16_t> pcm;
};

// 64 rows at one tick each: 64 x 882 frames, 55.1 buffers, and libmodplug's short tail.
const Song SHORT_TUNE{.title = "short"};
constexpr int32_t SHORT_TUNE_FRAMES = 64 * 882;

TEST_F(Player, LoopCountDecidesHowOftenASongPlays) {
    struct Case {
        int32_t loops, plays;
    };
    const int32_t length = onePlay(SHORT_TUNE);
    EXPECT_NEAR(length, 56, 6);
    int32_t single = 0;
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
        SCOPED_TRACE(c.loops);
        ModPlugFile* mod = load(SHORT_TUNE);
        ASSERT_NE(mod, nullptr);
        MP_PlayMusic(mod, c.loops);
        EXPECT_EQ(MP_PlayingMusic(), 1);
        std::vector<int32_t> counted{mpLoops};
        int32_t buffers = 0;
        while (buffers < SAFETY_CAP && pump()) {
            buffers++;
            if (mpLoops != counted.back()) counted.push_back(mpLoops);
        }
        // a play that is followed by another is cut at its last tick, the last one ends in
        // libmodplug's short read after its fade
        if (c.plays == 1) single = buffers;
        EXPECT_NEAR(buffers, single + double((c.plays - 1) * SHORT_TUNE_FRAMES) / FRAMES_PER_BUFFER, 1.0);
        EXPECT_EQ(counted.back(), 0);
        EXPECT_EQ(int32_t(counted.size()), c.loops == 0 ? 1 : c.loops + 1);
        EXPECT_EQ(MP_PlayingMusic(), 0);
        // the song is over but the handle is the caller's and still plays
        EXPECT_EQ(MP_GetTempo(mod), 125);
        MP_PlayMusic(mod, 0);
        ASSERT_TRUE(pump());
        EXPECT_GT(lastPeak(), 1000);
        MP_HaltMusic();
    }
}

TEST_F(Player, EndlessSongRepeatsWithoutEnd) {
    const int32_t fivePlays = 5 * onePlay(SHORT_TUNE);
    ModPlugFile* mod = load(SHORT_TUNE);
    MP_PlayMusic(mod, -1);
    for (int32_t i = 0; i <= fivePlays; i++) ASSERT_TRUE(pump());  // into the sixth
    EXPECT_EQ(mpLoops, -1);
    EXPECT_GT(lastPeak(), 1000);
}

// Each play follows the last tick of the one before at once: no fade and no empty stretch at
// the seam, and every play after a seam sounds the same (the first may differ by the mixer's
// own start-up).
TEST_F(Player, LoopingSongHasNoGapAtTheSeam) {
    ModPlugFile* mod = load(SHORT_TUNE);
    MP_PlayMusic(mod, -1);
    const int32_t buffers = 3 * SHORT_TUNE_FRAMES / FRAMES_PER_BUFFER + 2;
    for (int32_t i = 0; i < buffers; i++) ASSERT_TRUE(pump());
    constexpr size_t CHANNELS = 2, SPAN = 2000;  // frames looked at around a seam
    const size_t seam1 = size_t(SHORT_TUNE_FRAMES) * CHANNELS, seam2 = 2 * seam1;
    ASSERT_GE(pcm.size(), seam2 + SPAN * CHANNELS);
    int32_t worst = 0, quietRun = 0, longestQuiet = 0;
    for (size_t i = 0; i < SPAN * CHANNELS; i++) worst = std::max(worst, std::abs(pcm[seam2 + i] - pcm[seam1 + i]));
    for (size_t i = seam1 - SPAN * CHANNELS; i < seam1 + SPAN * CHANNELS; i++) {
        quietRun = std::abs(pcm[i]) < 50 ? quietRun + 1 : 0;
        longestQuiet = std::max(longestQuiet, quietRun);
    }
    EXPECT_LE(worst, 64);
    EXPECT_LT(longestQuiet, 200);
}

// Sign changes a second in the left channel over frames [from, to): the pitch, near enough.
double crossingsPerSecond(const std::vector<int16_t>& pcm, size_t from, size_t to) {
    int32_t crossings = 0;
    for (size_t f = from + 1; f < to; f++) crossings += (pcm[2 * f - 2] < 0) != (pcm[2 * f] < 0);
    return crossings * double(RATE) / double(to - from);
}

// A song whose last pattern jumps back past its first plays that intro once: every play after
// the first goes on from the jump's target, straight after the last tick of the play before.
TEST_F(Player, IntroPlaysOnceAndEachLoopGoesOnFromTheJump) {
    ModPlugFile* mod = load({.title = "intro", .intro = true});  // 64 one-tick rows a pattern
    MP_PlayMusic(mod, 3);
    std::vector<size_t> seams;  // frames
    int32_t loops = mpLoops;
    while (pump() && pcm.size() < size_t(SAFETY_CAP) * BUFFER_BYTES / 2) {
        if (mpLoops != loops && mpLoops > 0) seams.push_back(pcm.size() / 2);
        loops = mpLoops;
    }
    constexpr size_t PATTERN = SHORT_TUNE_FRAMES;
    ASSERT_EQ(seams.size(), 2u);
    EXPECT_NEAR(double(seams[0]), double(2 * PATTERN), FRAMES_PER_BUFFER) << "the intro and the loop";
    EXPECT_NEAR(double(seams[1]), double(3 * PATTERN), FRAMES_PER_BUFFER) << "the loop alone";
    EXPECT_NEAR(double(pcm.size() / 2), double(4 * PATTERN), RATE / 5) << "the last play ends at the jump, in libmodplug's fade";
    const double intro = crossingsPerSecond(pcm, 0, PATTERN - 1000);
    for (size_t play = 1; play < 4; play++) {
        SCOPED_TRACE(play);
        const size_t from = (play + 1) * PATTERN - PATTERN / 2;  // the middle of each play's loop pattern
        EXPECT_NEAR(crossingsPerSecond(pcm, from, from + 20000) * 2, intro, intro * 0.05) << "the loop sounds an octave below the intro";
    }
    int32_t quietRun = 0, longestQuiet = 0;
    for (size_t i = (2 * PATTERN - 2000) * 2; i < (3 * PATTERN + 2000) * 2; i++) {
        quietRun = std::abs(pcm[i]) < 50 ? quietRun + 1 : 0;
        longestQuiet = std::max(longestQuiet, quietRun);
    }
    EXPECT_LT(longestQuiet, 200) << "a gap where the loop comes round";
}

TEST_F(Player, FadeInRisesOneStepPerBuffer) {
    ModPlugFile* mod = load({.title = "tone"});
    MP_VolumeMusic(102);
    MP_FadeInMusic(mod, -1, 300);
    EXPECT_EQ(mp_fade, 1);
    int32_t quiet = 0;
    for (int32_t k = 1; k <= 101; k++) {
        ASSERT_TRUE(pump());
        ASSERT_EQ(mp_fade, 1 + k);
        ASSERT_EQ(int32_t(ModPlug_GetMasterVolume(mod)), 1 + k);
        if (k == 10) quiet = lastPeak();
    }
    EXPECT_EQ(mp_fade, 102);  // 101 buffers, about 2.3 seconds
    pump();
    EXPECT_EQ(mp_fade, 102);
    EXPECT_GT(lastPeak(), 5 * quiet);
}

TEST_F(Player, VolumeChangeDuringAFadeEndsIt) {
    ModPlugFile* mod = load({.title = "tone"});
    MP_VolumeMusic(102);
    MP_FadeInMusic(mod, -1, 300);
    for (int32_t k = 0; k < 10; k++) pump();
    MP_VolumeMusic(60);
    for (int32_t k = 0; k < 5; k++) pump();
    EXPECT_EQ(mp_fade, 60);
    EXPECT_EQ(mp_volume, 60);
    EXPECT_EQ(int32_t(ModPlug_GetMasterVolume(mod)), 60);
}

TEST_F(Player, FadeOutEndsTheSongInSilence) {
    ModPlugFile* mod = load({.title = "tone"});
    MP_VolumeMusic(102);
    MP_PlayMusic(mod, -1);
    pump();
    EXPECT_GT(lastPeak(), 1000);
    EXPECT_EQ(MP_FadeOutMusic(), -1);
    EXPECT_EQ(buffersUntilEnd(), 101);
    EXPECT_EQ(lastPeak(), 0);
    EXPECT_EQ(MP_PlayingMusic(), 0);
}

TEST_F(Player, VolumeZeroPlaysNothing) {
    ModPlugFile* mod = load({.title = "tone"});
    MP_VolumeMusic(0);
    MP_FadeInMusic(mod, -1, 300);  // a level start at volume 0 starts no song at all
    EXPECT_EQ(MP_PlayingMusic(), 0);

    MP_PlayMusic(mod, -1);  // a jingle is started, but not heard
    for (int32_t k = 0; k < 20; k++) {
        ASSERT_TRUE(pump());
        ASSERT_EQ(lastPeak(), 0);
    }
    MP_VolumeMusic(80);
    pump();
    EXPECT_GT(lastPeak(), 1000);
}

TEST_F(Player, StopWithoutASongLeavesThePlayingOneAlone) {
    ModPlugFile* mod = load({.title = "tone"});
    MP_PlayMusic(mod, -1);
    stopMusic(nullptr);
    EXPECT_EQ(mp_music, mod);
    EXPECT_TRUE(pump());
    EXPECT_GT(lastPeak(), 1000);
}

TEST_F(Player, StopUnhooksAndGivesTheSongBack) {
    music = load({.title = "tone"});
    mods.clear();  // stopMusic frees it
    MP_PlayMusic(music, -1);
    stopMusic(music);
    EXPECT_EQ(MP_PlayingMusic(), 0);
    EXPECT_EQ(music, nullptr);
}

TEST_F(Player, BufferSongPlaysOnceAndUnloadsItself) {
    const int32_t length = onePlay(SHORT_TUNE);
    tk::Bytes first = makeModule({.title = "first"});
    tk::Bytes second = makeModule(SHORT_TUNE);
    playMusicFromBuffer(first.data(), int32_t(first.size()), 90);
    pump();
    // a second one replaces the first, which is unloaded on the spot
    playMusicFromBuffer(second.data(), int32_t(second.size()), 90);
    EXPECT_EQ(mp_volume, 90);
    EXPECT_EQ(mp_music, musBuf);
    EXPECT_EQ(buffersUntilEnd(), length);
    EXPECT_EQ(musBuf, nullptr);
    EXPECT_EQ(mp_hook, nullptr);
    EXPECT_EQ(MP_PlayingMusic(), 0);
}

TEST_F(Player, MissingOrDamagedSongGivesNoHandleAndNothingPlays) {
    std::filesystem::create_directory("music");
    restest::put("music/1.bonefired.mod", tk::Bytes(3000, 0x55));
    for (int32_t n : {0, 1, -1, MUSIC_COUNT}) {
        SCOPED_TRACE(n);
        ModPlugFile* mod = loadMusic(n);
        EXPECT_EQ(mod, nullptr);
        MP_PlayMusic(mod, 0);
        MP_FadeInMusic(mod, -1, 300);
        MP_SetTempo(mod, 200);
        EXPECT_EQ(MP_GetTempo(mod), 0);
        stopMusic(mod);
        EXPECT_EQ(MP_PlayingMusic(), 0);
    }
    EXPECT_EQ(MP_LoadMusic(nullptr, 0, 0), nullptr);
    playMusicFromBuffer(nullptr, 0, 100);
    EXPECT_EQ(MP_PlayingMusic(), 0);
    EXPECT_STREQ(getMusicTitle(3), "woc time");
    EXPECT_STREQ(getMusicTitle(MUSIC_TITLES), "");
}

TEST_F(Player, LooseSongComesBeforeTheArchive) {
    restest::put("data/music.mxa", tk::packMXA({{"0.slasher.mod", makeModule({.title = "archived slasher"})},
                                                {"1.bonefired.mod", makeModule({.title = "archived bonefired"})}}));
    std::filesystem::create_directory("music");
    restest::put("music/0.slasher.mod", makeModule({.title = "loose slasher"}));
    openArchives();
    for (auto [n, title] : {std::pair{0, "loose slasher"}, std::pair{1, "archived bonefired"}}) {
        ModPlugFile* mod = loadMusic(n);
        ASSERT_NE(mod, nullptr);
        mods.push_back(mod);
        EXPECT_STREQ(ModPlug_GetName(mod), title);
        EXPECT_EQ(mpLoops, -1);
    }
}

// Rows heard in the rendered sound: a 15 ms burst opens every row, silence follows it.
int32_t countNotes(const std::vector<int16_t>& pcm, size_t from, size_t to) {
    int32_t notes = 0, sinceLoud = 1000;
    for (size_t i = from; i < to; i += 2) {
        if (std::abs(int32_t(pcm[i])) < 2000) {
            sinceLoud++;
            continue;
        }
        if (sinceLoud >= 300) notes++;
        sinceLoud = 0;
    }
    return notes;
}

TEST_F(Player, FasterTempoIsHeardAsMoreRowsPerSecond) {
    ASSERT_EQ(MP_TempoChanges(), 1);
    // two rows a tick apart at tempo 125: 25 rows a second
    ModPlugFile* mod = load({.speed = 2, .orders = 2, .notePerRow = true, .sampleBytes = 128, .looped = false});
    MP_PlayMusic(mod, -1);
    constexpr int32_t SECOND = RATE / FRAMES_PER_BUFFER;  // 43 buffers, 0.9985 s
    for (int32_t k = 0; k < SECOND; k++) pump();
    const size_t before = pcm.size();
    const int32_t tempo = MP_GetTempo(mod);
    EXPECT_EQ(tempo, 125);
    MP_SetTempo(mod, tempo * 3 >> 1);
    EXPECT_EQ(MP_GetTempo(mod), 187);
    for (int32_t k = 0; k < SECOND; k++) pump();
    const int32_t slow = countNotes(pcm, 0, before);
    const int32_t fast = countNotes(pcm, before, pcm.size());
    EXPECT_NEAR(slow, 25, 1);
    EXPECT_NEAR(fast, 37, 1);  // 187 x 2 / 5 / 2 = 37.4 rows a second
}

// The song sets its tempo in its first row, which plays again at every loop of a song without
// an intro: the tempo the game set holds through the loops of either kind, and a song started
// afresh plays at its own.
TEST_F(Player, TheTempoTheGameSetHoldsThroughTheSongsLoops) {
    ASSERT_EQ(MP_TempoChanges(), 1);
    for (const bool intro : {false, true}) {
        SCOPED_TRACE(intro ? "loops past an intro" : "loops to its start");
        const Song song{.tempo = 140, .intro = intro};  // 64 one-tick rows: 1.14 s a pattern
        ModPlugFile* mod = load(song);
        MP_PlayMusic(mod, -1);
        for (int32_t k = 0; k < 4; k++) pump();
        ASSERT_EQ(MP_GetTempo(mod), 140);
        MP_SetTempo(mod, 210);
        constexpr int32_t THREE_PLAYS = 3 * 64 * 882 / FRAMES_PER_BUFFER;  // at tempo 125; more at the faster ones
        for (int32_t k = 0; k < THREE_PLAYS; k++) pump();
        EXPECT_EQ(MP_GetTempo(mod), 210);
        MP_SetTempo(mod, 140);
        for (int32_t k = 0; k < THREE_PLAYS; k++) pump();
        EXPECT_EQ(MP_GetTempo(mod), 140);

        MP_SetTempo(mod, 210);
        ModPlugFile* next = load(song);
        MP_PlayMusic(next, -1);
        for (int32_t k = 0; k < 4; k++) pump();
        EXPECT_EQ(MP_GetTempo(next), 140) << "a new song owes nothing to the last one's tempo";
        MP_HaltMusic();
    }
}

}  // namespace
