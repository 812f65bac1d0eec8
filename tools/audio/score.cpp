/*
 * Compiles a song score into a ProTracker module. parseScore reads the statements into a Score,
 * taking instrument blocks through parseInstrument and pattern bodies up to the next statement
 * word. compileSong then builds a pattern for each order position by running Compiler::part on all
 * four channels; part expands $line references, turns notes or drum steps into cells and numbers
 * instruments as samples in order of first use. Song-wide commands (speed, tempo, jump, break)
 * then go into free effect cells, the used instruments are rendered, and the module bytes, timing,
 * sections and warnings are returned in the Song.
 */
#include "score.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "params.h"

namespace au {

namespace {

// Words that begin a top-level statement. They end an instrument block or a pattern body, which is
// why a channel may not take one of them as its name.
const std::set<std::string> kStatements = {"title", "tempo", "speed", "gain", "key", "bar", "channel",
                                           "kit", "instrument", "line", "pattern", "order", "loopfrom"};
// Pitch-class names for messages, spelled with sharps only.
const char* const kNoteNames[12] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};

struct Tok {
    std::string text;
    Line at;  // for messages; holds the words of the line, which is cheap for scores
};

struct Key {
    std::string name = "chromatic";
    std::array<bool, 12> allowed{};
    // The double modulo maps negative notes too: -1 gives pitch class 11.
    bool contains(int note) const { return allowed[size_t(((note % 12) + 12) % 12)]; }
};

// The octave is note / 12 - 1, so 60 prints as c4 and 61 as c#4.
std::string noteName(int note) { return std::string(kNoteNames[((note % 12) + 12) % 12]) + std::to_string(note / 12 - 1); }

// "c", "f#", "bb" -> pitch class, or -1.
int pitchClass(const std::string& s) {
    // Pitch classes of the letters a to g, with c as 0.
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // a..g
    if (s.empty() || s[0] < 'a' || s[0] > 'g') return -1;
    int pc = base[s[0] - 'a'];
    if (s.size() == 1) return pc;
    // Accidentals wrap within the octave: "bb" gives 10, "b#" gives 0, "cb" gives 11. Only
    // lowercase letters are names.
    if (s.size() == 2 && s[1] == '#') return (pc + 1) % 12;
    if (s.size() == 2 && s[1] == 'b') return (pc + 11) % 12;
    return -1;
}

Key parseKey(const Line& line, size_t word) {
    // Either the single word "chromatic", which allows every pitch class, or exactly a tonic and a
    // mode from the given word on.
    if (line.words.size() == word + 1 && line.words[word] == "chromatic") {
        Key k;
        k.allowed.fill(true);
        return k;
    }
    if (line.words.size() != word + 2) fail(line, "a key is a note and a mode, as in \"key a minor\"");
    const int tonic = pitchClass(line.words[word]);
    if (tonic < 0) fail(line, "\"" + line.words[word] + "\" is not a note name (c, f#, bb...)");
    // The semitone steps above the tonic that each mode allows.
    static const std::map<std::string, std::vector<int>> modes = {
        {"major", {0, 2, 4, 5, 7, 9, 11}},
        {"minor", {0, 2, 3, 5, 7, 8, 9, 10, 11}},  // natural, with the raised sixth and seventh
        {"dorian", {0, 2, 3, 5, 7, 9, 10}},
        {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
        {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
        {"lydian", {0, 2, 4, 6, 7, 9, 11}},
    };
    auto m = modes.find(line.words[word + 1]);
    if (m == modes.end()) fail(line, "unknown mode \"" + line.words[word + 1] + "\" (major, minor, dorian, mixolydian, phrygian, lydian)");
    Key k;
    k.name = line.words[word] + " " + m->first;
    // For "a minor" the tonic 9 plus the steps allows a, b, c, d, e, f, f#, g and g#.
    for (int step : m->second) k.allowed[size_t((tonic + step) % 12)] = true;
    return k;
}

struct Channel {
    std::string name, instrument;
    bool kit = false;
};

struct KitEntry {
    std::string instrument;
    // -1 means the entry gave no volume or no delay; the kit parser lets an entry give at most one
    // of them.
    int volume = -1;
    int delay = -1;  // ticks
};

struct Pattern {
    std::string name;
    Line at;
    // A pattern may be shorter than kRows; compileSong ends it early with a break.
    int rows = kRows;
    std::optional<Key> key;
    // Token lists by channel index, from the words after the channel's name on the pattern's
    // lines.
    std::map<size_t, std::vector<Tok>> parts;  // by channel
};

struct Score {
    std::string file;
    std::string title;
    // Used when the score has no tempo or speed statement: 125 and 6 give 0.12 s a row.
    int tempo = 125, speed = 6;
    double gain = 0;
    Key key;
    // Rows per bar; a bar line in a part must fall on a multiple of it.
    int bar = 16;
    std::vector<Channel> channels;
    // Kit entries by the letter a drum step uses.
    std::map<char, KitEntry> kit;
    Bank instruments;
    // Token sequences for $NAME references; line statements that share a name append to it.
    std::map<std::string, std::vector<Tok>> lines;
    std::map<std::string, Pattern> patterns;
    // Pattern names by position, each keeping its line for messages.
    std::vector<Tok> order;
    std::vector<std::pair<std::string, size_t>> sections;  // name, first position
    std::optional<Tok> loop;                               // the section named by "loop"
};

// Turns the words from index from on into tokens, with each bar line as a token of its own.
std::vector<Tok> tokens(const Line& line, size_t from) {
    std::vector<Tok> out;
    for (size_t i = from; i < line.words.size(); i++) {
        // a bar line may touch its neighbours ("k...|s...")
        std::string w = line.words[i];
        size_t p = 0;
        // Cuts at each '|' in turn: "k...|s..." yields "k...", "|", "s...", and "||" yields two
        // bar tokens because empty pieces are skipped. A trailing '|' leaves p at the word's end;
        // that empty piece is skipped and the loop stops.
        while (p <= w.size()) {
            const size_t bar = w.find('|', p);
            const std::string piece = w.substr(p, bar == std::string::npos ? std::string::npos : bar - p);
            if (!piece.empty()) out.push_back({piece, line});
            if (bar == std::string::npos) break;
            out.push_back({"|", line});
            p = bar + 1;
        }
    }
    return out;
}

size_t channelIndex(const Score& s, const std::string& name) {
    for (size_t i = 0; i < s.channels.size(); i++)
        if (s.channels[i].name == name) return i;
    // SIZE_MAX marks a name that is not a channel.
    return SIZE_MAX;
}

// Reads every statement in one pass; only instrument and pattern take several lines, and every
// other statement moves i on by one. Checks that need the whole score run after the loop.
Score parseScore(const std::string& text, const std::string& file, const Bank& bank) {
    Score s;
    s.file = file;
    // The score starts from the bank, so an instrument block here replaces a bank instrument of
    // the same name.
    s.instruments = bank;
    std::set<std::string> ownInstruments;
    const std::vector<Line> lines = splitLines(text, file);
    // A line whose first word is a statement ends the block or pattern body above it.
    auto isStatement = [](const Line& l) { return kStatements.count(l.words[0]) > 0; };
    bool tempoSet = false, speedSet = false;
    for (size_t i = 0; i < lines.size();) {
        const Line& line = lines[i];
        const std::string& what = line.words[0];
        if (what == "instrument") {
            Instrument ins;
            // parseInstrument returns the index of the next statement line, where the loop goes
            // on.
            const size_t next = parseInstrument(lines, i, ins, isStatement);
            // A name may come once from the bank and once from the score, but not twice from the
            // score.
            if (ownInstruments.count(ins.name)) fail(line, "instrument " + ins.name + " is defined twice");
            ownInstruments.insert(ins.name);
            s.instruments[ins.name] = ins;
            i = next;
            continue;
        }
        if (what == "pattern") {
            if (line.words.size() < 2) fail(line, "a pattern needs a name");
            Pattern p;
            p.name = line.words[1];
            p.at = line;
            if (s.patterns.count(p.name)) fail(line, "pattern " + p.name + " is defined twice");
            std::set<size_t> given;
            // Options are read left to right and a later one overrides: "rows 32 like A" ends with
            // A's rows, "like A rows 32" with 32.
            for (size_t w = 2; w < line.words.size();) {
                const std::string& opt = line.words[w];
                // The source pattern must already be stored, so it has to be defined higher up in
                // the score.
                if (opt == "like" && w + 1 < line.words.size()) {
                    auto src = s.patterns.find(line.words[w + 1]);
                    if (src == s.patterns.end()) fail(line, "pattern " + line.words[w + 1] + " is not defined above");
                    p.parts = src->second.parts;
                    p.rows = src->second.rows;
                    p.key = src->second.key;
                    w += 2;
                } else if (opt == "rows" && w + 1 < line.words.size()) {
                    p.rows = integer(line, w + 1, 1, kRows);
                    w += 2;
                } else if (opt == "key" && w + 2 < line.words.size()) {
                    // The option's two words are rebuilt into a key line, so parseKey reads them
                    // as it reads the song's key.
                    Line k{line.file, line.number, {"key", line.words[w + 1], line.words[w + 2]}};
                    p.key = parseKey(k, 1);
                    w += 3;
                } else {
                    fail(line, "unexpected \"" + opt + "\" after the pattern name (like OTHER, rows N, key NOTE MODE)");
                }
            }
            // Body lines run up to the next statement; each starts with a channel name followed by
            // its tokens.
            for (i++; i < lines.size() && !isStatement(lines[i]); i++) {
                const Line& l = lines[i];
                const size_t ch = channelIndex(s, l.words[0]);
                if (ch == SIZE_MAX) fail(l, "\"" + l.words[0] + "\" is not a channel of this song");
                std::vector<Tok>& part = p.parts[ch];
                // The first line for a channel in this pattern drops any part copied by like, and
                // further lines for it append. "like A" with a line for one channel replaces only
                // that channel's part.
                if (!given.count(ch)) part.clear();
                given.insert(ch);
                const std::vector<Tok> more = tokens(l, 1);
                part.insert(part.end(), more.begin(), more.end());
            }
            // Stored once its body is read, so a later "like" can copy it.
            s.patterns[p.name] = p;
            continue;
        }
        // Every remaining statement fits on one line.
        i++;
        if (what == "title") {
            std::string t;
            for (size_t w = 1; w < line.words.size(); w++) t += (w > 1 ? " " : "") + line.words[w];
            // Twenty characters fill the module's title field.
            if (t.size() > 20) fail(line, "a module title has at most 20 characters");
            s.title = t;
        } else if (what == "tempo") {
            wordCount(line, 1, 1);
            if (tempoSet) fail(line, "the tempo is set once, for the whole song");
            // 32..255 is the tempo range of the speed command; a value below 32 would set the
            // speed instead.
            s.tempo = integer(line, 1, 32, 255);
            tempoSet = true;
        } else if (what == "speed") {
            wordCount(line, 1, 1);
            if (speedSet) fail(line, "the speed is set once, for the whole song");
            // 1..31, the speed range of that same command.
            s.speed = integer(line, 1, 1, 31);
            speedSet = true;
        } else if (what == "gain") {
            wordCount(line, 1, 1);
            // Decibels; compileSong turns it into the scale applied to every volume.
            s.gain = number(line, 1, -24, 12);
        } else if (what == "key") {
            // A later key statement replaces an earlier one. Checking waits for compileSong, so
            // patterns without their own key follow the last one read.
            s.key = parseKey(line, 1);
        } else if (what == "bar") {
            wordCount(line, 1, 1);
            s.bar = integer(line, 1, 1, kRows);
        } else if (what == "channel") {
            wordCount(line, 2, 2);
            if (s.channels.size() == kChannels) fail(line, "a module has four channels");
            if (kStatements.count(line.words[1])) fail(line, "\"" + line.words[1] + "\" is a statement; choose another channel name");
            if (channelIndex(s, line.words[1]) != SIZE_MAX) fail(line, "channel " + line.words[1] + " is declared twice");
            // The instrument word "kit" makes a drum channel, which plays kit letters instead of
            // notes.
            s.channels.push_back({line.words[1], line.words[2], line.words[2] == "kit"});
        } else if (what == "kit") {
            // Each entry is LETTER=INSTRUMENT, optionally with :VOLUME (0..64) or >TICKS (1..15).
            wordCount(line, 1, 31);
            for (size_t w = 1; w < line.words.size(); w++) {
                const std::string& e = line.words[w];
                if (e.size() < 3 || e[1] != '=' || !std::isalpha(uint8_t(e[0])))
                    fail(line, "a kit entry is LETTER=INSTRUMENT, LETTER=INSTRUMENT:VOLUME or LETTER=INSTRUMENT>TICKS, not \"" + e + "\"");
                KitEntry k;
                k.instrument = e.substr(2);
                // Suffixes are split off the end, ">" first and ":" second, each checked by
                // integer through a rebuilt one-value line. "s=snare:40" gives instrument snare at
                // volume 40.
                const size_t late = k.instrument.find('>');
                if (late != std::string::npos) {
                    Line v{line.file, line.number, {"kit delay", k.instrument.substr(late + 1)}};
                    k.delay = integer(v, 1, 1, 15);
                    k.instrument.erase(late);
                }
                const size_t colon = k.instrument.find(':');
                if (colon != std::string::npos) {
                    Line v{line.file, line.number, {"kit volume", k.instrument.substr(colon + 1)}};
                    k.volume = integer(v, 1, 0, 64);
                    k.instrument.erase(colon);
                }
                if (k.volume >= 0 && k.delay >= 0) fail(line, "a kit entry takes a volume or a delay, not both");
                // A later entry for the same letter replaces the earlier one. Whether the
                // instrument exists is checked only where a step uses it.
                s.kit[e[0]] = k;
            }
        } else if (what == "line") {
            if (line.words.size() < 2) fail(line, "a line needs a name");
            // Tokens after the name append to the named line, so one line can span several
            // statements.
            std::vector<Tok>& l = s.lines[line.words[1]];
            const std::vector<Tok> more = tokens(line, 2);
            l.insert(l.end(), more.begin(), more.end());
        } else if (what == "order") {
            for (size_t w = 1; w < line.words.size(); w++) {
                const std::string& word = line.words[w];
                // A word ending in ':' names a section that starts at the next position: "intro: a
                // b main: c" puts intro at 0 and main at 2.
                if (word.size() > 1 && word.back() == ':') {
                    const std::string name = word.substr(0, word.size() - 1);
                    // Two labels in a row would leave the first section without a position.
                    if (!s.sections.empty() && s.sections.back().second == s.order.size())
                        fail(line, "section " + s.sections.back().first + " has no pattern before " + name + " starts");
                    s.sections.push_back({name, s.order.size()});
                } else {
                    // Pattern names are looked up later, in compileSong.
                    s.order.push_back({word, line});
                }
            }
        } else if (what == "loopfrom") {
            wordCount(line, 1, 1);
            if (s.loop) fail(line, "the loop is set once, for the whole song");
            // Whether the named section exists is checked after every order line is read.
            s.loop = Tok{line.words[1], line};
        } else {
            fail(line, "unknown statement \"" + what + "\"");
        }
    }
    // Whole-score checks are reported at the last line, since no single line is at fault.
    if (lines.empty()) throw std::runtime_error(file + ":1: the score is empty");
    const Line& last = lines.back();
    if (s.channels.size() != kChannels) fail(last, "a song declares four channels, this one " + std::to_string(s.channels.size()));
    if (s.order.empty()) fail(last, "the song has no order line");
    if (!s.sections.empty() && s.sections.back().second == s.order.size())
        fail(last, "section " + s.sections.back().first + " has no pattern");
    // The loop must name a section label from the order.
    if (s.loop && std::none_of(s.sections.begin(), s.sections.end(), [&](const auto& x) { return x.first == s.loop->text; }))
        fail(s.loop->at, "no section named " + s.loop->text + " in the order (name one with \"" + s.loop->text + ":\")");
    return s;
}

// --- parts into rows

struct Note {
    // Play writes a note; Rest writes a fast volume slide down; Cut sets the volume to 0; Hold
    // writes no new note, so the channel goes on sounding.
    enum Kind { Play, Rest, Cut, Hold } kind = Play;
    int note = 0;
    bool outOfKey = false;
    // A length of -1 keeps the length of the channel's previous note; the other fields use -1 for
    // "not given".
    int length = -1;
    int volume = -1, arp = -1, vibrato = -1, delay = -1;
};

bool digits(const std::string& s) { return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(uint8_t(c)); }); }

// Splits a "*N" repeat off a token.
int repeatOf(std::string& text, const Tok& t) {
    // The count follows the last '*' and must be 1 to 999 in digits; text is cut back to what came
    // before, so "c4:2*3" plays c4:2 three times.
    const size_t star = text.rfind('*');
    if (star == std::string::npos) return 1;
    const std::string n = text.substr(star + 1);
    if (!digits(n) || n.size() > 3 || std::stoi(n) < 1) fail(t.at, "\"" + t.text + "\": a repeat is *N with N from 1");
    text.erase(star);
    return std::stoi(n);
}

// Reads a note, rest, cut or hold from text, whose repeat is already removed, and then its
// modifiers. t supplies the original text and position for messages.
Note parseNote(const std::string& text, const Tok& t) {
    Note n;
    size_t p = 0;
    auto bad = [&](const std::string& why) { fail(t.at, "\"" + t.text + "\": " + why); };
    // Only the first character is lowercased. Modifier letters must be written as shown, while hex
    // digits may be either case.
    const char c = text.empty() ? 0 : char(std::tolower(uint8_t(text[0])));
    if (c == 'r' || c == 'x' || c == '-') {
        n.kind = c == 'r' ? Note::Rest : c == 'x' ? Note::Cut : Note::Hold;
        p = 1;
    } else if (c >= 'a' && c <= 'g') {
        std::string name(1, c);
        p = 1;
        // An accidental counts only when a digit follows it, so "b4" is b in octave 4 while "bb4"
        // is b flat.
        if (p + 1 < text.size() && (text[p] == '#' || text[p] == 'b') && std::isdigit(uint8_t(text[p + 1]))) name += text[p++];
        if (p >= text.size() || !std::isdigit(uint8_t(text[p]))) bad("a note is a name and an octave, as in c4, f#3 or bb2");
        const int octave = text[p++] - '0';
        // c4 is 60, and "f#3" gives (3 + 1) * 12 + 6 = 54. The octave is one digit.
        n.note = (octave + 1) * 12 + pitchClass(name);
        if (p < text.size() && text[p] == '!') {
            n.outOfKey = true;
            p++;
        }
    } else {
        bad("not a note, rest (r), cut (x), hold (-), instrument (@NAME), line ($NAME) or bar (|)");
    }
    // Reads one to three digits at p, checks them against lo..hi and moves p past them.
    auto readInt = [&](int lo, int hi, const char* what) {
        size_t q = p;
        while (q < text.size() && std::isdigit(uint8_t(text[q]))) q++;
        if (q == p || q - p > 3) bad(std::string("expected ") + what);
        const int v = std::stoi(text.substr(p, q - p));
        if (v < lo || v > hi) bad(std::string(what) + " must be " + std::to_string(lo) + " to " + std::to_string(hi));
        p = q;
        return v;
    };
    // The value of the hex digit at index at, or -1 for another character or past the end.
    auto hex = [&](size_t at) {
        const char h = at < text.size() ? char(std::tolower(uint8_t(text[at]))) : 0;
        if (h >= '0' && h <= '9') return h - '0';
        if (h >= 'a' && h <= 'f') return h - 'a' + 10;
        return -1;
    };
    // Modifiers may come in any order: ":N" length in rows, "vN" volume, ">N" delay in ticks,
    // "{XY}" arpeggio, "~" or "~XY" vibrato. A repeated modifier overrides the earlier one.
    while (p < text.size()) {
        const char m = text[p++];
        if (m == ':') {
            n.length = readInt(1, kRows, "a length in rows");
        } else if (m == 'v') {
            n.volume = readInt(0, 64, "a volume");
        } else if (m == '>') {
            n.delay = readInt(1, 15, "a delay in ticks");
        } else if (m == '{') {
            const int a = hex(p), b = hex(p + 1);
            // Needs two hex digits and a closing brace straight after them: "{47}" gives 0x47.
            if (a < 0 || b < 0 || p + 2 >= text.size() || text[p + 2] != '}') bad("an arpeggio is two hex digits in braces, as in {47}");
            n.arp = a * 16 + b;
            p += 3;
        } else if (m == '~') {
            // A bare "~" uses the parameter 0x46. Two hex digits right after it replace that;
            // anything else is read as the next modifier.
            n.vibrato = 0x46;
            if (hex(p) >= 0 && hex(p + 1) >= 0) {
                n.vibrato = hex(p) * 16 + hex(p + 1);
                p += 2;
            }
        } else {
            bad(std::string("unexpected '") + m + "'");
        }
    }
    // Rests, cuts and holds may take a length, but no other modifier.
    if (n.kind != Note::Play && (n.volume >= 0 || n.arp >= 0 || n.vibrato >= 0 || n.delay >= 0 || n.outOfKey))
        bad("only a note takes modifiers");
    // Arpeggio and vibrato both use the effect column of the following rows, and volume and delay
    // both use the first row's, so each pair allows only one.
    if (n.arp >= 0 && n.vibrato >= 0) bad("a note takes an arpeggio or a vibrato, not both");
    if (n.volume >= 0 && n.delay >= 0) bad("a note takes a volume or a delay, not both");
    return n;
}

struct Flat {
    Tok tok;
    // Semitones added by the $line references the token came through.
    int transpose = 0;
};

// Flattens a token list. Each "$NAME[+N|-N][*N]" is replaced by the named line's tokens, shifted
// and repeated; other tokens pass through with the current transposition.
void expand(const Score& s, const std::vector<Tok>& in, int transpose, int depth, std::vector<Flat>& out) {
    for (const Tok& t : in) {
        if (t.text.empty() || t.text[0] != '$') {
            out.push_back({t, transpose});
            continue;
        }
        std::string text = t.text.substr(1);
        // The repeat comes off first, so "$riff+12*2" plays riff twice, twelve semitones up.
        const int times = repeatOf(text, t);
        int shift = 0;
        const size_t sign = text.find_first_of("+-");
        if (sign != std::string::npos) {
            const std::string n = text.substr(sign + 1);
            if (!digits(n) || n.size() > 2) fail(t.at, "\"" + t.text + "\": a transposition is +N or -N semitones");
            // Up to two digits. Shifts add up through nested lines: $a+5 inside a line reached
            // through $b-12 sounds 7 semitones down.
            shift = std::stoi(n) * (text[sign] == '-' ? -1 : 1);
            text.erase(sign);
        }
        auto l = s.lines.find(text);
        if (l == s.lines.end()) fail(t.at, "no line named " + text);
        // Nesting deeper than 8 is taken as a line that plays itself. The name is looked up first,
        // so an unknown name is reported as missing.
        if (depth > 8) fail(t.at, "line " + text + " plays itself");
        for (int k = 0; k < times; k++) {
            expand(s, l->second, transpose + shift, depth + 1, out);
            // each token takes at least a row or marks a bar, so more cannot fit a pattern
            if (out.size() > size_t(8 * kRows)) fail(t.at, "\"" + t.text + "\" plays more than a pattern can hold");
        }
    }
}

// Turns pattern parts into cells, sharing one sample numbering across every pattern of the song.
struct Compiler {
    const Score& s;
    double volumeScale;
    std::vector<std::string> sampleOrder;  // instrument names by sample number - 1

