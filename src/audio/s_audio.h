// Audio: sound effects on the mixer's channels and the module player.
#pragma once
#include <cstdint>

// Volumes as the player sets them (0..100) and as the mixer takes them (0..128).
inline int32_t _mus_volume_100_ = 80;
inline int32_t _sfx_volume_100_ = 60;
inline int32_t _mus_volume_ = 0;
inline int32_t _sfx_volume_ = 0;

// Opens the mixer (rate, SDL sample format, channels, buffer samples); 0 on success, -1 on failure.
int32_t MP_OpenAudio(int32_t frequency, uint16_t format, int32_t channels, int32_t samples);
void MP_VolumeMusic(int32_t volume);
