// The pixel loops that run over every pixel of every presented frame, each in a plain C++ form
// and in vector forms (SSE2, AVX2). The best form the processor has is chosen once, at start-up;
// every form gives the same bits, and the plain one is the reference the others are held to.
#pragma once
#include <cstdint>

enum : int32_t {
    KERNEL_PLAIN = 0,
    KERNEL_SSE2 = 1,
    KERNEL_AVX2 = 2,
    NUM_KERNEL_LEVELS = 3,
};

// Pitches are in bytes, as SDL keeps them.
struct VideoKernels {
    const char* name;
    // n pixels of RGB 5-6-5 to opaque ARGB 8-8-8-8, each channel widened as SDL_GetRGB reads it
    // (v * 255 / max, rounded down): the colours a screenshot saves, and the ones the zoomed
    // window showed when SDL widened the pixels itself.
    void (*to8888)(const uint16_t* src, uint32_t* dst, int32_t n);
    // Scale2X of a w x h RGB 5-6-5 picture into one of 2w x 2h, and the same with each edge
    // quarter blended half-and-half with its centre.
    void (*scale2x)(const uint8_t* src, int32_t srcPitch, int32_t w, int32_t h, uint8_t* dst, int32_t dstPitch);
    void (*smooth2x)(const uint8_t* src, int32_t srcPitch, int32_t w, int32_t h, uint8_t* dst, int32_t dstPitch);
};

// The best level this processor runs (KERNEL_PLAIN on one that is not x86).
int32_t V_BestKernelLevel();
// The loops of one level; a level above V_BestKernelLevel() must not be run.
const VideoKernels& V_KernelsAt(int32_t level);
// The loops chosen at start-up.
const VideoKernels& V_Kernels();