    // Sample numbers go to instruments in order of first use, so the first instrument played is
    // sample 1. Each name is added once, and a 32nd distinct name fails.
    int sampleOf(const std::string& name, const Line& at) {
        if (!s.instruments.count(name)) fail(at, "no instrument named " + name);
        auto it = std::find(sampleOrder.begin(), sampleOrder.end(), name);
        if (it != sampleOrder.end()) return int(it - sampleOrder.begin()) + 1;
        if (sampleOrder.size() == 31) fail(at, "a module holds at most 31 instruments");
        sampleOrder.push_back(name);
        return int(sampleOrder.size());
    }
    // Scales a 0..64 volume by the gain factor, then rounds and clamps it: with a scale of 1.5, 48
    // becomes 72 and is held at 64.
    int volume(int v) const { return std::clamp(int(std::lround(v * volumeScale)), 0, 64); }

    // Fills channel ch of out from the pattern's part. Every channel needs a non-empty part that
    // fills exactly p.rows rows.
    void part(const Pattern& p, size_t ch, ModPattern& out) {
        const Channel& c = s.channels[ch];
        auto given = p.parts.find(ch);
        if (given == p.parts.end() || given->second.empty())
            fail(p.at, "pattern " + p.name + " has no part for " + c.name + " (write rests for silence)");
        std::vector<Flat> flat;
        expand(s, given->second, 0, 0, flat);
        // A pattern's own key overrides the song's.
        const Key& key = p.key ? *p.key : s.key;
        int row = 0;
        // Messages name the current row; the token passed in is not used.
        auto where = [&](const Flat&) { return "pattern " + p.name + ", " + c.name + ", row " + std::to_string(row) + ": "; };
        auto barCheck = [&](const Flat& f) {
            // With 16-row bars, bar lines pass at rows 0, 16, 32 and 48 and at the end of a 64-row
            // pattern.
            if (row % s.bar) fail(f.tok.at, where(f) + "a bar line in the middle of a bar (bars are " + std::to_string(s.bar) + " rows)");
        };
        // A kit part is strings of steps, one character a row. A kit letter strikes that drum, '.'
        // leaves the row empty and '_' fades the channel; '|' checks the bar and takes no row.
        // "k.s.*4" fills 16 rows.
        if (c.kit) {
            for (const Flat& f : flat) {
                std::string text = f.tok.text;
                const int times = repeatOf(text, f.tok);
                for (int k = 0; k < times; k++) {
                    for (char step : text) {
                        if (step == '|') {
                            barCheck(f);
                            continue;
                        }
                        if (row >= p.rows) fail(f.tok.at, where(f) + "the drums run past the end of the pattern (" + std::to_string(p.rows) + " rows)");
                        if (step == '_') {
                            // The same fade a rest writes in a melodic part.
                            out.rows[size_t(row)][ch].effect = FX_VOLSLIDE;
                            out.rows[size_t(row)][ch].param = 0x0F;
                        } else if (step != '.') {
                            auto e = s.kit.find(step);
                            if (e == s.kit.end()) fail(f.tok.at, where(f) + "'" + std::string(1, step) + "' is not in the kit");
                            // For an unknown name ins is an empty Instrument, but sampleOf on the
                            // next line fails on that name before the drum check reads it.
                            const Instrument& ins = s.instruments.count(e->second.instrument) ? s.instruments.at(e->second.instrument) : Instrument{};
                            ModCell& cell = out.rows[size_t(row)][ch];
                            cell.sample = sampleOf(e->second.instrument, f.tok.at);
                            if (!ins.drum) fail(f.tok.at, where(f) + e->second.instrument + " is not a drum");
                            // Every drum plays at the one fixed period, whatever its letter or
                            // row.
                            cell.period = kDrumPeriod;
                            // A kit volume is scaled like a note volume; a delay becomes the EDx
                            // command, so ">3" writes 0xD3.
                            if (e->second.volume >= 0) {
                                cell.effect = FX_VOLUME;
                                cell.param = volume(e->second.volume);
                            } else if (e->second.delay >= 0) {
                                cell.effect = FX_EXTENDED;
                                cell.param = 0xD0 | e->second.delay;
                            }
                        }
                        row++;
                    }
                }
            }
        } else {
            // State kept from token to token: the current instrument, the note length and the
            // effect a note carries over its held rows.
            std::string instrument = c.instrument;
            // A note lasts four rows until a ":N" changes it, and the new length stays for later
            // notes: "c4:2 d4 e4:8" plays 2, 2 and 8 rows.
            int length = 4;
            int carry = -1, carryEffect = 0;  // the effect a held note keeps up
            for (const Flat& f : flat) {
                const std::string& t = f.tok.text;
                if (t == "|") {
                    barCheck(f);
                    continue;
                }
                // @NAME switches the instrument for the rest of this part; drums are refused here.
                if (t[0] == '@') {
                    instrument = t.substr(1);
                    if (!s.instruments.count(instrument)) fail(f.tok.at, "no instrument named " + instrument);
                    if (s.instruments.at(instrument).drum) fail(f.tok.at, instrument + " is a drum: play it from a kit channel");
                    continue;
                }
                std::string text = t;
                const int times = repeatOf(text, f.tok);
                const Note n = parseNote(text, f.tok);
                if (n.length > 0) length = n.length;
                for (int k = 0; k < times; k++) {
                    // Each repeat takes length rows and must end inside the pattern.
                    if (row + length > p.rows)
                        fail(f.tok.at, where(f) + "\"" + t + "\" runs past the end of the pattern (" + std::to_string(p.rows) + " rows)");
                    ModCell& first = out.rows[size_t(row)][ch];
                    if (n.kind == Note::Rest) {
                        first.effect = FX_VOLSLIDE;
                        first.param = 0x0F;
                        // Rests and cuts drop the carried effect, so a hold after them carries no
                        // arpeggio or vibrato.
                        carry = -1;
                    } else if (n.kind == Note::Cut) {
                        first.effect = FX_VOLUME;
                        first.param = 0;
                        carry = -1;
                    } else if (n.kind == Note::Play) {
                        const int note = n.note + f.transpose;
                        const Instrument& ins = s.instruments.at(instrument);
                        // The index into kPeriods counts from the instrument's lowest note. If
                        // lowestNote() is 48, c4 (60) gives index 12 and period 428; the 36
                        // periods span three octaves.
                        const int index = note - ins.lowestNote();
                        if (index < 0 || index >= int(kPeriods.size()))
                            fail(f.tok.at, where(f) + noteName(note) + " is out of range for " + instrument + " (" +
                                               noteName(ins.lowestNote()) + " to " + noteName(ins.lowestNote() + 35) + ")");
                        // Unless the note is marked with '!', it is checked against the key, and
                        // so are both offset tones of an arpeggio.
                        if (!n.outOfKey) {
                            std::vector<int> tones = {note};
                            if (n.arp >= 0) tones = {note, note + (n.arp >> 4), note + (n.arp & 15)};
                            for (int tone : tones)
                                if (!key.contains(tone))
                                    fail(f.tok.at, where(f) + noteName(tone) + " is not in " + key.name + " (mark a deliberate one with !)");
                        }
                        first.period = kPeriods[size_t(index)];
                        first.sample = sampleOf(instrument, f.tok.at);
                        // The first row holds one effect: a volume comes before a delay and a
                        // delay before an arpeggio. Vibrato never goes on the first row.
                        if (n.volume >= 0) {
                            first.effect = FX_VOLUME;
                            first.param = volume(n.volume);
                        } else if (n.delay >= 0) {
                            first.effect = FX_EXTENDED;
                            first.param = 0xD0 | n.delay;
                        } else if (n.arp >= 0) {
                            first.effect = FX_ARPEGGIO;
                            first.param = n.arp;
                        }
                        // A note without arpeggio or vibrato sets carry to -1, which ends anything
                        // an earlier note carried.
                        carry = n.arp >= 0 ? n.arp : n.vibrato;
                        carryEffect = n.arp >= 0 ? FX_ARPEGGIO : FX_VIBRATO;
                    }
                    // Held rows take the carried effect from their first row on. A new note starts
                    // it on the row after its own, because its first row holds the note's own
                    // effect. A 4-row note with "~" gets vibrato on its rows 1 to 3.
                    const int from = n.kind == Note::Hold ? row : row + 1;
                    if (carry >= 0 && n.kind != Note::Rest && n.kind != Note::Cut)
                        for (int r = from; r < row + length; r++) {
                            out.rows[size_t(r)][ch].effect = carryEffect;
                            out.rows[size_t(r)][ch].param = carry;
                        }
                    row += length;
                }
            }
        }
        // Every part must end exactly at the pattern's last row; a longer part has already failed
        // above, and a shorter one fails here.
        if (row != p.rows)
            fail(flat.empty() ? p.at : flat.back().tok.at, "pattern " + p.name + ": " + c.name + " fills " + std::to_string(row) +
                                                                   " rows of " + std::to_string(p.rows));
    }

