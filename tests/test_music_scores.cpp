// The score compiler and the songs it makes: broken scores stop with file:line and a clear
// message; modules come out in the layout the tracker expects; every song of the game loads in
// libmodplug, lasts as long as it should, ends or loops cleanly and sits at the common level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/s_audio.h"
#include "audioset.h"
#include "instrument.h"
#include "modrender.h"
#include "params.h"
#include "score.h"
#include "songstats.h"

namespace {

const std::string MUSIC = std::string(GLUTTO_SOURCE_DIR) + "/assets/music";

// A small bank: a held lead, a bass, a drum.
const au::Bank& bank() {
    static const au::Bank b = au::parseBank(
        "instrument lead\ncycle 32\nvoice\nwave pulse\nenv 0.002 0.1 0.6 0\n"
        "instrument bass\ncycle 128\nvoice\nwave triangle\nenv 0.002 0.1 0.8 0\n"
        "instrument kick\ndrum\nvoice\nwave sine\nfreq 150 50 0.05\nenv 0.001 0.1 0 0\n",
        "bank.txt");
    return b;
}

// Lines 1-8 of every test score; a case's own lines follow from line 9 on.
const std::string kHead =
    "tempo 125\n"                                  // 1
    "key c major\n"                                // 2
    "channel lead lead\n"                          // 3
    "channel bass bass\n"                          // 4
    "channel harm lead\n"                          // 5
    "channel drums kit\n"                          // 6
    "kit k=kick h=kick:20\n"                       // 7
    "line beat k...h...k...h...\n";                // 8

std::string pattern(const std::string& name, const std::string& lead, const std::string& rest = "") {
    return "pattern " + name + "\n  lead " + lead + "\n  bass c2:64\n  harm c4:64{47}\n  drums $beat*4\n" + rest;
}

au::Song compile(const std::string& body) { return au::compileSong(kHead + body, "t.song", bank()); }

std::string errorOf(const std::string& body) {
    try {
        compile(body);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

struct Broken {
    const char* what;
    std::string body;
    std::string message;
};

TEST(ScoreErrors, NameFileLineAndFault) {
    const std::vector<Broken> cases = {
        {"misspelt statement", "tmpo 120\n", "t.song:9: unknown statement \"tmpo\""},
        {"tempo twice", "tempo 130\n", "t.song:9: the tempo is set once, for the whole song"},
        {"tempo out of range", "speed 40\n", "t.song:9: speed: 40 is outside 1 to 31"},
        {"not a note", pattern("A", "q4:64") + "order A\n", "t.song:10: \"q4:64\": not a note"},
        {"note without octave", pattern("A", "c:64") + "order A\n", "t.song:10: \"c:64\": a note is a name and an octave"},
        {"out of key", pattern("A", "c5:32 g#4") + "order A\n", "t.song:10: pattern A, lead, row 32: g#4 is not in c major (mark a deliberate one with !)"},
        {"arpeggio out of key", "pattern A\n  lead c5:64\n  bass c2:64\n  harm c4:64{37}\n  drums $beat*4\norder A\n",
         "t.song:12: pattern A, harm, row 0: d#4 is not in c major"},
        {"out of range", pattern("A", "c5:32 c6") + "order A\n", "t.song:10: pattern A, lead, row 32: c6 is out of range for lead (c3 to b5)"},
        {"bar line inside a bar", pattern("A", "c5:8 | c5:56") + "order A\n",
         "t.song:10: pattern A, lead, row 8: a bar line in the middle of a bar (bars are 16 rows)"},
        {"part too short", pattern("A", "c5:60") + "order A\n", "t.song:10: pattern A: lead fills 60 rows of 64"},
        {"part too long", pattern("A", "c5:60 d5:8") + "order A\n", "t.song:10: pattern A, lead, row 60: \"d5:8\" runs past the end of the pattern (64 rows)"},
        {"drums too long", "pattern A\n  lead c5:64\n  bass c2:64\n  harm c4:64{47}\n  drums $beat*4 k\norder A\n",
         "t.song:13: pattern A, drums, row 64: the drums run past the end of the pattern (64 rows)"},
        {"letter not in the kit", "pattern A\n  lead c5:64\n  bass c2:64\n  harm c4:64{47}\n  drums $beat*3 k...s...k...h...\norder A\n",
         "t.song:13: pattern A, drums, row 52: 's' is not in the kit"},
        {"missing part", "pattern A\n  lead c5:64\n  bass c2:64\n  harm c4:64{47}\norder A\n", "t.song:9: pattern A has no part for drums"},
        {"not a channel", pattern("A", "c5:64", "  piano c4:64\n") + "order A\n", "t.song:14: \"piano\" is not a channel of this song"},
        {"unknown pattern", pattern("A", "c5:64") + "order A B\n", "t.song:14: no pattern named B"},
        {"unknown line", pattern("A", "$tune") + "order A\n", "t.song:10: no line named tune"},
        {"line playing itself", "line loop c5:4 $loop\n" + pattern("A", "$loop") + "order A\n", "t.song:9: line loop plays itself"},
        {"lines repeated beyond reason", "line a c5:1*999\nline b $a*999\nline c $b*999\n" + pattern("A", "$c*999") + "order A\n",
         "t.song:10: \"$a*999\" plays more than a pattern can hold"},
        {"unknown instrument", pattern("A", "@piano c5:64") + "order A\n", "t.song:10: no instrument named piano"},
        {"drum on a melodic channel", pattern("A", "@kick c5:64") + "order A\n", "t.song:10: kick is a drum: play it from a kit channel"},
        {"arpeggio with vibrato", pattern("A", "c5:64{47}~") + "order A\n", "t.song:10: \"c5:64{47}~\": a note takes an arpeggio or a vibrato, not both"},
        {"bad arpeggio", pattern("A", "c5:64{4}") + "order A\n", "t.song:10: \"c5:64{4}\": an arpeggio is two hex digits in braces"},
        {"volume too high", pattern("A", "c5:64v65") + "order A\n", "t.song:10: \"c5:64v65\": a volume must be 0 to 64"},
        {"no room for the tempo", "pattern A\n  lead r:64\n  bass r:64\n  harm c4:64{47}\n  drums h...............*4\norder A\n",
         "t.song:9: row 0 has no channel free of effects for the speed (the song's first row)"},
        {"pattern defined twice", pattern("A", "c5:64") + pattern("A", "c5:64") + "order A\n", "t.song:14: pattern A is defined twice"},
        {"like an unknown pattern", "pattern B like A\norder B\n", "t.song:9: pattern A is not defined above"},
        {"no order", pattern("A", "c5:64"), "t.song:13: the song has no order line"},
        {"five channels", "channel extra lead\n", "t.song:9: a module has four channels"},
        {"bad key", "key h major\n", "t.song:9: \"h\" is not a note name"},
        {"bad mode", "key c happy\n", "t.song:9: unknown mode \"happy\""},
        {"kit entry without instrument", "kit z\n", "t.song:9: a kit entry is LETTER=INSTRUMENT"},
        {"instrument with freq", "instrument buzz\ncycle 32\nvoice\nfreq 440\n",
         "t.song:12: a pitched instrument's voices follow the note: use pitch, not freq"},
        {"instrument cycle", "instrument buzz\ncycle 48\nvoice\n", "t.song:10: cycle must be a power of two"},
        {"instrument setting", "instrument buzz\ncycle 32\nvoice\nwobble 3\n", "t.song:12: unknown setting \"wobble\" in instrument buzz"},
        {"instrument wave", "instrument buzz\nvoice\nwave square\n", "t.song:11: unknown wave \"square\""},
        {"loop to no section", pattern("A", "c5:64") + "order A\nloopfrom verse\n", "t.song:15: no section named verse in the order"},
        {"loop twice", pattern("A", "c5:64") + "order a: A\nloopfrom a\nloopfrom a\n", "t.song:16: the loop is set once"},
        {"section without a pattern", pattern("A", "c5:64") + "order a: b: A\n", "t.song:14: section a has no pattern before b starts"},
        {"section at the end", pattern("A", "c5:64") + "order a: A b:\n", "t.song:14: section b has no pattern"},
        {"drum without freq", "instrument bong\ndrum\nvoice\nwave sine\n" + pattern("A", "c5:64") + "order A\n",
         "t.song:9: drum bong: every voice needs a freq"},
    };
    for (const Broken& c : cases) EXPECT_EQ(errorOf(c.body).rfind(c.message, 0), 0u) << c.what << ": got " << errorOf(c.body);
}

TEST(ScoreErrors, EmptyScore) {
    EXPECT_THROW(au::compileSong("", "e.song", bank()), std::runtime_error);
    EXPECT_THROW(au::compileSong("# only a comment\n", "e.song", bank()), std::runtime_error);
}

// --- module layout

struct Cell {
    int period, sample, effect, param;
};

struct Mod {
    std::vector<int> order;
    int patterns = 0;
    std::vector<uint8_t> bytes;
    Cell at(int pattern, int row, int ch) const {
        const uint8_t* c = &bytes[1084 + size_t(pattern) * 1024 + size_t(row) * 16 + size_t(ch) * 4];
        return {((c[0] & 0x0F) << 8) | c[1], (c[0] & 0xF0) | (c[2] >> 4), c[2] & 0x0F, c[3]};
    }
    int sampleWord(int sample, int offset) const {
        const uint8_t* s = &bytes[20 + size_t(sample - 1) * 30 + size_t(offset)];
        return (s[0] << 8) | s[1];
    }
};

Mod parse(const std::vector<uint8_t>& bytes) {
    Mod m;
    m.bytes = bytes;
    EXPECT_GE(bytes.size(), 1084u);
    EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), "M.K.");
    const int length = bytes[950];
    for (int i = 0; i < length; i++) m.order.push_back(bytes[952 + size_t(i)]);
    for (int i = 0; i < 128; i++) m.patterns = std::max(m.patterns, bytes[952 + size_t(i)] + 1);
    return m;
}

// Every speed or tempo command, as (pattern, row).
std::vector<std::pair<int, int>> speedCommands(const Mod& m) {
    std::vector<std::pair<int, int>> out;
    for (int p = 0; p < m.patterns; p++)
        for (int r = 0; r < 64; r++)
            for (int c = 0; c < 4; c++)
                if (m.at(p, r, c).effect == 0xF) out.push_back({p, r});
    return out;
}

TEST(ScoreModule, SpeedAndTempoOnlyOnTheFirstRow) {
    const Mod m = parse(compile(pattern("A", "c5:64") + pattern("B", "e5:64") + "order A B A B\n").mod);
    EXPECT_EQ(m.order, (std::vector<int>{0, 1, 2, 1})) << "the opening pattern has a copy of its own for its return";
    EXPECT_EQ(speedCommands(m), (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}}));
    std::set<int> values;
    for (int c = 0; c < 4; c++)
        if (m.at(0, 0, c).effect == 0xF) values.insert(m.at(0, 0, c).param);
    EXPECT_EQ(values, (std::set<int>{6, 125}));
}

