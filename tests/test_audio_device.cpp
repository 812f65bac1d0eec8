// Sound on a real (silent) device: start-up and its fallback, the effects on the mixer's
// channels, and a song played through the mixer's own audio thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/s_audio.h"
#include "audio_support.h"
#include "misc/m_misc.h"
#include "resources/d_data.h"
#include "resources_support.h"

namespace {

using namespace audiotest;

// Sets an environment variable for the life of the object.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~EnvVar() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

void closeSound() {
    for (int32_t i = 0; i < SOUND_COUNT; i++) freeSFX(i);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    soundHooks = {};
}

class NoSoundDevice : public testing::TestWithParam<std::array<const char*, 3>> {
  protected:
    void TearDown() override { closeSound(); }
};

// A machine whose sound cannot be opened: the driver is missing, or it cannot open its device
// (the disk driver's file lies in a folder that does not exist).
TEST_P(NoSoundDevice, GamePlaysOnThroughTheSilentDriver) {
    const auto [driver, file, warning] = GetParam();
    EnvVar useDriver("SDL_AUDIODRIVER", driver);
    EnvVar outFile("SDL_DISKAUDIOFILE", file);
    testing::internal::CaptureStdout();
    S_Init();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind(warning, 0), 0u) << out;
    EXPECT_NE(out.find("playing without sound"), std::string::npos) << out;
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    int rate = 0, channels = 0;
    uint16_t format = 0;
    EXPECT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    EXPECT_EQ(Mix_AllocateChannels(-1), SFX_CHANNELS);
}

INSTANTIATE_TEST_SUITE_P(Audio, NoSoundDevice,
                         testing::Values(std::array<const char*, 3>{"nosuchdriver", "", "SDL_Init: "},
                                         std::array<const char*, 3>{"disk", "/nonexistent-folder/glutto.raw", "Mix_OpenAudio: "}));

TEST(NoSoundDeviceGame, StartsAndQuitsNormally) {
    const std::string cmd = "cd " GLUTTO_SOURCE_DIR " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk "
                            "SDL_DISKAUDIOFILE=/nonexistent-folder/glutto.raw " GLUTTO_BINARY " -w -frames 20 -nopace -seed 1 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 512> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("Mix_OpenAudio: "), std::string::npos) << out;
}

class Effects : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(work.ok());
        std::filesystem::create_directory("sound");
        S_Init();
    }
    void TearDown() override {
        closeArchives();
        closeSound();
    }
    // Every effect as a loose file of the given length.
    void putAllLoose(int32_t frames) {
        for (const char* name : snd_name) restest::put(std::string("sound/") + name + ".wav", makeWav(frames));
    }
    restest::WorkDir work;
};

TEST_F(Effects, LooseEffectComesBeforeTheArchive) {
    std::vector<tk::Member> members;
    for (const char* name : snd_name) members.push_back({std::string(name) + ".wav", makeWav(10)});
    restest::put("data/sound.mxa", tk::packMXA(members));
    restest::put("sound/jump.wav", makeWav(100));
    openArchives();
    loadSFX();
    // the mixer holds them as 16-bit stereo: four bytes a frame
    EXPECT_EQ(snd_data[0]->alen, 400u);
    for (int32_t i = 1; i < SOUND_COUNT; i++) EXPECT_EQ(snd_data[i]->alen, 40u) << snd_name[i];
}

TEST_F(Effects, SixteenBusyChannelsDropTheSeventeenthEffect) {
    putAllLoose(RATE * 3);  // longer than the test takes
    loadSFX();
    std::array<bool, SFX_CHANNELS> used{};
    for (int32_t k = 0; k < SFX_CHANNELS; k++) {
        const int32_t channel = playSFX(k % 2);  // through the rules' hook; the same effect twice too
        ASSERT_GE(channel, 0);
        ASSERT_LT(channel, SFX_CHANNELS);
        EXPECT_FALSE(used[channel]);
        used[channel] = true;
    }
    EXPECT_EQ(playSFX(2), -1);
    EXPECT_EQ(Mix_Playing(-1), SFX_CHANNELS);  // no effect was cut short for it
    EXPECT_EQ(playSFX(SOUND_COUNT), -1);
    EXPECT_EQ(playSFX(-1), -1);
}

TEST_F(Effects, VolumeReachesEveryChannelAndWaitsOutAClosedMixer) {
    S_VolumeSFX(40);
    for (int32_t c = 0; c < SFX_CHANNELS; c++) EXPECT_EQ(Mix_Volume(c, -1), 40) << c;
    closeSound();
    S_VolumeSFX(90);  // the options page may set it with no mixer open: nothing to do, no crash
    S_Init();
}

// A new game asks for the effects again; only the first asks the decoder.
TEST_F(Effects, EffectsAreDecodedOncePerProcess) {
    putAllLoose(10);
    S_LoadEffects();
    const std::array<Mix_Chunk*, SOUND_COUNT> first = snd_data;
    for (Mix_Chunk* chunk : first) ASSERT_NE(chunk, nullptr);
    putAllLoose(100);
    S_LoadEffects();
    EXPECT_EQ(snd_data, first);
    EXPECT_EQ(snd_data[0]->alen, 40u) << "the first decoding stays";
}

// A silent run has no device to play on: nothing is decoded, whatever lies ready.
TEST_F(Effects, SilentRunLoadsNoEffectAndNoSong) {
    putAllLoose(10);
    std::filesystem::create_directory("music");
    restest::put(std::string("music/") + musix[0] + ".mod", makeModule({.title = "loose"}));
    soundSilent = 1;
    S_LoadEffects();
    for (Mix_Chunk* chunk : snd_data) EXPECT_EQ(chunk, nullptr);
    EXPECT_EQ(loadMusic(0), nullptr);
}

void toStderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

TEST_F(Effects, MissingOrUndecodableEffectIsFatal) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    putAllLoose(10);
    std::filesystem::remove("sound/klonk.wav");
    EXPECT_EXIT((toStderr(), loadSFX()), testing::ExitedWithCode(1), "Can't load sound file: klonk\n");
    restest::put("sound/klonk.wav", tk::Bytes(200, 0x33));
    EXPECT_EXIT((toStderr(), loadSFX()), testing::ExitedWithCode(1), "Unable to load sound: ");
}

TEST_F(Effects, SongPlaysOnceOnTheMixersThread) {
    // 16 rows at one tick each: a third of a second
    tk::Bytes song = makeModule({.title = "thread", .rows = 16});
    ModPlugFile* mod = MP_LoadMusic(song.data(), int32_t(song.size()), 0);
    ASSERT_NE(mod, nullptr);
    ASSERT_NE(MP_MixerDevice(), 0u);  // else the player would touch the song unlocked
    MP_VolumeMusic(100);
    MP_PlayMusic(mod, 0);
    setMusicTempo(mod, 250);  // through the rules' hook while the song plays
    EXPECT_EQ(MP_GetTempo(mod), 250);
    for (int32_t waited = 0; MP_PlayingMusic() && waited < 5000; waited += 10) SDL_Delay(10);
    EXPECT_EQ(MP_PlayingMusic(), 0);
    EXPECT_EQ(MP_GetTempo(mod), 250);  // the finished song is still the caller's
    stopMusic(mod);
}

}  // namespace
