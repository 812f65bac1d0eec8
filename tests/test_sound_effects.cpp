// The sound effects: parameter sets that fail name their file and line, and every effect of the
// game decodes (through SDL, as the mixer loads it) as short 16-bit mono audio that is neither
// silent nor clipped nor off centre and fades out instead of stopping dead.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "audioset.h"
#include "sfx.h"
#include "synth.h"

namespace {

// Returns the parser's runtime_error message, or "(no error)" if parsing succeeds. That text never
// begins with "e.sfx:", so it can match no expected error. Other exception types are not caught.
std::string errorOf(const std::string& text) {
    try {
        au::parseEffect(text, "e.sfx");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(EffectErrors, NameFileLineAndFault) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "e.sfx:1: an effect needs at least one voice"},
        {"# nothing but a comment\n", "e.sfx:1: an effect needs at least one voice"},
        {"wave sine\n", "e.sfx:1: \"wave\" before the first voice"},
        {"voice\nwave square\n", "e.sfx:2: unknown wave \"square\""},
        {"voice\nwobble 3\n", "e.sfx:2: unknown setting \"wobble\""},
        {"voice\nfreq\n", "e.sfx:2: freq takes 1 to 3 values, not 0"},
        {"voice\nfreq 440 lots\n", "e.sfx:2: freq: \"lots\" is not a number"},
        {"voice\nenv 0.1 0.1 2 0.1\n", "e.sfx:2: env: 2 is outside 0 to 1"},
        {"voice\n\n# a gap\nrepeat 2.5 0.1\n", "e.sfx:4: repeat: \"2.5\" is not a whole number"},
        {"voice\npitch 12\n", "e.sfx:2: pitch is for instruments"},
        {"peak 3\nvoice\n", "e.sfx:1: peak: 3 is outside -40 to 0"},
        {"voice\nenv 0 0 0 0\n", "e.sfx:1: the voice has no length"},
        {"voice\n\nlength 2\nrepeat 60 5\n", "e.sfx:1: the voice lasts 297 s; an effect lasts at most 10 s"},
    };
    // rfind(message, 0) == 0 is a prefix test: the error must begin with the expected text, and
    // anything may follow it.
    for (const auto& [text, message] : cases) EXPECT_EQ(errorOf(text).rfind(message, 0), 0u) << text << "\ngot: " << errorOf(text);
}

// A struck voice without a length rings for its attack and decay; the effect is scaled to its
// loudness unless that would lift its peak too high.
TEST(EffectRender, LengthFollowsTheEnvelopeAndLevelsHold) {
    // With no length set, the voice lasts its 0.001 s attack plus its 0.2 s decay, about 0.2 s.
    const au::Effect e = au::parseEffect("loudness -12\npeak -3\nvoice\nwave sine\nfreq 440\nenv 0.001 0.2 0 0\n", "e.sfx");
    const std::vector<int16_t> s = au::renderEffect(e);
    EXPECT_NEAR(double(s.size()) / au::kEffectRate, 0.2, 0.01);
    const std::vector<float> f(s.begin(), s.end());
    // Dividing by 32767 turns sample values into fractions of full scale before converting them to
    // dB.
    const double peak = au::peakOf(f) / 32767.0, loud = au::loudestWindow(f, au::kEffectRate) / 32767.0;
    EXPECT_LE(au::dB(peak), -2.9);
    EXPECT_NEAR(au::dB(loud), -12, 0.3);

    // A 30000 noise voice under a 10.5 ms envelope is very spiky. Scaling it to the default
    // loudness would push its peak past the limit, which lands at -1 dB when no peak is set.
    const au::Effect spiky = au::parseEffect("voice\nwave noise\nfreq 30000\nenv 0.0005 0.01 0 0\n", "e.sfx");
    const std::vector<int16_t> n = au::renderEffect(spiky);
    const std::vector<float> g(n.begin(), n.end());
    EXPECT_NEAR(au::dB(au::peakOf(g) / 32767.0), -1.0, 0.05) << "the peak limit wins over the loudness";

    au::Effect driven = spiky;
    driven.drive = 4;
    const std::vector<int16_t> d = au::renderEffect(driven);
    const std::vector<float> h(d.begin(), d.end());
    EXPECT_NEAR(au::dB(au::peakOf(h) / 32767.0), -1.0, 0.05);
    // The peak stays at -1 dB, while the loudest window is more than 1.5 times that of the
    // undriven sound.
    EXPECT_GT(au::loudestWindow(h, au::kEffectRate), 1.5 * au::loudestWindow(g, au::kEffectRate)) << "drive lets a spiky sound get louder";
}

// The game's effect names, in its sound table's order.
const std::vector<std::string> kEffects = {"jump", "klonk", "gluttokills", "doughnout", "drink", "opendoor", "closedoor",
                                           "bellynoise", "fart", "injure", "checkpoint", "1up", "footgateway",
                                           "foodoverkill", "duvodoescape", "timeup", "selectmenu", "pressstart", "landing",
                                           "intowater", "spikedead", "squeezed", "fallintohole", "drained",
                                           "killedbyenemy", "ladderclimb", "explode"};

TEST(GameEffects, EveryEffectDecodesShortAndClean) {
    // Builds every effect from the assets folder as packed WAV data.
    const std::vector<au::Packed> effects = au::buildEffects(std::string(GLUTTO_SOURCE_DIR) + "/assets");
    std::set<std::string> want, got;
    for (const std::string& n : kEffects) want.insert(n + ".wav");
    for (const au::Packed& p : effects) {
        got.insert(p.name);
        SCOPED_TRACE(p.name);
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        SDL_RWops* rw = SDL_RWFromConstMem(p.data.data(), int(p.data.size()));
        // freesrc is 1, so SDL closes rw whether or not loading succeeds.
        ASSERT_NE(SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len), nullptr) << SDL_GetError();
        EXPECT_EQ(spec.format, AUDIO_S16LSB);
        EXPECT_EQ(spec.channels, 1);
        EXPECT_EQ(spec.freq, 44100);
        // Each sample is two bytes, so len / 2 gives the sample count.
        std::vector<int16_t> s(len / 2);
        SDL_memcpy(s.data(), buf, len);
        SDL_FreeWAV(buf);
        const double seconds = double(s.size()) / spec.freq;
        EXPECT_GT(seconds, 0.015);
        EXPECT_LT(seconds, 1.5);
        int peak = 0;
        for (int16_t x : s) peak = std::max(peak, std::abs(int(x)));
        // -0.9 dB is about 29,500 of 32768. -10 dB is about 10,400.
        EXPECT_LT(au::dB(peak / 32768.0), -0.9) << "clipped";
        EXPECT_GT(au::dB(peak / 32768.0), -10.0) << "too quiet to hear over the music";
        ASSERT_FALSE(s.empty());
        // 512 is about 1.6% of full scale.
        EXPECT_LT(std::abs(int(s.back())), 512) << "stops dead instead of fading";
        double sum = 0;
        for (int16_t x : s) sum += x;
        // A mean of 0.005 of full scale is about 164 sample units.
        EXPECT_LE(std::fabs(sum / double(s.size()) / 32768.0), 0.005) << "off the centre line: an offset is no sound, only lost headroom";
    }
    // Comparing the two sets catches both a missing effect and an extra one.
    EXPECT_EQ(got, want);
}

}  // namespace