TEST(ScoreModule, NotesRestsAndShortPatterns) {
    const Mod m = parse(compile("line tune c5:2 r e5:4v32 -:4 c4:4{47}\n"
                                "pattern A rows 16\n  lead $tune\n  bass c2:16\n  harm c4:16{47}\n  drums k...h...k...h...\n"
                                "order A\n")
                            .mod);
    EXPECT_EQ(m.at(0, 0, 0).period, 214) << "c4 on a 32-sample cycle is the tracker's C-2, so c5 is C-3";
    EXPECT_EQ(m.at(0, 2, 0).effect, 0xA) << "a rest fades the note";
    EXPECT_EQ(m.at(0, 4, 0).period, 170);
    EXPECT_EQ(m.at(0, 4, 0).effect, 0xC);
    EXPECT_EQ(m.at(0, 4, 0).param, 32);
    EXPECT_EQ(m.at(0, 8, 0).period, 0) << "a hold triggers nothing";
    EXPECT_EQ(m.at(0, 12, 0).effect, 0x0);
    EXPECT_EQ(m.at(0, 13, 0).param, 0x47) << "the arpeggio is kept up on every row of the note";
    EXPECT_EQ(m.at(0, 0, 1).period, 428) << "c2 on a 128-sample cycle is the tracker's C-2";
    EXPECT_EQ(m.at(0, 4, 3).period, 113);
    EXPECT_EQ(m.at(0, 4, 3).param, 20) << "the kit letter's own volume";
    bool breaks = false;
    for (int c = 0; c < 4; c++) breaks |= m.at(0, 15, c).effect == 0xD;
    EXPECT_TRUE(breaks) << "a 16-row pattern ends with a break on its last row";
}

