// The only file that looks inside libmodplug's handle. The installed C++ header declares the
// player class, the library exports its tempo setter, and a ModPlugFile is nothing but one such
// player; S_TempoAdapterAgrees checks that on a real module before the game relies on it.
#include <cstdint>  // libmodplug's stdafx.h takes the fixed-width types for granted

#include <libmodplug/stdafx.h>

#include <libmodplug/modplug.h>
#include <libmodplug/sndfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "audio/s_tempo.h"

namespace {

CSoundFile* playerOf(ModPlugFile* mod) { return reinterpret_cast<CSoundFile*>(mod); }

// One pattern of a four-channel ProTracker song with a short looped sample: the smallest
// module this libmodplug accepts. Its first row sets the tempo to 'tempo'.
std::vector<uint8_t> probeSong(int32_t tempo) {
    constexpr size_t HEADER = 1084, PATTERN = 1024, SAMPLE_WORDS = 16;
    std::vector<uint8_t> song(HEADER + PATTERN + SAMPLE_WORDS * 2, 0);
    uint8_t* sample = &song[20];
    sample[23] = SAMPLE_WORDS;  // length in words, big-endian
    sample[25] = 64;            // volume
    sample[29] = SAMPLE_WORDS;  // loop length
    song[950] = 1;              // one order
    song[951] = 127;
    std::memcpy(&song[1080], "M.K.", 4);
    song[HEADER + 2] = 0x0F;  // effect F: tempo from 32 up
    song[HEADER + 3] = uint8_t(tempo);
    for (size_t i = 0; i < SAMPLE_WORDS * 2; i++) song[HEADER + PATTERN + i] = i < SAMPLE_WORDS ? 0x40 : 0xC0;
    return song;
}

}  // namespace

int32_t S_ModuleTempo(ModPlugFile* mod) { return int32_t(playerOf(mod)->m_nMusicTempo); }

void S_SetModuleTempo(ModPlugFile* mod, int32_t tempo) {
    playerOf(mod)->SetTempo(UINT(std::clamp(tempo, MIN_TEMPO, MAX_TEMPO)));
}

int32_t S_TickFramesLeft(ModPlugFile* mod) { return int32_t(playerOf(mod)->m_nBufferCount); }

int32_t S_SongRanOut(ModPlugFile* mod) {
    return (playerOf(mod)->m_dwSongFlags & (SONG_FADINGSONG | SONG_ENDREACHED)) != 0;
}

int32_t S_LoopOrder(ModPlugFile* mod) {
    const CSoundFile* f = playerOf(mod);
    int32_t last = -1;  // the last position played; libmodplug ends the list with 0xFF, skips 0xFE
    for (int32_t i = 0; i < MAX_ORDERS && f->Order[i] != 0xFF; i++)
        if (f->Order[i] < MAX_PATTERNS && f->Patterns[f->Order[i]]) last = i;
    if (last < 0) return 0;
    const UINT pattern = f->Order[last];
    const MODCOMMAND* cells = f->Patterns[pattern];
    for (UINT row = 0; row < f->PatternSize[pattern]; row++) {
        bool breaks = false;
        for (UINT ch = 0; ch < f->m_nChannels; ch++) {
            const MODCOMMAND& c = cells[row * f->m_nChannels + ch];
            if (c.command == CMD_POSITIONJUMP) return int32_t(c.param) <= last ? int32_t(c.param) : 0;
            breaks = breaks || c.command == CMD_PATTERNBREAK;
        }
        if (breaks) break;  // the rows below are never played
    }
    return 0;
}

int32_t S_TempoAdapterAgrees() {
    std::vector<uint8_t> song = probeSong(140);
    ModPlugFile* mod = ModPlug_Load(song.data(), int(song.size()));
    if (!mod) return 0;
    std::array<int16_t, 256> rendered{};
    ModPlug_Read(mod, rendered.data(), int(sizeof rendered));  // plays the first row's tempo command
    int32_t agrees = ModPlug_GetCurrentTempo(mod) == 140 && S_ModuleTempo(mod) == 140;
    S_SetModuleTempo(mod, 210);
    agrees = agrees && ModPlug_GetCurrentTempo(mod) == 210 && S_ModuleTempo(mod) == 210;
    ModPlug_Unload(mod);
    return agrees;
}
