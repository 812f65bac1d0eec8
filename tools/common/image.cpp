/*
 * Copies, crops, enlarges and mirrors Images. Each function reads through get and writes through
 * set, so coordinates outside either image read as magenta or are dropped.
 */
#include "image.h"

namespace tk {

void blit(Image& dst, const Image& src, int x, int y, bool opaque) {
    for (int j = 0; j < src.h; j++)
        for (int i = 0; i < src.w; i++) {
            uint32_t c = src.px[size_t(j) * src.w + i];
            // With opaque set, magenta pixels are copied as well.
            if (opaque || c != KEY) dst.set(x + i, y + j, c);
        }
}

Image crop(const Image& src, int x, int y, int w, int h) {
    Image out(w, h);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) out.set(i, j, src.get(x + i, y + j));
    return out;
}

Image scaleUp(const Image& src, int factor) {
    Image out(src.w * factor, src.h * factor);
    for (int j = 0; j < out.h; j++)
        for (int i = 0; i < out.w; i++) out.set(i, j, src.get(i / factor, j / factor));
    return out;
}

Image mirrorX(const Image& src) {
    Image out(src.w, src.h);
    for (int j = 0; j < src.h; j++)
        for (int i = 0; i < src.w; i++) out.set(src.w - 1 - i, j, src.get(i, j));
    return out;
}

}  // namespace tk
