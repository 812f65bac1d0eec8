// The hero's account: placing him at a (re)start, his deaths, lives, score, the hunger meter
// and the food he has eaten.
#include <cstdio>

#include "actors/a_actors.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "resources/d_data.h"

// The fast cheat makes even walking use the run speed; without it the hero walks at 3.
int32_t walkingSpeed() { return game.cheatStruct.word[CHEAT_FAST] ? HERO_RUN_SPEED : 3; }

namespace {

// What every death starts with; the caller sets the kind, the delay and the message.
void beginDeath(Figure* fig) {
    fig->deathX = fig->x;
    fig->dy = 0;
    fig->powerTime = 0;
    fig->hurtTime = 0;
    // Speed falls back to walking, so a power-up's run speed, whose timer is cleared above, ends
    // with the death.
    fig->speed = walkingSpeed();
    fig->animCount = -1;
}

}  // namespace

void placeFigure(Figure* fig, int32_t x, int32_t y) {
    fig->x = x;
    fig->y = y;
    // xHalf is kept at twice x; code that sets x directly, such as the toilet trigger, must set it
    // too.
    fig->xHalf = 2 * x;
    fig->dy = 0;
    fig->jumpHeld = 0;
    fig->animCount = 0;
    fig->timer = 0;
    fig->sprite = game.cheatStruct.word[CHEAT_BIG_BELLY] ? SPRITE_FAT_STANDING : SPRITE_RESTART;
    fig->active = 1;
    fig->dying = 0;
    fig->madeIt = 0;
    fig->bounce = 0;
    fig->onGate = 0;
    // -1 means on no platform; updatePlatforms sets the index each tick.
    fig->platform = -1;
    fig->food = 0;
    fig->powerTime = 0;
    fig->hurtTime = 0;
    fig->mode = MODE_NORMAL;
    fig->speed = walkingSpeed();
    // -1 lets applyMeters play the time-up sound when hunger kills.
    fig->fallChannel = -1;
}

void setDeath(int32_t msg) {
    if (msg >= 0) {
        std::snprintf(game.messageString, sizeof game.messageString, "%s", message(msg));
        game.pooAction = 0;
    } else {
        // A negative number clears the message and sets pooAction instead; overeating takes this
        // path.
        game.messageString[0] = 0;
        game.pooAction = 1;
    }
}

void killFigure(Figure* fig, int32_t cause) {
    if (fig->dying) return;  // a hero dies only once
    // Removal takes the hero out without a death: dying stays as it was and no message is set.
    if (cause == CAUSE_REMOVE) {
        fig->active = 0;
        fig->timer = 0;
        return;
    }
    beginDeath(fig);
    switch (cause) {
    case CAUSE_SPIKES:
        fig->dying = DEATH_SPIKED;
        fig->timer = 20;
        break;
    case CAUSE_SQUEEZED:
        fig->dying = DEATH_SQUEEZED;
        // A squeeze holds the death for 160 ticks against 20 for spikes, and shows its message.
        fig->timer = 160;
        setDeath(MSG_OUCH);
        break;
    case CAUSE_DROWNED:
        fig->dying = DEATH_DROWNED;
        fig->timer = 0;
        break;
    case CAUSE_OVEREATEN:
        fig->dying = DEATH_RISING;
        fig->timer = 0;
        setDeath(-1);
        break;
    default:
        fig->dying = DEATH_RISING;
        fig->timer = 0;
        // A positive cause doubles as a message number; zero or less leaves the message unchanged.
        if (cause > 0) setDeath(cause);
        break;
    }
}

void addLife() {
    if (game.lives > MAX_LIVES - 1) return;
    playSFX(SFX_1UP);
    game.lives += 1;
}

void addScore(int32_t n) {
    if (game.score > MAX_SCORE - 1) return;
    // Capped: a score 5 below MAX_SCORE plus 10 gives MAX_SCORE.
    game.score = game.score + n < MAX_SCORE ? game.score + n : MAX_SCORE;
}

// Energy never goes below 0, and at 0 applyMeters starves the hero.
void decreaseEnergy(int32_t n) { game.energyLeft = game.energyLeft > n ? game.energyLeft - n : 0; }

void increaseEnergy(int32_t n) { game.energyLeft = game.energyLeft + n < ENERGY_FULL ? game.energyLeft + n : ENERGY_FULL; }

void eatStar(Figure* fig) {
    addScore(10);
    fig->food += 1;
    // Each threshold is an exact match, so its effect fires once, on the star that reaches it.
    switch (fig->food) {
    case FOOD_FAT:
        game.t2go = 120;
        playSFX(SFX_BELLYNOISE);
        break;
    case FOOD_BELLY:
        fig->mode = MODE_BELLY;
        playSFX(SFX_FART);
        fig->seqTime = 0;
        break;
    case FOOD_TOO_MUCH:
        playSFX(SFX_FOODOVERKILL);
        killFigure(fig, CAUSE_OVEREATEN);  // a death already running (spikes in the same frame) stays
        break;
    default: break;
    }
}

void applyMeters(Figure* fig) {
    if (game.energyLeft == 0 && fig->dying == 0) {
        if (fig->fallChannel == -1) playSFX(SFX_TIMEUP);
        killFigure(fig, CAUSE_HUNGER);
    }
    if (isWet(fig)) {
        // With air already at 0 the decrement is skipped, so airLeft never goes negative.
        if (game.airLeft == 0 || --game.airLeft == 0) {
            playSFX(SFX_DRAINED);
            killFigure(fig, CAUSE_DROWNED);
        }
        if (game.flagInWater == 0 && isActive(fig)) {
            playSFX(SFX_INTOWATER);
            game.flagInWater = 1;
        }
    } else {
        game.flagInWater = 0;
        // Refills only while below AIR_FULL - 2, so from AIR_FULL - 3 it stops at AIR_FULL - 1.
        if (game.airLeft < AIR_FULL - 2) game.airLeft += 2;
    }
}

void grantPowerUp(Figure* fig) {
    fig->powerTime = HERO_POWER_TIME;
    fig->speed = HERO_RUN_SPEED;
}

int32_t haveMadeit(const Figure* fig) { return fig->active && fig->madeIt != 0; }

int32_t isActive(const Figure* fig) { return fig->active && fig->dying == 0 && fig->mode != MODE_TOILET; }
