#include "modrender.h"

#include <algorithm>

#include "audio/s_audio.h"

namespace au {

namespace {

// The player's globals as a render finds them, put back when it is done, so a test that renders
// leaves the next one the state it found. (A render takes the mixer's music hook for itself: it
// is not for a process whose mixer is playing a song.)
struct PlayerState {
    int32_t frequency = mpFrequency, channels = mpChannels, volume = mp_volume, fade = mp_fade, delta = mp_delta,
            loops = mpLoops, muted = mp_muted, tempo = mp_tempo;
    ModPlugFile* playing = mp_music;
    void (*hook)() = mp_hook;
    ~PlayerState() {
        mpFrequency = frequency;
        mpChannels = channels;
        mp_volume = volume;
        mp_fade = fade;
        mp_delta = delta;
        mpLoops = loops;
        mp_muted = muted;
        mp_tempo = tempo;
        mp_music = playing;
        mp_hook = hook;
    }
};

bool finished = false;
void songFinished() { finished = true; }

}  // namespace

Rendered renderModule(const std::vector<uint8_t>& mod, const Playback& how) {
    Rendered out;
    const PlayerState saved;
    mpFrequency = how.rate;
    mpChannels = how.channels;
    mp_muted = 0;
    mp_volume = mp_fade = std::clamp(how.volume, 0, 128);
    ModPlugFile* f = MP_LoadMusic(mod.data(), int32_t(mod.size()), how.plays);
    if (!f) return out;
    out.loaded = true;
    MP_PlayMusic(f, how.plays);
    // the player calls this where it would hand the end of the song to the game
    finished = false;
    MP_HookMusicFinished(songFinished);

    const size_t frame = size_t(how.channels), limit = size_t(how.maxSeconds * how.rate) * frame;
    std::vector<int16_t> buffer(size_t(how.bufferFrames) * frame);
    int32_t loops = mpLoops;
    while (!finished && out.samples.size() < limit) {
        std::fill(buffer.begin(), buffer.end(), int16_t(0));  // as the mixer hands it over
        MP_HookMusic(f, reinterpret_cast<uint8_t*>(buffer.data()), int(buffer.size() * sizeof(int16_t)));
        out.samples.insert(out.samples.end(), buffer.begin(), buffer.end());
        if (!finished && mpLoops != loops) out.ends.push_back(out.samples.size() / frame);
        loops = mpLoops;
    }
    if (finished) {
        // the last buffer is filled as far as the song went, the mixer's silence after that
        const size_t lastBuffer = out.samples.size() - std::min(out.samples.size(), buffer.size());
        while (out.samples.size() > lastBuffer &&
               std::all_of(out.samples.end() - std::ptrdiff_t(frame), out.samples.end(), [](int16_t x) { return x == 0; }))
            out.samples.resize(out.samples.size() - frame);
        out.ends.push_back(out.samples.size() / frame);
        out.ended = true;
    }
    MP_HaltMusic();
    MP_FreeMusic(f);
    return out;
}

}  // namespace au
