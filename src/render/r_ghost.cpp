// The ghost of the best run: the hero's own pictures, half and half over the scene, where he was
// at the same moment of the level's clock in the player's best run of the level. Drawing only:
// the track is handed in when the level begins and nothing here touches the game state.
#include <SDL.h>

#include <utility>
#include <vector>

#include "misc/m_state.h"
#include "render/r_render.h"
#include "resources/d_data.h"
#include "video/v_video.h"

namespace {

std::vector<GhostPose> ghostTrack;

Uint32 pixelAt(const SDL_Surface* s, int32_t x, int32_t y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 2: return *reinterpret_cast<const uint16_t*>(p);
    case 3: return Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
    case 4: return *reinterpret_cast<const uint32_t*>(p);
    default: return p[0];
    }
}

void setPixel(SDL_Surface* s, int32_t x, int32_t y, Uint32 v) {
    uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 2: *reinterpret_cast<uint16_t*>(p) = uint16_t(v); break;
    case 3: p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16); break;
    case 4: *reinterpret_cast<uint32_t*>(p) = v; break;
    default: p[0] = uint8_t(v); break;
    }
}

// pic's unkeyed pixels mixed half and half into dst with pic's top-left at (x, y), clipped.
// A ghost is one 16 x 16 picture a frame: plain per-pixel work costs nothing worth a fast path.
void blendHalf(SDL_Surface* pic, SDL_Surface* dst, int32_t x, int32_t y) {
    Uint32 key = 0;
    const bool keyed = SDL_GetColorKey(pic, &key) == 0;
    if (SDL_LockSurface(pic) != 0) return;
    if (SDL_LockSurface(dst) != 0) {
        SDL_UnlockSurface(pic);
        return;
    }
    for (int32_t py = 0; py < pic->h; ++py) {
        const int32_t dy = y + py;
        if (dy < 0 || dy >= dst->h) continue;
        for (int32_t px = 0; px < pic->w; ++px) {
            const int32_t dx = x + px;
            if (dx < 0 || dx >= dst->w) continue;
            const Uint32 v = pixelAt(pic, px, py);
            if (keyed && v == key) continue;
            Uint8 r, g, b, sr, sg, sb;
            SDL_GetRGB(v, pic->format, &r, &g, &b);
            SDL_GetRGB(pixelAt(dst, dx, dy), dst->format, &sr, &sg, &sb);
            setPixel(dst, dx, dy, SDL_MapRGB(dst->format, Uint8((r + sr) / 2), Uint8((g + sg) / 2), Uint8((b + sb) / 2)));
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(pic);
}

}  // namespace

void R_SetGhostTrack(std::vector<GhostPose> track) { ghostTrack = std::move(track); }
const std::vector<GhostPose>& R_GhostTrack() { return ghostTrack; }

void drawGhost(int32_t clock) {
    if (clock < 0 || size_t(clock) >= ghostTrack.size() || !screen) return;
    const GhostPose& g = ghostTrack[size_t(clock)];
    if (g.picture < 0 || g.picture >= int32_t(blocks.size()) || !blocks[size_t(g.picture)]) return;
    if (g.x < game.step - 16 || g.x > game.step + SCREEN_WIDTH || g.y < -15 || g.y > SCREEN_HEIGHT) return;
    blendHalf(blocks[size_t(g.picture)], screen, g.x - game.step, g.y);
}
