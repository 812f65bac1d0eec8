// Actors: the hero, the monsters, the moving platforms and the boss, with the hero's account
// (lives, score, meters). Their records live in the game state; their rules live here. No SDL
// in here.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "misc/m_state.h"
#include "world/w_world.h"

// --- the hero's account
constexpr int32_t MAX_LIVES = 99;
constexpr int32_t MAX_SCORE = 99999;

// --- the hero
enum : int32_t {
    SPRITE_WALK_RIGHT = 1,  // four pictures each; also the climbing frames
    SPRITE_WALK_LEFT = 5,
    SPRITE_RESTART = 24,  // the first picture after a (re)start, and idling
    SPRITE_STAND_RIGHT = 65,
    SPRITE_STAND_LEFT = 68,
    SPRITE_RISING = 214,  // three pictures
    SPRITE_SQUEEZED = 217,  // three
    SPRITE_SPIKED = 234,  // six
    SPRITE_FAT_STANDING = 241,  // fat: too much food, or the big-belly cheat
    SPRITE_FAT_WALK_RIGHT = 242,
    SPRITE_FAT_WALK_LEFT = 246,
    SPRITE_BELLY_RIGHT = 251,  // 251..253 facing right, 256..254 facing left
    SPRITE_BELLY_LEFT = 256,
    SPRITE_TOILET = 260,  // 260..265
    SPRITE_DROWNED = 272,  // eight
};
enum : int32_t { MODE_NORMAL = 0, MODE_BELLY = 1, MODE_TOILET = 2 };
// How a level was won (`madeIt`): the finish or the exit, a warp through the exit block, a skip.
enum : int32_t { MADE_IT_EXIT = 1, MADE_IT_WARP = 2, MADE_IT_SKIPPED = 3 };
enum : int32_t { DEATH_NONE = 0, DEATH_RISING = 1, DEATH_SQUEEZED = 2, DEATH_SPIKED = 3, DEATH_DROWNED = 4 };
// Causes of killFigure; any other positive cause is a message number shown with a rising death.
enum : int32_t {
    CAUSE_SPIKES = 0,
    CAUSE_SQUEEZED = 2,  // shows message 2, "OUCH!"
    CAUSE_DROWNED = -1,
    CAUSE_FALLEN = -2,  // out of the bottom of the map: a rising death, the message left as it is
    CAUSE_OVEREATEN = -3,  // the accident picture
    CAUSE_START_OVER = 14,
    CAUSE_HUNGER = 65,  // "GOODBYE"
    CAUSE_REMOVE = 65535,  // no death: the hero leaves (the menu level has none)
};
// The food count's milestones: the warning, the belly sequence, and one too many.
enum : int32_t { FOOD_FAT = 16, FOOD_BELLY = 18, FOOD_TOO_MUCH = 20 };

// Sound effects by number, as the audio layer's list has them.
enum : int32_t {
    SFX_JUMP = 0,
    SFX_KLONK,
    SFX_GLUTTOKILLS,
    SFX_DOUGHNUT,
    SFX_DRINK,
    SFX_OPENDOOR,
    SFX_CLOSEDOOR,
    SFX_BELLYNOISE,
    SFX_FART,
    SFX_INJURE,
    SFX_CHECKPOINT,
    SFX_1UP,
    SFX_FOOTGATEWAY,
    SFX_FOODOVERKILL,
    SFX_DUVODOESCAPE,
    SFX_TIMEUP,
    SFX_SELECTMENU,
    SFX_PRESSSTART,
    SFX_LANDING,
    SFX_INTOWATER,
    SFX_SPIKEDEAD,
    SFX_SQUEEZED,
    SFX_FALLINTOHOLE,
    SFX_DRAINED,
    SFX_KILLEDBYENEMY,
    SFX_LADDERCLIMB,
    SFX_EXPLODE,
    SFX_COUNT,
};

