// sndcheck: renders the game's sounds to WAV files for listening and measures them, the way the
// game plays them (songs through the game's own music player, buffer by buffer, loops included).
//
//   sndcheck effect <source.sfx> <out.wav>
//   sndcheck song <source.song|module.mod> <out.wav> [--plays N] [--volume V] [--rate R]
//   sndcheck all <assets dir> <out dir> [--plays N] [--volume V]
//   sndcheck modules <assets dir> <out dir>
//
// "song" prints where each play ends and how each loop joins. "all" writes effects/NAME.wav and
// songs/NAME.wav (two plays by default: the intro, the loop and the seam into it again) and
// prints a table of the effects, of every instrument sample, of the songs, how each song's loop
// joins and how alike the songs are. "modules" writes each song's module and prints how long one
// play of it lasts in the game's player (to where it goes back to the loop), for comparing with
// other players.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/s_audio.h"
#include "audioset.h"
#include "codecs.h"
#include "modrender.h"
#include "params.h"
#include "score.h"
#include "sfx.h"
#include "songstats.h"

namespace {

namespace fs = std::filesystem;

// Floors the value at 1e-9 before converting, so silence still prints a finite number.
double dBOf(double x) { return au::dB(std::max(x, 1e-9)); }

void save(const std::string& path, const std::vector<int16_t>& s, int rate, int channels) {
    tk::writeFile(path, au::encodeWav(s, rate, channels));
}

// Loads the instrument bank from the score's own directory, or "." for a bare file name, prints
// the compiler's warnings and lets compile errors throw up to main.
au::Song songOf(const std::string& path) {
    const fs::path dir = fs::path(path).parent_path();
    const au::Bank bank = au::loadBank(dir.empty() ? "." : dir.string());
    au::Song song = au::compileSong(au::readText(path), path, bank);
    for (const std::string& w : song.warnings) std::printf("warning: %s\n", w.c_str());
    return song;
}

// A .mod file passes through as its bytes, and any other file is compiled as a score.
std::vector<uint8_t> moduleOf(const std::string& path) {
    if (fs::path(path).extension() == ".mod") return tk::readFile(path);
    return songOf(path).mod;
}

// r.ends holds the frame at which each play ends. A seam is measured only where another play
// follows, so the last end gets no seam figures.
void printSeams(const au::Rendered& r, const au::Playback& how) {
    for (size_t i = 0; i < r.ends.size(); i++) {
        std::printf("play %zu ends at %.3f s", i + 1, double(r.ends[i]) / how.rate);
        if (i + 1 < r.ends.size()) {
            const au::Seam s = au::seamAt(r.samples, how.channels, how.rate, r.ends[i]);
            std::printf(": seam gap %.1f ms, level after %+.2f dB, sharpest step %.2f of the song's", s.gapMs, s.jumpDb, s.step);
        }
        std::printf("\n");
    }
}

// Renders every .sfx under assets/sound at kEffectRate, writes it to effects/NAME.wav and prints
// one row for it. The 50 ms level comes from loudestWindow on the int16 values, so dividing by
// 32768 brings it to full scale. The closing line reports the largest absolute mean, the worst DC
// offset.
void effects(const std::string& assets, const std::string& out) {
    std::printf("%-16s %8s %8s %8s %8s %9s\n", "effect", "seconds", "peak dB", "rms dB", "50ms dB", "mean %FS");
    double worst = 0;
    for (const std::string& path : au::sourcesIn(assets + "/sound", ".sfx")) {
        const std::vector<int16_t> s = au::renderEffect(au::parseEffect(au::readText(path), path));
        const std::string name = fs::path(path).stem().string();
        save(out + "/effects/" + name + ".wav", s, au::kEffectRate, 1);
        const au::Level l = au::levelOf(s, 1, au::kEffectRate, 0, s.size());
        const std::vector<float> f(s.begin(), s.end());
        std::printf("%-16s %8.3f %8.2f %8.2f %8.2f %+9.3f\n", name.c_str(), double(s.size()) / au::kEffectRate, dBOf(l.peak),
                    dBOf(l.rms), dBOf(au::loudestWindow(f, au::kEffectRate) / 32768.0), 100 * l.mean);
        worst = std::max(worst, std::fabs(l.mean));
    }
    std::printf("largest effect mean: %.3f %% of full scale\n", 100 * worst);
}

// The mean of what a sample holds for good: its loop, or all of a sample that plays once.
double sampleMean(const au::ModSample& s) {
    // Uses the loop region when loopLength is non-zero and all of the data otherwise. Dividing by
    // 128 gives the mean as a share of the 8-bit range, and an empty range gives 0.
    const size_t from = s.loopLength ? s.loopStart : 0, to = s.loopLength ? s.loopStart + s.loopLength : s.data.size();
    double sum = 0;
    for (size_t i = from; i < to; i++) sum += s.data[i];
    return to > from ? sum / double(to - from) / 128.0 : 0;
}

void samples(const std::vector<std::pair<std::string, au::Song>>& songs) {
    // The map is keyed by instrument name, so an instrument shared by several songs is listed
    // once, with the last song's sample. This relies on instruments[i] naming module.samples[i].
    std::map<std::string, std::pair<double, bool>> seen;  // instrument: mean, looped
    for (const auto& [name, song] : songs)
        for (size_t i = 0; i < song.module.samples.size(); i++)
            seen[song.instruments[i]] = {sampleMean(song.module.samples[i]), song.module.samples[i].loopLength > 0};
    // Prints two entries a row, so the header repeats. k counts the entries: an odd one is
    // followed by spaces and an even one ends the line.
    std::printf("\n%-16s %6s %9s   ", "instrument", "looped", "mean %FS");
    std::printf("%-16s %6s %9s\n", "instrument", "looped", "mean %FS");
    size_t k = 0;
    double worst = 0;
    for (const auto& [name, m] : seen) {
        std::printf("%-16s %6s %+9.3f%s", name.c_str(), m.second ? "loop" : "once", 100 * m.first, ++k % 2 ? "   " : "\n");
        worst = std::max(worst, std::fabs(m.first));
    }
    // An odd count leaves the last row open, so a newline comes first.
    std::printf("%slargest sample mean (its loop, or all of a sample played once): %.3f %% of full scale\n", k % 2 ? "\n" : "",
                100 * worst);
}

// The tally's fanfare and the logo's jingle, which the game never loops.
bool playedOnce(const std::string& name) { return name == musix[MUSIC_LEVEL_COMPLETE] || name == musix[MUSIC_JINGLE]; }

// Renders each song with the given playback, writes songs/NAME.wav and prints a table row. It also
// collects one detail line for each song, and those lines print after the legend.
void songTable(const std::vector<std::pair<std::string, au::Song>>& songs, const std::string& out, const au::Playback& how) {
    // These counts are made over all songs first, so a song's own instruments, those only it
    // plays, are known while its row prints.
    std::map<std::string, int> users;  // instrument: songs that play it
    for (const auto& [name, song] : songs)
        for (const std::string& ins : song.instruments) users[ins]++;
    std::printf("\n%-19s %7s %6s %5s %5s %5s %-13s %-13s %8s %7s %9s\n", "song", "seconds", "loop@", "tempo", "sects", "instr", "key",
                "key heard", "rms20 dB", "peak dB", "mean %FS");
    std::vector<std::string> seams;
    for (const auto& [name, song] : songs) {
        const au::Rendered r = au::renderModule(song.mod, how);
        save(out + "/songs/" + name + ".wav", r.samples, how.rate, how.channels);
        // Levels cover only the first play, or the whole render if no end was recorded.
        const size_t firstEnd = r.ends.empty() ? r.samples.size() / size_t(how.channels) : r.ends[0];
        const au::Level l = au::levelOf(r.samples, how.channels, how.rate, 0, firstEnd);
        int own = 0;
        for (const std::string& ins : song.instruments) own += users[ins] == 1;
        // Only sections at or after the loop position count, so the sects column leaves out the
        // intro, and a name used twice counts once.
        std::set<std::string> sections;
        for (const au::Section& s : song.sections)
            if (s.position >= song.loopPosition) sections.insert(s.name);
        char instruments[16];
        std::snprintf(instruments, sizeof instruments, "%d/%zu", own, song.instruments.size());
        // four rows a beat, as trackers count
        const int bpm = song.tempo * 6 / song.speed;
        std::printf("%-19s %7.2f %6.2f %5d %5zu %5s %-13s %-13s %8.2f %7.2f %+9.3f\n", name.c_str(), song.seconds, song.loopSeconds, bpm,
                    sections.size(), instruments, song.key.c_str(), au::keyOf(au::profileOf(song).chroma).c_str(), dBOf(l.rms),
                    dBOf(l.peak), 100 * l.mean);
        std::string line = name + ": tempo " + std::to_string(song.tempo) + ", speed " + std::to_string(song.speed);
        for (const au::Section& s : song.sections) {
            char at[64];
            // The first section is told apart by its address and opens the list; later ones get a
            // comma.
            std::snprintf(at, sizeof at, "%s %s %.1f", &s == &song.sections.front() ? "; sections at s:" : ",", s.name.c_str(), s.seconds);
            line += at;
        }
        line += "; plays";
        // Uses the same first-element test. The * marks an instrument that only this song plays.
        for (const std::string& ins : song.instruments) line += (&ins == &song.instruments.front() ? " " : ", ") + ins + (users[ins] == 1 ? "*" : "");
        // A seam exists only when a second play was rendered, and the songs played once skip it.
        if (r.ends.size() > 1 && !playedOnce(name)) {
            const au::Seam s = au::seamAt(r.samples, how.channels, how.rate, r.ends[0]);
            // the song's own rests, for comparison: the loop in the first play, short of the seam
            const double rests = au::quietRunMs(r.samples, how.channels, how.rate, size_t(song.loopSeconds * how.rate),
                                                r.ends[0] - std::min(r.ends[0], size_t(how.rate)));
            // The rests figure above spans from the loop's start in the first play to one second
            // before that play ends. std::min keeps the subtraction from wrapping when the first
            // play is shorter than a second.
            char seam[200];
            std::snprintf(seam, sizeof seam, "; seam at %.2f s: gap %.1f ms (longest rest elsewhere %.1f ms), level %+.2f dB, step %.2f",
                          double(r.ends[0]) / how.rate, s.gapMs, rests, s.jumpDb, s.step);
            line += seam;
        }
        seams.push_back(line);
    }
    std::printf("(seconds: one play, intro and loop; loop@: where the loop starts; tempo: beats a minute; sects: named\n"
                " sections in the loop; instr: instruments no other song plays / all it plays, marked * below; rms20: after\n"
                " a 20 Hz high-pass, first play)\n\n");
    for (const std::string& s : seams) std::printf("%s\n", s.c_str());
}

// Profiles each song once, then prints one matrix for each measure. Every pair is scored by a
// captureless lambda held as a function pointer.
void similarity(const std::vector<std::pair<std::string, au::Song>>& songs) {
    std::vector<au::NoteProfile> p;
    for (const auto& [name, song] : songs) p.push_back(au::profileOf(song));
    struct Measure {
        const char* title;
        double (*of)(const au::NoteProfile&, const au::NoteProfile&);
    };
    const Measure measures[] = {
        {"chroma: correlation of the time each pitch class sounds",
         [](const au::NoteProfile& a, const au::NoteProfile& b) { return au::correlation(a.chroma.data(), b.chroma.data(), 12); }},
        {"rhythm: correlation of the notes struck per channel and sixteenth",
         [](const au::NoteProfile& a, const au::NoteProfile& b) { return au::correlation(a.onsets.data(), b.onsets.data(), a.onsets.size()); }},
        {"drum rhythm: correlation of low, mid and high drums struck per sixteenth",
         [](const au::NoteProfile& a, const au::NoteProfile& b) {
             return au::correlation(a.drumOnsets.data(), b.drumOnsets.data(), a.drumOnsets.size());
         }},
        {"melody: cosine of the lead's interval trigrams (the same tune in another key scores 1)",
         [](const au::NoteProfile& a, const au::NoteProfile& b) { return au::cosine(a.melody, b.melody); }},
        {"drums: share of drum bars (low/mid/high hits per step) two songs have in common",
         [](const au::NoteProfile& a, const au::NoteProfile& b) { return au::jaccard(a.drumBars, b.drumBars); }},
    };
    for (const Measure& m : measures) {
        std::printf("\n%s\n%-19s", m.title, "");
        // Column heads are cut to five characters to fit the columns.
        for (size_t j = 0; j < songs.size(); j++) std::printf(" %5.5s", songs[j].first.c_str());
        std::printf("\n");
        double most = -1;
        std::string pair;
        for (size_t i = 0; i < songs.size(); i++) {
            std::printf("%-19s", songs[i].first.c_str());
            for (size_t j = 0; j < songs.size(); j++) {
                const double v = m.of(p[i], p[j]);
                if (j == i) std::printf("     -");
                else std::printf(" %5.2f", v);
                // Only the upper triangle counts toward the most alike pair, so each pair is
                // weighed once and a song is never compared with itself. With fewer than two songs
                // the pair stays empty and -1.00 prints.
                if (j > i && v > most) {
                    most = v;
                    pair = songs[i].first + " and " + songs[j].first;
                }
            }
            std::printf("\n");
        }
        std::printf("most alike: %s, %.2f\n", pair.c_str(), most);
    }
}

// Unlike songOf, one bank from assets/music serves every score, and each song is named by its
// file's stem.
std::vector<std::pair<std::string, au::Song>> allSongs(const std::string& assets) {
    std::vector<std::pair<std::string, au::Song>> out;
    const au::Bank bank = au::loadBank(assets + "/music");
    for (const std::string& path : au::sourcesIn(assets + "/music", ".song")) {
        au::Song song = au::compileSong(au::readText(path), path, bank);
        for (const std::string& w : song.warnings) std::printf("warning: %s\n", w.c_str());
        out.push_back({fs::path(path).stem().string(), std::move(song)});
    }
    return out;
}

// Exits with 2 for bad usage, which sets it apart from 1 for a failure in main.
int usage() {
    std::fprintf(stderr,
                 "usage: sndcheck effect <source.sfx> <out.wav>\n"
                 "       sndcheck song <source.song|module.mod> <out.wav> [--plays N] [--volume V] [--rate R]\n"
                 "       sndcheck all <assets dir> <out dir> [--plays N] [--volume V]\n"
                 "       sndcheck modules <assets dir> <out dir>\n");
    return 2;
}

}  // namespace