// A song that loops past its intro ends with a jump back to the loop's first position, on a last
// pattern of its own (the same pattern elsewhere in the order must not jump). That pattern is a
// whole one: a player that passes over the jump, as libmodplug does when told not to loop, must
// still end the song there.
TEST(ScoreModule, TheLoopJumpsBackPastTheIntro) {
    const std::string shortB = "pattern B rows 32\n  lead e5:32\n  bass c2:32\n  harm c4:32{47}\n  drums $beat*2\n";
    // an instrument's own "loop" setting is no score statement
    const au::Song song = compile("instrument held\ncycle 32\nloop 0.1\nvoice\nwave pulse\nenv 0.002 0.1 0.6 0\n" +
                                  pattern("I", "@held c5:64") + pattern("A", "d5:64") + shortB +
                                  "order intro: I verse: A B\norder chorus: B A\nloopfrom verse\n");
    EXPECT_EQ(errorOf(pattern("A", "d5:64") + shortB + "order intro: A verse: B\nloopfrom verse\n"),
              "t.song:20: the song jumps back from its last pattern, B, which must have all 64 rows");
    const Mod m = parse(song.mod);
    EXPECT_EQ(m.order, (std::vector<int>{0, 1, 2, 2, 3}));
    std::vector<std::pair<int, int>> ends;  // (pattern, effect) of every jump or break
    for (int p = 0; p < m.patterns; p++)
        for (int r = 0; r < 64; r++)
            for (int c = 0; c < 4; c++)
                if (m.at(p, r, c).effect == 0xB || m.at(p, r, c).effect == 0xD) ends.push_back({p, r * 16 + m.at(p, r, c).effect});
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends, (std::vector<std::pair<int, int>>{{2, 31 * 16 + 0xD}, {3, 63 * 16 + 0xB}}));
    for (int c = 0; c < 4; c++) {
        if (m.at(3, 63, c).effect == 0xB) {
            EXPECT_EQ(m.at(3, 63, c).param, 1);
        }
    }
    EXPECT_EQ(song.loopPosition, 1);
    EXPECT_DOUBLE_EQ(song.loopSeconds, 64 * 0.12);
    EXPECT_DOUBLE_EQ(song.seconds, (64 + 64 + 32 + 32 + 64) * 0.12);
    ASSERT_EQ(song.sections.size(), 3u);
    EXPECT_EQ(song.sections[2].name, "chorus");
    EXPECT_EQ(song.sections[2].position, 3);
    EXPECT_DOUBLE_EQ(song.sections[2].seconds, (64 + 64 + 32) * 0.12);

    au::Playback how;
    how.rate = 22050;
    how.channels = 1;
    const au::Rendered once = au::renderModule(song.mod, how);
    ASSERT_TRUE(once.ended);
    EXPECT_NEAR(double(once.ends.back()) / how.rate, song.seconds, 0.15) << "the game's player ends one play at the jump";
}