// Half pixels a frame on the ground: 3, or 4 with the speed cheat.
int32_t walkingSpeed();
// A living hero at (x, y), every per-life field reset.
void placeFigure(Figure* fig, int32_t x, int32_t y);
// Starts a death by cause (see CAUSE_); nothing while a death is already running.
void killFigure(Figure* fig, int32_t cause);
// The message of a death: message msg, or the accident picture when msg is negative.
void setDeath(int32_t msg);
void addLife();
void addScore(int32_t n);
void decreaseEnergy(int32_t n);
void increaseEnergy(int32_t n);
// One food item eaten: 10 points and the food count's milestones.
void eatStar(Figure* fig);
int32_t haveMadeit(const Figure* fig);
// Hunger and breath right after the hero has moved: an empty meter kills him.
void applyMeters(Figure* fig);
// A finished power-up block: speed and immunity to spikes for a while (the music is the
// caller's).
void grantPowerUp(Figure* fig);
// Alive, not dying and not on the toilet.
int32_t isActive(const Figure* fig);


// --- monsters
// The chicken's states, kept in its aux.
enum : int32_t { CHICKEN_IDLE = 0, CHICKEN_ALERTED = 1, CHICKEN_FLEEING = 3 };
constexpr int32_t HURT_TIME = 100;         // the hero's blinking after a hit
constexpr int32_t DAMAGE_LIGHT = 29760;    // a fifth of a full hunger meter
constexpr int32_t DAMAGE_HEAVY = 74400;    // half of it
constexpr int32_t STOMP_POINTS = 20;

// What a kind does that the others do not, as flags of its row.
enum : int32_t {
    KF_STOMPABLE = 1,        // the hero may land on it (its record's stompable, set at creation)
    KF_WALL_TURNS = 2,       // turns round at a wall; else it goes through
    KF_LEDGE_TURNS = 4,      // turns round where the floor ahead ends; else it goes on
    KF_GRAVITY = 8,          // falls when nothing holds it
    KF_STRIDES = 16,         // on a block edge, strides over a hole one block wide
    KF_BASELINE = 32,        // walls and ledges are tested at its base line (homeY), not its top
    KF_HURTS_STANDING = 64,  // hurts while it stands (dx 0), when every other kind is harmless
};
// A start value the slot keeps from the monster it held before.
constexpr int32_t KEEP_OLD = INT32_MIN;

// One monster kind: its row in kindInfo, indexed by kind. Every rule that differs between kinds
// reads it here; a kind's functions run at fixed points of the monster's tick, null for none.
struct KindInfo {
    int32_t kind;  // the row's own index, checked at compile time
    int32_t flags = 0;
    int32_t damage = DAMAGE_LIGHT;  // hunger points a touch costs the hero
    int32_t points = 0;             // score of a stomp that pays
    // start values; KEEP_OLD leaves the slot's
    int32_t dx = -1;
    int32_t aux = KEEP_OLD;
    int32_t tick = 0;
    int32_t pose = KEEP_OLD;
    int32_t flatTicks = 0;  // gone when, standing or off its row, its tick reaches this; 0 for never
    void (*start)(MonsterRec* m) = nullptr;                     // the rest of its start, at random
    void (*think)(MonsterRec* m, const Figure* hero) = nullptr;  // after moving and falling
    bool (*stomp)(MonsterRec* m) = nullptr;   // landed on: its reaction, true when it pays points
    void (*timer)(MonsterRec* m) = nullptr;   // after its contact with the hero
    void (*shown)(MonsterRec* m) = nullptr;   // once each shown frame, after the update
    // What the renderer shows: the block picture of this moment, -1 for none; and, for a kind
    // that grows, the boss's look it has taken (BOSS_WAITING or BOSS_CIRCUIT), 0 while small.
    int32_t (*picture)(const MonsterRec* m) = nullptr;
    int32_t (*bigLook)(const MonsterRec* m) = nullptr;
};
// A kind's row; KIND_NONE's for a number outside the table.
const KindInfo& kindInfo(int32_t kind);
// The boss's look a grown monster is drawn with, 0 for a small one.
int32_t monsterBigLook(const MonsterRec* m);

void setMonster(MonsterRec* rec, int32_t x, int32_t y, int32_t kind);
int32_t startMonster(int32_t x, int32_t y, int32_t kind);  // lowest free slot; 0 when all are taken
void killMonster(MonsterRec* rec);
void killMonsters();
// One tick of every monster in slot order, and of one: movement, contact with the hero,
// timers and removal.
void updateMonsters(Figure* hero);
void updateMonster(MonsterRec* rec, Figure* hero);
// What the monsters decide each shown frame (the chickens' hop and escape), in slot order.
void monstersSeeFrame();

