// The hero in motion: one frame of walking, jumping, climbing, falling and riding, the blocks
// he touches, scrolling the view after him, and the toilet and death animations.
#include "actors/a_actors.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"

namespace {

// Frame count compared against fig->timer, which counts consecutive frames without a sideways
// move; after it is passed the hero turns to the player unless he is on a ladder.
constexpr int32_t IDLE_FRAMES = 500;  // standing this long, the hero turns to the player
// Energy taken by decreaseEnergy each frame: WALK_COST on a frame with a sideways move (even a
// blocked one), STAND_COST on a frame without, and JUMP_COST once when a jump starts.
constexpr int32_t WALK_COST = 40, STAND_COST = 20, JUMP_COST = 80;

// Screen x (relative to the view's left edge) past which walking drags the view along.
constexpr int32_t SCROLL_RIGHT_FAST = 190, SCROLL_RIGHT = 160;
// Compared with r = x - step0: walking right, r = 200 scrolls two pixels and r = 175 one; walking
// left, r = 120 scrolls two and r = 150 one; between 160 and 190 going right, or 160 and up going
// left, the view stays put.
constexpr int32_t SCROLL_LEFT_FAST = 129, SCROLL_LEFT = 159;

constexpr int32_t FALL_SOUND_Y = 225;  // falling out of the map: the sound starts here...
constexpr int32_t FALL_DEATH_Y = 261;  // ...and the hero is lost here

// Bit flags because one frame can move both ways when left and right are held together;
// walkAnimation then shows the left-facing picture.
enum : int32_t { MOVED_RIGHT = 1, MOVED_LEFT = 2 };

inline bool solid(int32_t x, int32_t y, int32_t ladderIsSolid) { return isSolidPos(x, y, ladderIsSolid) != 0; }
inline bool onGrid(int32_t v) { return (v & 15) == 0; }
// Fat when the food count has reached FOOD_FAT or the big-belly cheat word is set; this picks the
// fat walking and standing pictures.
inline bool fat(const Figure* fig) { return fig->food >= FOOD_FAT || game.cheatStruct.word[CHEAT_BIG_BELLY] != 0; }

// Something under either foot; ladders hold the hero from above.
bool standsOnGround(const Figure* fig) { return solid(fig->x, fig->y + 16, 1) || solid(fig->x + 15, fig->y + 16, 1); }

void snapToGrid(Figure* fig) {
    // Rounds x to the nearest multiple of 16, ties going down (23 and 24 give 16, 25 gives 32),
    // then resets the half-pixel accumulator so the next step starts from the snapped x.
    fig->x = (fig->x + 7) & ~15;
    fig->xHalf = 2 * fig->x;
}

// --- power-up clock
void powerClock(Figure* fig, void* music, int32_t savedTempo) {
    // While power lasts the speed is forced to HERO_RUN_SPEED each frame; on the frame it reaches
    // zero the music tempo is restored and the speed drops to walking speed.
    if (fig->powerTime > 0) {
        fig->powerTime -= 1;
        if (fig->powerTime == 0) {
            setMusicTempo(music, savedTempo);
            fig->speed = walkingSpeed();
        } else {
            fig->speed = HERO_RUN_SPEED;
        }
    }
    if (fig->hurtTime > 0) fig->hurtTime -= 1;
}

// Off the ground (between rows, or taking off) a ladder is a wall.
int32_t ladderWalls(const Figure* fig, int32_t jump) {
    // Passed to solid as ladderIsSolid: ladders block sideways movement only when the hero is
    // between rows or pressing jump, and neither foot has support.
    return (!onGrid(fig->y) || jump) && !standsOnGround(fig) ? 1 : 0;
}

// --- walking: a started step always ends on a grid line
void moveRight(Figure* fig, int32_t held, int32_t walls, int32_t a) {
    game.last_right = 1;
    const int32_t x = fig->x, y = fig->y;
    // Probes the column just past the right edge at head height (y) and foot height (y + 15); a
    // wall there stops the step and puts him back on a grid line.
    if (solid(x + 16, y, walls) || solid(x + 16, y + 15, walls)) {
        snapToGrid(fig);
        return;
    }
    // One pixel further out: at speed 3 or more the next step could enter the wall, so the speed
    // drops to HERO_WALL_SPEED.
    if (fig->speed >= 3 && (solid(x + 17, y, walls) || solid(x + 17, y + 15, walls))) fig->speed = HERO_WALL_SPEED;
    // xHalf holds x in half pixels, so speed is half pixels per frame: speed 4 moves x by 2.
    fig->xHalf += fig->speed;
    fig->x = fig->xHalf >> 1;
    // With the key released, a step that wrapped past a grid line stops on it: a = 14, x moves 2
    // to offset 0, 0 < 14, so x is cut to that line.
    if (!held && (fig->x & 15) < a) {
        fig->x &= ~15;
        fig->xHalf = 2 * fig->x;
    }
}

void moveLeft(Figure* fig, int32_t held, int32_t walls, int32_t a, int32_t step0) {
    game.last_left = 1;
    const int32_t x = fig->x, y = fig->y;
    // step0 is the view's left edge, so the hero cannot walk off the left side of the screen.
    if (x <= step0 || solid(x - 1, y, walls) || solid(x - 1, y + 15, walls)) {  // the view's edge is a wall too
        snapToGrid(fig);
        return;
    }
    if (fig->speed >= 3 && (solid(x - 2, y, walls) || solid(x - 2, y + 15, walls))) fig->speed = HERO_WALL_SPEED;
    fig->xHalf -= fig->speed;
    fig->x = fig->xHalf >> 1;
    // Crossing a grid line leftwards makes the offset grow: from 33 (a = 1) to 31 gives 15 > 1,
    // and snapToGrid rounds 31 back to 32.
    if (!held && (fig->x & 15) > a) snapToGrid(fig);
}

int32_t moveSideways(Figure* fig, int32_t left, int32_t right, int32_t walls, int32_t step0) {
    // The offset within the block before moving; zero means he stands on a grid line and no
    // unfinished step is owed.
    const int32_t a = fig->x & 15;
    int32_t moved = 0;
    // Any key press clears both continuation flags, so with no key held only the direction last
    // moved (set again by moveRight or moveLeft) finishes its step.
    if (left || right) game.last_right = game.last_left = 0;
    if (right || (!left && game.last_right && a != 0)) {
        moveRight(fig, right, walls, a);
        moved |= MOVED_RIGHT;
    } else {
        game.last_right = 0;
    }
    if (left || (game.last_left && a != 0)) {
        moveLeft(fig, left, walls, a, step0);
        moved |= MOVED_LEFT;
    } else {
        game.last_left = 0;
    }
    return moved;
}

// A blocked step still animates and still costs.
void walkAnimation(Figure* fig, int32_t moved) {
    // Walking right counts animCount up and walking left counts it down; each picture lasts 4
    // counts and the four pictures repeat.
    if (moved & MOVED_RIGHT) {
        fig->animCount += 1;
        fig->sprite = ((fig->animCount / 4) & 3) + (fat(fig) ? SPRITE_FAT_WALK_RIGHT : SPRITE_WALK_RIGHT);
    }
    if (moved & MOVED_LEFT) {
        if (!(moved & MOVED_RIGHT)) fig->animCount -= 1;
        fig->sprite = ((fig->animCount / 4) & 3) + (fat(fig) ? SPRITE_FAT_WALK_LEFT : SPRITE_WALK_LEFT);
    }
    if (moved) {
        fig->timer = 0;
        decreaseEnergy(WALK_COST);
        return;
    }
    // Idle frames: at first a walking picture is swapped for the standing one, and past
    // IDLE_FRAMES the restart or fat standing picture is shown with the count reset.
    fig->timer += 1;
    if (fig->timer <= IDLE_FRAMES) {
        if (!fat(fig)) {
            if (fig->sprite >= SPRITE_WALK_RIGHT && fig->sprite < SPRITE_WALK_RIGHT + 4) fig->sprite = SPRITE_STAND_RIGHT;
            else if (fig->sprite >= SPRITE_WALK_LEFT && fig->sprite < SPRITE_WALK_LEFT + 4) fig->sprite = SPRITE_STAND_LEFT;
        }
    } else if (!onLadder(fig, 0)) {
        fig->sprite = fat(fig) ? SPRITE_FAT_STANDING : SPRITE_RESTART;
        fig->animCount = 0;
    }
    decreaseEnergy(STAND_COST);
}

// After the 18th food: three pictures of 16 frames.
void bellySequence(Figure* fig) {
    // seqTime >> 4 picks the picture: ticks 1 to 15 give 0, 16 to 31 give 1, 32 to 47 give 2, and
    // 48 ends the sequence; facing right adds k, facing left subtracts it.
    if (fig->food < FOOD_BELLY || fig->mode != MODE_BELLY) return;
    fig->seqTime += 1;
    const int32_t k = fig->seqTime >> 4;
    if (k > 2) {
        fig->sprite = SPRITE_FAT_STANDING;
        fig->mode = MODE_NORMAL;
    } else {
        fig->sprite = game.last_right == 1 ? SPRITE_BELLY_RIGHT + k : SPRITE_BELLY_LEFT - k;
    }
}

// --- jumping
enum : int32_t { GO_BOUNCE_AND_RIDE, GO_GRAVITY };

bool mayJump(const Figure* fig) {
    const int32_t x = fig->x, y = fig->y;
    const bool ladder = onLadder(fig, 0) != 0;
    // Beyond either end of the map only a ladder allows a jump.
    if (x < 0 || x >= game.mapLength * BLOCK_SIZE) return ladder;
    if (ladder) return true;
    // Support is ground under a foot, a stomp this frame (bounce == 1) or a platform being ridden.
    const bool stands = standsOnGround(fig) || fig->bounce == 1 || fig->platform >= 0;
    const bool headRoom = !solid(x, y - 2, 0) && !solid(x + 15, y - 2, 0);
    return stands && headRoom;
}

// A jump pressed anew: from the ground, a stomped monster, a platform or a ladder (where the
// held jump climbs instead).
int32_t jumpStart(Figure* fig, int32_t jump) {
    // jumpHeld stays set until the key is released (in moveHero), so holding jump starts one jump
    // only.
    if (!jump || fig->jumpHeld || !mayJump(fig)) return GO_BOUNCE_AND_RIDE;
    const bool ladder = onLadder(fig, 0) != 0;
    fig->dy = HERO_JUMP_DY;
    fig->speed = HERO_RUN_SPEED;
    fig->jumpHeld = 1;
    fig->bounce = 0;
    fig->platform = -1;
    decreaseEnergy(JUMP_COST);
    // Under a ceiling two pixels up, and with no ladder there, the jump is cancelled to dy = 0,
    // but its energy has already been paid.
    if (!onLadder(fig, -2) && (solid(fig->x + 8, fig->y - 2, 1) || solid(fig->x, fig->y - 2, 1))) {
        fig->dy = 0;
        return GO_GRAVITY;
    }
    // On a ladder the jump goes the gravity way, where ladderAndGravity turns a held jump into
    // climbing.
    if (ladder) return GO_GRAVITY;
    playSFX(SFX_JUMP);
    return GO_BOUNCE_AND_RIDE;
}

// --- riding a platform
enum : int32_t { RIDE_NONE, RIDE_ON, RIDE_SQUEEZED };

bool crushes(int32_t x, int32_t y) { return solid(x, y, 0) || isLeathalPos(x, y); }

int32_t ride(Figure* fig) {
    // A platform index of -1 means none; an out-of-range index is treated the same.
    if (fig->platform < 0 || fig->platform >= MAX_PLATFORMS) return RIDE_NONE;
    const Platform& p = game.platforms[size_t(fig->platform)];
    // The hero's feet are kept on the platform's top, whatever dy says.
    fig->y = p.y - 16;
    const bool grid = onGrid(fig->y);
    if (!grid || p.dy == 0) fig->dy = HERO_REST_DY;
    // Rising and aligned: the row just above his head (p.y - 32) is checked at both edges, and a
    // solid or lethal block there squeezes him.
    if (grid && p.dy < 0) {
        if (crushes(fig->x, p.y - 32) || crushes(fig->x + 15, p.y - 32)) {
            killFigure(fig, CAUSE_SQUEEZED);
            playSFX(SFX_SQUEEZED);
            return RIDE_SQUEEZED;
        }
        fig->dy = HERO_REST_DY;
    } else if (grid && p.dy > 0) {
        // Sinking and aligned: ground level with the platform top at either edge hands the hero
        // over to the ground.
        if (solid(fig->x, p.y, 1) || solid(fig->x + 15, p.y, 1)) fig->platform = -1;  // steps off onto the ground
        fig->dy = HERO_REST_DY;
    }
    return RIDE_ON;
}

// --- ladders and gravity
void climbSound(const Figure* fig) {
    // At 2 pixels a frame the grid is reached every 8 frames, so the sound repeats at that rate.
    if (onGrid(fig->y)) playSFX(SFX_LADDERCLIMB);
}

void climbUp(Figure* fig) {
    fig->animCount += 1;
    fig->y -= 2;
    fig->sprite = ((fig->animCount / 3) & 3) + SPRITE_WALK_RIGHT;
    fig->speed = walkingSpeed();
    const int32_t x = fig->x, y = fig->y;
    const bool headIn = solid(x, y, 0) || solid(x + 15, y, 0);
    if (headIn && !solid(x, y - 16, 0) && !solid(x + 15, y, 0)) {
        fig->y &= ~15;
        fig->dy = HERO_REST_DY;
        return;
    }
    // On a ladder dy stays 0, so leaving it starts the fall from rest.
    fig->dy = 0;
    climbSound(fig);
}

void climbDown(Figure* fig) {
    fig->animCount += 1;
    fig->y += 2;
    fig->sprite = ((fig->animCount / 3) & 3) + SPRITE_WALK_RIGHT;
    // Solid ground (ladders excluded) under either foot ends the climb, with y cut to the row.
    if (solid(fig->x, fig->y + 16, 0) || solid(fig->x + 15, fig->y + 16, 0)) {
        fig->y &= ~15;
        fig->dy = HERO_REST_DY;
        return;
    }
    fig->dy = 0;
    climbSound(fig);
}

// Standing is falling two pixels a frame and landing again.
void fall(Figure* fig) {
    fig->airTime += 1;
    // dy is in quarter pixels: dy = 8 moves 2 pixels a frame.
    fig->y += fig->dy >> 2;
    const int32_t limit = fig->airTime < HERO_LONG_FALL ? HERO_FALL_DY : HERO_DROP_DY;
    // dy grows by one each frame up to the cap, which switches from HERO_FALL_DY to HERO_DROP_DY
    // once airTime reaches HERO_LONG_FALL.
    fig->dy = fig->dy + 1 < limit ? fig->dy + 1 : limit;
    if (!standsOnGround(fig)) return;
    // The landing sound plays only after a long fall at run speed without power.
    if (fig->dy != HERO_REST_DY && fig->speed == HERO_RUN_SPEED && fig->powerTime == 0 &&
        fig->airTime >= HERO_LONG_FALL)
        playSFX(SFX_LANDING);
    fig->y &= ~15;
    fig->dy = HERO_REST_DY;
    fig->airTime = 0;
    fig->speed = walkingSpeed();
}

void ladderAndGravity(Figure* fig, int32_t up, int32_t jump, int32_t crawl) {
    // On a ladder no gravity applies.
    if (onLadder(fig, 0)) {
        if (crawl) climbDown(fig);
        else if (jump || up) climbUp(fig);
        return;  // neither: he holds on where he is
    }
    // Standing on top of a ladder (one 16 pixels lower), crawling enters it downward.
    if (crawl && onLadder(fig, 16)) climbDown(fig);
    else fall(fig);
}

// --- the view follows the hero
void scrollView(const Figure* fig, int32_t step0) {
    // r is the hero's x relative to the view's left edge.
    const int32_t r = fig->x - step0;
    if (game.last_right == 1) {
        if (r > SCROLL_RIGHT_FAST) moveForward(2);
        else if (r > SCROLL_RIGHT) moveForward(1);
    } else if (game.last_left == 1) {
        if (r <= SCROLL_LEFT_FAST) moveBackward(2);
        else if (r <= SCROLL_LEFT) moveBackward(1);
    }
}

// Everything a living hero does in a frame; false when he was squeezed and the frame ends.
bool moveHero(Figure* fig, int32_t left, int32_t right, int32_t up, int32_t jump, int32_t crawl, int32_t step0,
              void* music, int32_t savedTempo) {
    powerClock(fig, music, savedTempo);
    // Computed before the move, from where the hero stood at the frame's start.
    const int32_t walls = ladderWalls(fig, jump);
    walkAnimation(fig, moveSideways(fig, left, right, walls, step0));
    bellySequence(fig);
    int32_t riding = RIDE_NONE;
    // A stomp's bounce and platform riding happen only when no jump started or it was a plain
    // ground jump; a blocked or ladder jump goes straight to gravity.
    if (jumpStart(fig, jump) == GO_BOUNCE_AND_RIDE) {
        if (fig->bounce == 1) {
            fig->dy = HERO_HOP_DY;
            fig->bounce = 0;
        }
        riding = ride(fig);
        // A squeezed hero ends the frame here, so walk skips the toilet, death and fall-out steps
        // this frame.
        if (riding == RIDE_SQUEEZED) return false;
    }
    // A hero riding a platform is not under gravity this frame.
    if (riding == RIDE_NONE) ladderAndGravity(fig, up, jump, crawl);
    // Block triggers are checked only while y lies within 0 to 239.
    if (fig->y >= 0 && fig->y <= 239) heroTriggers(fig);
    if (!jump) fig->jumpHeld = 0;
    scrollView(fig, step0);
    return true;
}

// --- sequences and deaths
void toiletSequence(Figure* fig) {
    // Ticks 1 to 63 show pictures 0 to 3 (s >> 4), ticks 64 to 159 hold picture 3, then k = (s -
    // 96) >> 4 shows 4 for 160 to 175 and 5 for 176 to 191, and tick 192 (k = 6) ends it.
    const int32_t s = ++fig->seqTime;
    if (s <= 63) {  // sits down, the door shuts
        fig->sprite = SPRITE_TOILET + (s >> 4);
        if (s == 40) playSFX(SFX_CLOSEDOOR);
    } else if (s <= 159) {
        fig->sprite = SPRITE_TOILET + 3;
        if (s == 104) playSFX(SFX_FART);
        if (s == 150) playSFX(SFX_OPENDOOR);
    } else {
        const int32_t k = (s - 96) >> 4;
        if (s == 185) playSFX(SFX_CLOSEDOOR);
        if (k < 6) {
            fig->sprite = SPRITE_TOILET + k;
            return;
        }
        fig->food = 0;
        fig->mode = MODE_NORMAL;
        if (game.cheatStruct.word[CHEAT_BIG_BELLY]) fig->sprite = game.last_right == 1 ? SPRITE_FAT_WALK_RIGHT : SPRITE_FAT_WALK_LEFT;
        else fig->sprite = game.last_right == 1 ? SPRITE_WALK_LEFT : SPRITE_WALK_RIGHT;
    }
}

void deathAnimation(Figure* fig) {
    const int32_t c = ++fig->animCount;
    switch (fig->dying) {
    case DEATH_RISING:  // floats up faster and faster, swaying about where he died
        fig->y += fig->dy >> 4;
        fig->dy -= 1;
        // Even table indices 0 to 126; half the entry is subtracted from deathX + 12.
        fig->x = fig->deathX + 12 - (sinusWave[size_t((2 * c) & 126)] >> 1);
        // Three pictures of 4 frames each, repeating until frame 151.
        fig->sprite = SPRITE_RISING + (c >> 2) % 3;
        if (c >= 151) fig->active = 0;
        break;
    case DEATH_SQUEEZED:
        fig->sprite = SPRITE_SQUEEZED + (c >> 4) % 3;
        if (c > 47) fig->active = 0;
        break;
    case DEATH_SPIKED:
        // Six pictures of 8 frames, so 48 frames cover the set once.
        fig->sprite = SPRITE_SPIKED + (c >> 3) % 6;
        if (c > 47) fig->active = 0;
        break;
    case DEATH_DROWNED:
        // Eight pictures of 16 frames each, ending at frame 128.
        fig->sprite = SPRITE_DROWNED + ((c >> 4) & 7);
        if (c >= 128) fig->active = 0;
        break;
    default: break;
    }
}

// Below the map: the sound once on the way down, then the hero is lost.
void fallOut(Figure* fig) {
    if (fig->dying || !fig->active || fig->y < FALL_SOUND_Y) return;
    // fallChannel = -1 means no fall sound yet; storing the returned channel keeps it from playing
    // again.
    if (fig->fallChannel == -1) fig->fallChannel = playSFX(SFX_FALLINTOHOLE);
    if (fig->y >= FALL_DEATH_Y) killFigure(fig, CAUSE_FALLEN);
}

}  // namespace