// The tracker's periods and a power-of-two cycle would leave every song 17.5 cents flat of the
// effects; the songs' a4 must sound within 5 cents of 440 Hz.
TEST(ScoreModule, NotesSoundAtConcertPitch) {
    au::Bank b = bank();
    const au::Bank sine = au::parseBank("instrument sine\ncycle 32\nmix 64\nvoice\nwave sine\nenv 0 0 1 0\n", "sine.txt");
    b.insert(sine.begin(), sine.end());
    const std::string text = kHead + "pattern A\n  lead @sine a4:64\n  bass -:64\n  harm -:64\n  drums ................*4\norder A\n";
    au::Playback how;
    how.rate = 44100;
    how.channels = 1;
    const au::Rendered r = au::renderModule(au::compileSong(text, "t.song", b).mod, how);
    ASSERT_GT(r.samples.size(), size_t(3 * how.rate));
    int crossings = 0;
    for (size_t i = size_t(how.rate); i < size_t(3 * how.rate); i++) crossings += (r.samples[i - 1] < 0) != (r.samples[i] < 0);
    const double hz = crossings / 2.0 / 2.0;
    EXPECT_NEAR(1200 * std::log2(hz / 440.0), 0.0, 5.0) << hz << " Hz";
}

// A held note loops over whole periods, and its last sample leads into the loop's first as the
// sample before the loop does: the jump back continues the wave instead of clicking.
TEST(ScoreModule, HeldInstrumentsLoopWithoutAClick) {
    int looped = 0;
    for (const auto& [name, ins] : au::loadBank(MUSIC)) {
        const au::ModSample s = au::renderInstrument(ins);
        if (!s.loopLength) continue;
        SCOPED_TRACE(name);
        looped++;
        EXPECT_EQ(s.loopStart % size_t(ins.cycle), 0u);
        EXPECT_EQ(s.loopLength % size_t(ins.cycle), 0u);
        ASSERT_EQ(s.loopStart + s.loopLength, s.data.size());
        ASSERT_GT(s.loopStart, 0u);
        EXPECT_LE(std::abs(s.data.back() - s.data[s.loopStart - 1]), 6);
    }
    EXPECT_GE(looped, 5);
}