// Needs a command and two paths. After them, options come in name-value pairs, and a missing
// value, an unknown name or an out-of-range value prints usage. atoi reads an unreadable value as
// 0, which only --volume accepts.
int main(int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string what = argv[1], in = argv[2], out = argv[3];
    au::Playback how;
    how.volume = 102;  // the default music volume, 80 of 100
    // all renders two plays so that the seam back into the loop is heard. The other commands
    // render one unless --plays says otherwise, and modules sets its own count below.
    how.plays = what == "all" ? 2 : 1;
    for (int i = 4; i < argc; i += 2) {
        if (i + 1 >= argc) return usage();
        const int v = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--plays") && v >= 1 && v <= 100) how.plays = v;
        else if (!std::strcmp(argv[i], "--volume") && v >= 0 && v <= 128) how.volume = v;
        else if (!std::strcmp(argv[i], "--rate") && v >= 8000 && v <= 192000) how.rate = v;
        else return usage();
    }
    try {
        if (what == "effect") {
            // Effects ignore the options and always render at kEffectRate.
            save(out, au::renderEffect(au::parseEffect(au::readText(in), in)), au::kEffectRate, 1);
        } else if (what == "song") {
            const au::Rendered r = au::renderModule(moduleOf(in), how);
            // A module the player cannot load is an error rather than an empty WAV.
            if (!r.loaded) throw std::runtime_error("the game's player cannot load " + in);
            save(out, r.samples, how.rate, how.channels);
            printSeams(r, how);
        } else if (what == "all") {
            // Both folders must exist before effects and songTable write into them.
            fs::create_directories(out + "/effects");
            fs::create_directories(out + "/songs");
            effects(in, out);
            const auto songs = allSongs(in);
            samples(songs);
            songTable(songs, out, how);
            similarity(songs);
        } else if (what == "modules") {
            fs::create_directories(out);
            // one play lasts until the player goes back to the loop, which it does right after
            // the last tick: small buffers find that moment closely and sound the same
            how.plays = 2;
            how.bufferFrames = 16;
            for (const auto& [name, song] : allSongs(in)) {
                tk::writeFile(out + "/" + name + ".mod", song.mod);
                const au::Rendered r = au::renderModule(song.mod, how);
                // Exactly two ends are needed, and the first of them is the length of one play,
                // printed below.
                if (!r.loaded || r.ends.size() != 2) throw std::runtime_error("the game's player does not play " + name + " twice");
                std::printf("%s %.3f\n", name.c_str(), double(r.ends[0]) / how.rate);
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
