// Scores: readable text in, a ProTracker module out.
//
// A score is a list of statements, one a line; a word starting with '#' starts a comment:
//   title TEXT                 the module's title (20 characters at most)
//   tempo N / speed N          set once, on the song's first row (default 125 and 6)
//   gain DB                    scales every volume of the song, to level songs against each other
//   key NOTE MODE              c major, a minor, d dorian, g mixolydian, e phrygian, f lydian, chromatic
//   bar N                      rows a bar (default 16); "|" in a part checks that a bar ends there
//   channel NAME INSTRUMENT    four of them, the tracker's channels in order; INSTRUMENT "kit"
//                              makes a drum channel written in steps
//   kit C=INSTRUMENT[:VOLUME|>TICKS]  what each step letter of a drum channel plays, at a
//                              volume of its own or a few ticks late (for swing)
//   instrument NAME ...        an instrument of this song (instrument.h), over the shared bank's
//   line NAME TOKENS...        a reusable phrase; more lines of the same name continue it
//   pattern NAME [like OTHER] [rows N] [key NOTE MODE]
//     CHANNEL TOKENS...        the channel's part in this pattern; more lines continue it, and
//                              with "like" the first line of a channel replaces the copied part
//   order NAME...              the patterns in playing order; more order lines continue it; a
//                              word ending in ':' ("verse:") names the section that starts there
//   loopfrom SECTION           where the song goes on after its end (default: its start); the
//                              last pattern, which then needs all 64 rows, ends with a jump
//                              back there, so an intro before that section is heard once
//
// Tokens of a melodic part: a note (c4, f#3, bb2; c4 is middle C) with an optional length in
// rows (":4", kept for the following notes until changed) and modifiers: "v40" volume 0..64,
// "{47}" arpeggio of two semitone offsets (hex digits), "~" or "~46" vibrato (speed, depth),
// ">3" starts the note 3 ticks late, "!" allows a note outside the key. "r" is a rest (a quick
// fade), "x" a hard cut, "-" holds the note before, "@NAME" changes the instrument,
// "$NAME" plays a line ("$NAME+5" transposed, "$NAME*2" twice), any token "*N" repeats it.
// A drum part is steps, one row each: a kit letter plays, "." waits, "_" fades out what rings.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "instrument.h"

namespace au {

struct Section {
    std::string name;
    int position = 0;      // in the order
    double seconds = 0;    // when it starts, from the song's start
};

struct Song {
    std::vector<uint8_t> mod;
    Module module;         // what mod holds, for measuring
    std::vector<std::string> warnings;
    int tempo = 125, speed = 6;
    std::string key;       // as the score names it ("g major")
    std::vector<std::string> instruments;  // by sample number - 1
    std::vector<int> lowestNotes;          // the same: the written note its C-1 sounds, -1 for a drum
    int bar = 16;                          // rows a bar
    std::vector<Section> sections;
    int loopPosition = 0;  // where the song goes on after its end
    double loopSeconds = 0;  // ...which its first play reaches this far in
    int rows = 0;          // rows played from the start to the end
    double seconds = 0;    // how long that takes
};

// Throws std::runtime_error "file:line: what is wrong" for any fault of the score.
Song compileSong(const std::string& text, const std::string& file, const Bank& bank);

}  // namespace au