    // Puts a song-wide command (speed, tempo, break) into a channel with no effect on that row.
    static void place(ModPattern& pat, int row, int effect, int param, const Line& at, const std::string& what) {
        // Tries channels from the last to the first, so song-wide commands settle in the rightmost
        // free channel.
        for (int ch = kChannels - 1; ch >= 0; ch--) {
            ModCell& c = pat.rows[size_t(row)][size_t(ch)];
            if (c.freeForEffect()) {
                c.effect = effect;
                c.param = param;
                return;
            }
        }
        fail(at, "row " + std::to_string(row) + " has no channel free of effects for the " + what);
    }
};

}  // namespace

// Parses the score and compiles one module pattern per order position, sharing a pattern where
// that is allowed. It then renders the used instruments, writes the module bytes and works out
// timing from speed and tempo.
Song compileSong(const std::string& text, const std::string& file, const Bank& bank) {
    const Score s = parseScore(text, file, bank);
    // Melodic channels' instruments are checked before compiling; kit instruments are checked when
    // their steps are played.
    for (const Channel& c : s.channels)
        if (!c.kit && !s.instruments.count(c.instrument)) fail(s.order.front().at, "channel " + c.name + ": no instrument named " + c.instrument);
    Compiler comp{s, fromDB(s.gain), {}};
    // The order position where the loop section starts. It stays 0 when there is no loop, and then
    // no jump is written.
    size_t loopPosition = 0;
    if (s.loop)
        for (const auto& [name, first] : s.sections)
            if (name == s.loop->text) loopPosition = first;

    // Patterns are numbered as the order first plays them; the opening position gets a copy of
    // its own when its pattern comes back, so the speed and tempo are set exactly once, and so
    // does the last one when the song jumps back from there.
    Module m;
    m.title = s.title;
    std::map<std::string, int> compiled;  // patterns after the opening position, by name
    const size_t lastPos = s.order.size() - 1;
    // With order "intro main: a b a" and loopfrom main, the patterns are intro, a, b and a second
    // copy of a holding the jump, and the order is 0 1 2 3. Without the loop, the last a reuses
    // pattern 1 and the order is 0 1 2 1.
    for (size_t pos = 0; pos < s.order.size(); pos++) {
        const Tok& t = s.order[pos];
        auto p = s.patterns.find(t.text);
        if (p == s.patterns.end()) fail(t.at, "no pattern named " + t.text);
        // Only the last position jumps, and only when the loop starts after the first position.
        const bool jumps = pos == lastPos && loopPosition > 0;
        if (pos > 0 && !jumps && compiled.count(t.text)) {
            m.order.push_back(compiled[t.text]);
            continue;
        }
        ModPattern pat;
        // All four parts are written into a fresh pattern before the song-wide commands, so those
        // commands can only take cells the parts left free.
        for (size_t ch = 0; ch < kChannels; ch++) comp.part(p->second, ch, pat);
        // libmodplug, told not to loop, passes over a jump back and everything else on its row,
        // a break too: only the end of a whole pattern ends the song where the jump is
        if (jumps && p->second.rows < kRows)
            fail(s.loop->at, "the song jumps back from its last pattern, " + p->second.name + ", which must have all " + std::to_string(kRows) + " rows");
        // The jump goes on the last row. A short pattern that does not jump gets a break on its
        // last row instead, so the next position starts there.
        if (jumps) Compiler::place(pat, kRows - 1, FX_JUMP, int(loopPosition), s.loop->at, "jump back to the loop");
        else if (p->second.rows < kRows) Compiler::place(pat, p->second.rows - 1, FX_BREAK, 0, p->second.at, "break that ends this short pattern");
        // Speed and tempo use the same command, with speed below 32 and tempo from 32 up, so row 0
        // needs two free channels.
        if (pos == 0) {
            Compiler::place(pat, 0, FX_SPEED, s.speed, p->second.at, "speed (the song's first row)");
            Compiler::place(pat, 0, FX_SPEED, s.tempo, p->second.at, "tempo (the song's first row)");
        }
        // Checked before adding, so 64 patterns is the most a song can hold.
        if (m.patterns.size() == 64) fail(t.at, "a module holds at most 64 patterns");
        m.patterns.push_back(pat);
        m.order.push_back(int(m.patterns.size()) - 1);
        if (pos > 0 && !jumps) compiled[t.text] = m.order.back();
    }
    // Checked here so the error names the order line; writeMod would throw without one.
    if (m.order.size() > 128) fail(s.order.back().at, "the order holds at most 128 positions");
    // Samples follow sampleOrder, so sample i + 1 is the instrument sampleOrder[i].
    for (const std::string& name : comp.sampleOrder) m.samples.push_back(renderInstrument(s.instruments.at(name)));
    Song song;
    for (size_t i = 0; i < m.samples.size(); i++) {
        const Instrument& ins = s.instruments.at(comp.sampleOrder[i]);
        // An instrument's mix becomes its sample volume, scaled by the gain.
        m.samples[i].volume = comp.volume(ins.mix);
        // Above 64.5 the rounded volume would be more than 64, so the clamp has cut it.
        if (ins.mix * comp.volumeScale > 64.5)
            song.warnings.push_back(file + ": the gain lifts " + ins.name + " past the loudest volume (64); it is held there");
    }

    song.mod = writeMod(m);
    song.module = m;
    song.tempo = s.tempo;
    song.speed = s.speed;
    song.key = s.key.name;
    song.instruments = comp.sampleOrder;
    for (const std::string& name : comp.sampleOrder) {
        const Instrument& ins = s.instruments.at(name);
        // -1 for drums, which have no note range.
        song.lowestNotes.push_back(ins.drum ? -1 : ins.lowestNote());
    }
    song.bar = s.bar;
    // A tick lasts 2.5 / tempo seconds and a row lasts speed ticks: speed 6 at tempo 125 gives
    // 0.12 s a row and 7.68 s for 64 rows.
    const double rowSeconds = s.speed * 2.5 / s.tempo;
    std::vector<double> startOf;  // seconds, by position
    // One start time per position, in the score's order, which matches the module's order one to
    // one. A short pattern counts only its own rows.
    for (const Tok& t : s.order) {
        startOf.push_back(song.rows * rowSeconds);
        song.rows += s.patterns.at(t.text).rows;
    }
    song.seconds = song.rows * rowSeconds;
    song.loopPosition = int(loopPosition);
    // The loop's start in seconds, 0 without a loop.
    song.loopSeconds = startOf[loopPosition];
    for (const auto& [name, first] : s.sections) song.sections.push_back({name, int(first), startOf[first]});
    // Patterns that are defined but never named in the order stay out of the module and are
    // reported.
    for (const auto& [name, p] : s.patterns)
        if (std::none_of(s.order.begin(), s.order.end(), [&](const Tok& t) { return t.text == name; }))
            song.warnings.push_back(file + ":" + std::to_string(p.at.number) + ": pattern " + name + " is never played");
    return song;
}

}  // namespace au
