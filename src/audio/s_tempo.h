// Audio: what libmodplug's C interface does not offer: setting the module tempo, where the song
// stands within its tick and its end, and where it loops back to.
#pragma once
#include <cstdint>

struct _ModPlugFile;
typedef struct _ModPlugFile ModPlugFile;

// The tempo the module plays its next rows at, as ModPlug_GetCurrentTempo reports it.
int32_t S_ModuleTempo(ModPlugFile* mod);
// Sets it for the following rows (a tempo command in the song or a rewind overrides it).
void S_SetModuleTempo(ModPlugFile* mod, int32_t tempo);
// Frames left of the tick being played: 0 when the next read starts a new tick.
int32_t S_TickFramesLeft(ModPlugFile* mod);
// 1 once the song has run past its last tick (libmodplug then fades out what still sounds).
int32_t S_SongRanOut(ModPlugFile* mod);
// The order position a song goes on from after its end: where its last pattern jumps back to
// (a position jump), so an intro before it is heard once; 0 for a song that ends without one.
int32_t S_LoopOrder(ModPlugFile* mod);
// 1 when the two calls above agree with libmodplug's own view of a module, tried on a probe song.
int32_t S_TempoAdapterAgrees();

// Tempos as a module's own tempo command can set them; below 32 libmodplug reads a slide.
inline constexpr int32_t MIN_TEMPO = 32;
inline constexpr int32_t MAX_TEMPO = 255;
