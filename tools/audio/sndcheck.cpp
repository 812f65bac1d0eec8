// sndcheck: renders the game's sounds to WAV files for listening and measuring, the way the
// game plays them (songs through libmodplug with the game's settings).
//
//   sndcheck effect <source.sfx> <out.wav>
//   sndcheck song <source.song|module.mod> <out.wav> [--plays N] [--volume V] [--rate R]
//   sndcheck all <assets dir> <out dir> [--volume V]
//
// "all" writes effects/NAME.wav and songs/NAME.wav and prints length, peak and RMS of each;
// for songs also the level of the first and last two seconds, which must meet at the loop.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "audioset.h"
#include "codecs.h"
#include "modrender.h"
#include "params.h"
#include "score.h"
#include "sfx.h"

namespace {

namespace fs = std::filesystem;

struct Level {
    double peak = 0, rms = 0;
};

Level level(const std::vector<int16_t>& s, size_t from, size_t to) {
    Level l;
    double sum = 0;
    for (size_t i = from; i < to && i < s.size(); i++) {
        const double x = s[i] / 32768.0;
        l.peak = std::max(l.peak, std::fabs(x));
        sum += x * x;
    }
    if (to > from) l.rms = std::sqrt(sum / double(to - from));
    return l;
}

void save(const std::string& path, const std::vector<int16_t>& s, int rate, int channels) {
    tk::writeFile(path, au::encodeWav(s, rate, channels));
}

std::vector<uint8_t> moduleOf(const std::string& path) {
    if (fs::path(path).extension() == ".mod") return tk::readFile(path);
    const fs::path dir = fs::path(path).parent_path();
    const au::Bank bank = au::loadBank(dir.empty() ? "." : dir.string());
    au::Song song = au::compileSong(au::readText(path), path, bank);
    for (const std::string& w : song.warnings) std::printf("warning: %s\n", w.c_str());
    return song.mod;
}

int usage() {
    std::fprintf(stderr,
                 "usage: sndcheck effect <source.sfx> <out.wav>\n"
                 "       sndcheck song <source.song|module.mod> <out.wav> [--plays N] [--volume V] [--rate R]\n"
                 "       sndcheck all <assets dir> <out dir> [--volume V]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string what = argv[1], in = argv[2], out = argv[3];
    au::Playback how;
    how.volume = 102;  // the default music volume, 80 of 100
    for (int i = 4; i + 1 < argc; i += 2) {
        const int v = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--plays")) how.plays = v;
        else if (!std::strcmp(argv[i], "--volume")) how.volume = v;
        else if (!std::strcmp(argv[i], "--rate")) how.rate = v;
        else return usage();
    }
    try {
        if (what == "effect") {
            save(out, au::renderEffect(au::parseEffect(au::readText(in), in)), au::kEffectRate, 1);
        } else if (what == "song") {
            const au::Rendered r = au::renderModule(moduleOf(in), how);
            if (!r.loaded) throw std::runtime_error("libmodplug cannot load " + in);
            save(out, r.samples, how.rate, how.channels);
            for (size_t e : r.ends) std::printf("end at %.2f s\n", double(e) / how.rate);
        } else if (what == "all") {
            fs::create_directories(out + "/effects");
            fs::create_directories(out + "/songs");
            std::printf("%-22s %8s %9s %9s %9s\n", "effect", "seconds", "peak dB", "rms dB", "50ms dB");
            for (const std::string& path : au::sourcesIn(in + "/sound", ".sfx")) {
                const std::vector<int16_t> s = au::renderEffect(au::parseEffect(au::readText(path), path));
                const std::string name = fs::path(path).stem().string();
                save(out + "/effects/" + name + ".wav", s, au::kEffectRate, 1);
                const Level l = level(s, 0, s.size());
                const std::vector<float> f(s.begin(), s.end());
                std::printf("%-22s %8.3f %9.2f %9.2f %9.2f\n", name.c_str(), double(s.size()) / au::kEffectRate, au::dB(l.peak),
                            au::dB(l.rms), au::dB(au::loudestWindow(f, au::kEffectRate) / 32768.0));
            }
            std::printf("\n%-22s %8s %9s %9s %9s %9s\n", "song", "seconds", "peak dB", "rms dB", "first 2s", "last 2s");
            for (const std::string& path : au::sourcesIn(in + "/music", ".song")) {
                const au::Rendered r = au::renderModule(moduleOf(path), how);
                const std::string name = fs::path(path).stem().string();
                save(out + "/songs/" + name + ".wav", r.samples, how.rate, how.channels);
                const size_t n = r.samples.size(), two = size_t(2 * how.rate * how.channels);
                const Level all = level(r.samples, 0, n), head = level(r.samples, 0, two),
                            tail = level(r.samples, n > two ? n - two : 0, n);
                std::printf("%-22s %8.2f %9.2f %9.2f %9.2f %9.2f\n", name.c_str(), double(n) / how.channels / how.rate,
                            au::dB(all.peak), au::dB(all.rms), au::dB(head.rms), au::dB(tail.rms));
            }
        } else {
            return usage();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sndcheck: %s\n", e.what());
        return 1;
    }
    return 0;
}