// --- the game's songs

// What each built module holds for good of each sample, its loop or all of a sample that plays
// once, sits on the centre line: an offset there is no sound, only lost headroom and a thump
// where a note starts or stops.
TEST(GameSongs, EverySampleIsCentred) {
    std::vector<std::string> warnings;
    int checked = 0;
    for (const au::Packed& p : au::buildSongs(std::string(GLUTTO_SOURCE_DIR) + "/assets", warnings)) {
        const Mod m = parse(p.data);
        size_t at = 1084 + size_t(m.patterns) * 1024;
        for (int i = 1; i <= 31; i++) {
            const size_t length = size_t(m.sampleWord(i, 22)) * 2, loopStart = size_t(m.sampleWord(i, 26)) * 2,
                         loopLength = size_t(m.sampleWord(i, 28)) * 2;
            ASSERT_LE(at + length, p.data.size());
            const bool looped = loopLength > 2;
            const size_t from = at + (looped ? loopStart : 0), to = at + (looped ? loopStart + loopLength : length);
            double sum = 0;
            for (size_t k = from; k < to; k++) sum += int8_t(p.data[k]);
            if (to > from) {
                EXPECT_LE(std::fabs(sum / double(to - from) / 128.0), 0.005) << p.name << ", sample " << i << (looped ? ", its loop" : "");
                checked++;
            }
            at += length;
        }
    }
    EXPECT_GT(checked, 50);
}

struct Measured {
    double seconds = 0, peak = 0, rms = 0, head = 0, tail = 0, last = 0, quietest = 1;
    bool loaded = false, ended = false;
};

double rmsOf(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; i++) sum += (s[i] / 32768.0) * (s[i] / 32768.0);
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// Rendered as the game plays it at full music volume (128), mono at a low rate to stay quick.
Measured measure(const std::vector<uint8_t>& mod) {
    au::Playback how;
    how.rate = 22050;
    how.channels = 1;
    how.volume = 128;
    const au::Rendered r = au::renderModule(mod, how);
    Measured m;
    m.loaded = r.loaded;
    m.ended = r.ended;
    const std::vector<int16_t>& s = r.samples;
    if (s.empty()) return m;
    m.seconds = double(s.size()) / how.rate;
    for (int16_t x : s) m.peak = std::max(m.peak, std::fabs(x / 32768.0));
    m.rms = rmsOf(s, 0, s.size());
    const size_t two = size_t(2 * how.rate);
    m.head = rmsOf(s, 0, std::min(two, s.size()));
    m.tail = rmsOf(s, s.size() > two ? s.size() - two : 0, s.size());
    m.last = rmsOf(s, s.size() - std::min(s.size(), size_t(how.rate / 20)), s.size());
    for (size_t i = 0; i + size_t(how.rate) <= s.size(); i += size_t(how.rate / 2)) m.quietest = std::min(m.quietest, rmsOf(s, i, i + size_t(how.rate)));
    return m;
}