void walk(Figure* fig, int32_t left, int32_t right, int32_t up, int32_t jump, int32_t crawl, int32_t step0, void* music,
          int32_t savedTempo) {
    // Only an active, living hero outside the toilet moves; a false return (squeezed) ends the
    // frame.
    if (fig->active == 1 && fig->dying == 0 && fig->mode != MODE_TOILET &&
        !moveHero(fig, left, right, up, jump, crawl, step0, music, savedTempo))
        return;
    if (fig->mode == MODE_TOILET) toiletSequence(fig);
    // Only dying values from DEATH_RISING through DEATH_DROWNED are animated.
    if (fig->dying >= DEATH_RISING && fig->dying <= DEATH_DROWNED) deathAnimation(fig);
    fallOut(fig);
}

// Both probe columns (x + 4 and x + 11) must be ladder at the head row or 12 pixels lower; dy
// shifts the test, so 16 looks one block down and -2 just above.
int32_t onLadder(const Figure* fig, int32_t dy) {
    const int32_t x = fig->x, y = fig->y + dy;
    return (isLadderBlock(x + 4, y) && isLadderBlock(x + 11, y)) ||
           (isLadderBlock(x + 4, y + 12) && isLadderBlock(x + 11, y + 12));
}

// Only the sprite's centre point (x + 8, y + 8) decides wetness.
int32_t isWet(const Figure* fig) { return isWetPos(fig->x + 8, fig->y + 8); }
