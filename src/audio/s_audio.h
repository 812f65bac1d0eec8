// Audio: sound effects on the mixer's channels and the module player.
#pragma once
#include <cstdint>

// Opens the mixer (rate, SDL sample format, channels, buffer samples); 0 on success, -1 on failure.
int32_t MP_OpenAudio(int32_t frequency, uint16_t format, int32_t channels, int32_t samples);
void MP_VolumeMusic(int32_t volume);