double dB(double x) { return 20 * std::log10(std::max(x, 1e-9)); }

const std::map<std::string, Measured>& songs() {
    static const std::map<std::string, Measured> all = [] {
        std::map<std::string, Measured> out;
        std::vector<std::string> warnings;
        for (const au::Packed& p : au::buildSongs(std::string(GLUTTO_SOURCE_DIR) + "/assets", warnings)) out[p.name] = measure(p.data);
        for (const std::string& w : warnings) ADD_FAILURE() << w;
        return out;
    }();
    return all;
}

TEST(GameSongs, OneModulePerSong) {
    std::set<std::string> want, got;
    for (const char* n : musix) want.insert(std::string(n) + ".mod");
    for (const auto& [name, m] : songs()) got.insert(name);
    EXPECT_EQ(got, want);
}

// The songs that play for a level (and the menu's) as the score compiler makes them: their
// sections, loop and instruments, and profiles of their notes.
struct Scored {
    std::string name;
    au::Song song;
    au::NoteProfile profile;
};

const std::vector<Scored>& levelSongs() {
    static const std::vector<Scored> all = [] {
        std::vector<Scored> out;
        const au::Bank bank = au::loadBank(MUSIC);
        for (int32_t n = 0; n < MUSIC_TITLES; n++) {
            const std::string path = MUSIC + "/" + musix[size_t(n)] + ".song";
            au::Song song = au::compileSong(au::readText(path), path, bank);
            au::NoteProfile profile = au::profileOf(song);
            out.push_back({musix[size_t(n)], std::move(song), std::move(profile)});
        }
        return out;
    }();
    return all;
}

// A song carries a level when it runs two and a half minutes before it repeats, opens with an
// intro that is heard once, and goes through at least four sections of its own; the other
// songs' instruments and drum bars are not enough for it.
TEST(GameSongs, LevelSongsCarryALevelInAVoiceOfTheirOwn) {
    std::map<std::string, int> players;  // instrument: songs that play it
    for (const Scored& s : levelSongs())
        for (const std::string& ins : s.song.instruments) players[ins]++;
    for (const Scored& s : levelSongs()) {
        SCOPED_TRACE(s.name);
        EXPECT_GE(s.song.seconds, 150.0);
        EXPECT_GT(s.song.loopPosition, 0) << "no intro before the loop";
        // sections in the loop, each with a pattern that no differently named section plays
        std::map<std::string, std::set<std::string>> patterns;
        std::vector<std::string> order;
        for (int pos = 0; pos < int(s.song.module.order.size()); pos++) order.push_back(std::to_string(s.song.module.order[size_t(pos)]));
        for (size_t i = 0; i < s.song.sections.size(); i++) {
            const au::Section& sec = s.song.sections[i];
            const int end = i + 1 < s.song.sections.size() ? s.song.sections[i + 1].position : int(order.size());
            if (sec.position < s.song.loopPosition) continue;
            for (int pos = sec.position; pos < end; pos++) patterns[sec.name].insert(order[size_t(pos)]);
        }
        int distinct = 0;
        for (const auto& [name, own] : patterns) {
            bool ownPattern = false;
            for (const std::string& p : own) {
                bool elsewhere = false;
                for (const auto& [other, theirs] : patterns) elsewhere = elsewhere || (other != name && theirs.count(p));
                ownPattern = ownPattern || !elsewhere;
            }
            distinct += ownPattern;
        }
        EXPECT_GE(distinct, 4) << "sections in the loop that are not the same patterns under another name";
        int own = 0;
        for (const std::string& ins : s.song.instruments) own += players[ins] == 1;
        EXPECT_GE(own, 2) << "instruments no other song plays";
        for (const Scored& other : levelSongs()) {
            if (&other == &s) continue;
            EXPECT_LT(au::jaccard(s.profile.drumBars, other.profile.drumBars), 0.25) << "drum bars shared with " << other.name;
            EXPECT_LT(au::cosine(s.profile.melody, other.profile.melody), 0.7) << "a lead much like " << other.name << "'s";
        }
    }
}