// --- platforms
void clearPlatforms();
int32_t addPlatform(int32_t x, int32_t y);  // returns the slots still free
// Moves every platform a pixel and tells the hero which one carries him (-1 for none).
void updatePlatforms(Figure* hero);
// Moves one platform; 1 when the hero stands on it. A platform coming down may crush him.
int32_t updatePlatform(Platform* rec, Figure* hero);
// Any class but passable stops a platform; so does a number past the class table (the
// flashing exit block).
constexpr bool platformObstacle(int32_t block) {
    return block >= NUM_BLOCKS || (block >= 0 && block_type[size_t(block)] != BT_PASS);
}

// What the scene changes each frame it is shown, done in the tick so that drawing changes
// nothing: a frame that is not presented plays the same.
void sceneTick();

// --- the boss
enum : int32_t { BOSS_NONE = 0, BOSS_WAITING = 2, BOSS_CIRCUIT = 3, BOSS_CHASE = 4 };

constexpr int32_t BOSS_ENERGY_FULL = 100;
constexpr int32_t BOSS_STOMP_DAMAGE = 10;
constexpr int32_t BOSS_SIZE = 32;
// The circuit the boss flies, in map pixels, ended by (-1, -1).
struct CirclePoint {
    int32_t x, y;
};
inline constexpr std::array<CirclePoint, 5> KCirclePoints = {{{8, 144}, {8, 80}, {224, 80}, {224, 144}, {-1, -1}}};

void boss_Init();
void bossSetState(int32_t state);
void bossSetStartPos(int32_t x, int32_t y);
// One tick of the boss: waiting, flying its circuit and throwing chicks, chasing the hero;
// then its blinking or a stomp by the hero.
void updateBoss(Figure* hero);
// How many times one shown frame draws the big chicken: each big Duvodo, then the boss.
int32_t bossPoseDraws();
// Each drawing of the big chicken moves its picture counter (the boss's pose) on by one.
void advanceBossPose();

// Hands the world the actors' side of its markers: monsters, the boss's start and platforms.
void A_PlugIntoWorld();

// --- the hero in motion
// Half a sine period scaled to 48: the sway of the rising death and the monsters' swoops.
constexpr std::array<int32_t, 128> sinusWave = {
    0,  1,  2,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
    29, 30, 31, 32, 32, 33, 34, 35, 36, 37, 37, 38, 39, 39, 40, 41, 41, 42, 43, 43, 44, 44, 45, 45, 45, 46,
    46, 46, 47, 47, 47, 47, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 47, 47, 47, 47, 46, 46, 46, 45,
    45, 45, 44, 44, 43, 43, 42, 41, 41, 40, 39, 39, 38, 37, 37, 36, 35, 34, 33, 32, 32, 31, 30, 29, 28, 27,
    26, 25, 24, 23, 22, 21, 20, 19, 17, 16, 15, 14, 13, 12, 11, 9,  8,  7,  6,  5,  4,  2,  1,  0,
};

enum : int32_t {
    HERO_REST_DY = 8,      // vertical speed standing on the ground, quarter pixels
    HERO_JUMP_DY = -18,    // a jump from the ground rises 50 pixels in 18 frames
    HERO_HOP_DY = -7,      // the hop off a stomped monster, 10 pixels
    HERO_FALL_DY = 11,     // the fastest fall, 2 pixels a frame...
    HERO_DROP_DY = 12,     // ...and 3 once this long in the air:
    HERO_LONG_FALL = 51,
    HERO_WALL_SPEED = 2,   // half pixels a frame with a wall just ahead
    HERO_RUN_SPEED = 4,    // after a jump, powered up, or with the speed cheat
    HERO_DRINK = 3720,     // hunger points of food
    HERO_DOUGHNUT = 7440,
    HERO_POWER_TIME = 600,  // frames of a power bonus
};

// One frame of the hero: the controls held (crawl is down), the view's left edge before the
// move, and the music and tempo to restore when a power-up runs out.
void walk(Figure* fig, int32_t left, int32_t right, int32_t up, int32_t jump, int32_t crawl, int32_t step0, void* music,
          int32_t savedTempo);
// What the blocks the hero touches do to him and to the map; part of his frame.
void heroTriggers(Figure* fig);

// 1 if the hero, shifted down by dy pixels, stands in a ladder.
int32_t onLadder(const Figure* fig, int32_t dy);
// 1 if the centre of the hero's box is in water.
int32_t isWet(const Figure* fig);