// Two plays through the game's own player: the first ends where the score says, and the
// loop comes round without a jump in level or a silence the song has nowhere else.
TEST(GameSongs, LevelSongsLoopWithoutASeam) {
    au::Playback how;
    how.rate = 22050;
    how.channels = 1;
    how.volume = 128;
    how.plays = 2;
    for (const Scored& s : levelSongs()) {
        SCOPED_TRACE(s.name);
        const au::Rendered r = au::renderModule(s.song.mod, how);
        ASSERT_EQ(r.ends.size(), 2u);
        // a tick lasts whole frames in libmodplug, a little short of the score's time at most tempos
        EXPECT_NEAR(double(r.ends[0]) / how.rate, s.song.seconds, 0.003 * s.song.seconds + 0.05)
            << "the first play ends where the score's last row does";
        const size_t loop = size_t(s.song.loopSeconds * how.rate), seam = r.ends[0];
        // the song's own rests: the longest near-silence of the loop in the first play, short of the seam
        const double rests = au::quietRunMs(r.samples, how.channels, how.rate, loop, seam - size_t(how.rate));
        const au::Seam joint = au::seamAt(r.samples, how.channels, how.rate, seam);
        EXPECT_LE(joint.gapMs, std::max(5.0, rests)) << "a silence at the seam";
        EXPECT_LT(std::fabs(joint.jumpDb), 3.0) << "the level jumps where the end meets the loop";
        double quietest = 0;
        for (size_t f = loop; f + size_t(how.rate) <= seam; f += size_t(how.rate / 2))
            quietest = std::min(quietest, dB(au::levelOf(r.samples, 1, how.rate, f, f + size_t(how.rate)).rms));
        EXPECT_GT(quietest, -40.0) << "a second of near silence in the loop";
    }
}

TEST(GameSongs, JinglesAreShortAndEndQuietly) {
    for (const std::string& n : {std::string("x.levelcomplete"), std::string("y.jingle")}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(songs().count(n + ".mod"));
        const Measured& m = songs().at(n + ".mod");
        ASSERT_TRUE(m.loaded);
        EXPECT_TRUE(m.ended);
        EXPECT_GE(m.seconds, 2.0);
        EXPECT_LE(m.seconds, 6.0);
        EXPECT_LT(dB(m.last), -50.0) << "the last notes are cut off instead of fading";
    }
}

TEST(GameSongs, LevelsMatchAndNeverClip) {
    double loudest = -100, softest = 0;
    for (const auto& [name, m] : songs()) {
        SCOPED_TRACE(name);
        EXPECT_LT(dB(m.peak), -1.0);
        EXPECT_GT(dB(m.peak), -20.0);
        loudest = std::max(loudest, dB(m.rms));
        softest = std::min(softest, dB(m.rms));
    }
    EXPECT_LT(loudest - softest, 2.0) << "songs within 2 dB of each other";
}

// Every module the data compiler makes is a ProTracker file by its header: the song's length,
// 0x7F in the restart byte and the "M.K." tag. With another restart byte, players take it for an
// older tracker's file that knows no tempo command, and play the song at 125.
TEST(GameSongs, TempoSetOnlyOnTheSongsFirstRowOfAProTrackerModule) {
    std::vector<std::string> warnings;
    for (const au::Packed& p : au::buildSongs(std::string(GLUTTO_SOURCE_DIR) + "/assets", warnings)) {
        SCOPED_TRACE(p.name);
        const Mod m = parse(p.data);
        ASSERT_FALSE(m.order.empty());
        EXPECT_EQ(p.data[951], 0x7F);
        for (const auto& [pattern, row] : speedCommands(m)) {
            EXPECT_EQ(pattern, m.order[0]);
            EXPECT_EQ(row, 0);
        }
        EXPECT_EQ(std::count(m.order.begin(), m.order.end(), m.order[0]), 1) << "the opening pattern comes back and resets the tempo";
    }
}

}  // namespace
