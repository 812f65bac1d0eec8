// The hero's account: deaths by cause, lives, score and meters at their limits, and the food
// count's milestones.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "actors/a_actors.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "resources/d_data.h"
#include "fresh_support.h"

namespace {

// Sound IDs in the order the hook received them. SetUp clears the list.
std::vector<int32_t> sounds;
// Records each ID and returns a fixed 3 to the code that played the sound.
int32_t heard(int32_t id) {
    sounds.push_back(id);
    return 3;
}

class Status : public testing::Test {
  protected:
    void SetUp() override {
        fresh::program();
        // heard is the first hook and the second is null. TearDown puts back empty hooks so later
        // tests record nothing.
        soundHooks = SoundHooks{heard, nullptr};
        sounds.clear();
        hero = Figure{};
        // The x of 40 is what later shows up as deathX.
        placeFigure(&hero, 40, 96);
    }
    void TearDown() override { soundHooks = SoundHooks{}; }
    Figure hero{};
};

TEST_F(Status, PlacingResetsEveryPerLifeField) {
    hero.food = 12;
    hero.mode = MODE_TOILET;
    hero.powerTime = 300;
    hero.deathX = 77;
    hero.seqTime = 9;
    placeFigure(&hero, 160, 48);
    // xHalf is twice the x given: 160 gives 320.
    EXPECT_EQ(hero.xHalf, 320);
    EXPECT_EQ(hero.sprite, SPRITE_RESTART);
    EXPECT_EQ(hero.active, 1);
    EXPECT_EQ(hero.platform, -1);
    EXPECT_EQ(hero.food, 0);
    EXPECT_EQ(hero.mode, MODE_NORMAL);
    EXPECT_EQ(hero.powerTime, 0);
    EXPECT_EQ(hero.speed, 3);
    EXPECT_EQ(hero.fallChannel, -1);
    EXPECT_EQ(hero.deathX, 77) << "kept";
    EXPECT_EQ(hero.seqTime, 9) << "kept";
    // With the big-belly and fast cheats on, placing gives the fat sprite and speed 4 instead of
    // 3.
    game.cheatStruct.word[CHEAT_BIG_BELLY] = game.cheatStruct.word[CHEAT_FAST] = 1;
    placeFigure(&hero, 160, 48);
    EXPECT_EQ(hero.sprite, SPRITE_FAT_STANDING);
    EXPECT_EQ(hero.speed, 4);
}

TEST_F(Status, EachCauseHasItsDeathDelayAndMessage) {
    const struct {
        int32_t cause, dying, timer;
        const char* message;
        // A cause the code does not know, -7, gets the rising death with no message.
        int32_t poo;
    } cases[] = {
        {CAUSE_SPIKES, DEATH_SPIKED, 20, "", 0},
        {CAUSE_SQUEEZED, DEATH_SQUEEZED, 160, "OUCH!", 0},
        {CAUSE_DROWNED, DEATH_DROWNED, 0, "", 0},
        {CAUSE_OVEREATEN, DEATH_RISING, 0, "", 1},
        {CAUSE_HUNGER, DEATH_RISING, 0, "GOODBYE", 0},
        {CAUSE_START_OVER, DEATH_RISING, 0, "START OVER", 0},
        {-7, DEATH_RISING, 0, "", 0},
    };
    for (const auto& c : cases) {
        // SetUp resets the program, the hero and the sound list, so each case starts from scratch.
        SetUp();
        hero.powerTime = 50;
        hero.hurtTime = 40;
        killFigure(&hero, c.cause);
        EXPECT_EQ(hero.dying, c.dying) << c.cause;
        EXPECT_EQ(hero.timer, c.timer) << c.cause;
        EXPECT_STREQ(game.messageString, c.message) << c.cause;
        EXPECT_EQ(game.pooAction, c.poo) << c.cause;
        EXPECT_EQ(hero.deathX, 40) << c.cause;
        EXPECT_EQ(hero.animCount, -1) << c.cause;
        EXPECT_EQ(hero.powerTime + hero.hurtTime, 0) << c.cause;
        EXPECT_TRUE(sounds.empty()) << "the caller plays the death's sound";
    }
}

TEST_F(Status, AHeroDiesOnlyOnceAndTheMenuRemovesHimQuietly) {
    killFigure(&hero, CAUSE_SQUEEZED);
    // A hero who is already dying ignores a second kill, so the first cause and its message stay.
    killFigure(&hero, CAUSE_HUNGER);
    EXPECT_EQ(hero.dying, DEATH_SQUEEZED);
    EXPECT_STREQ(game.messageString, "OUCH!");

    SetUp();
    // Removal clears active but leaves dying, timer and message at zero.
    killFigure(&hero, CAUSE_REMOVE);
    EXPECT_EQ(hero.active, 0);
    EXPECT_EQ(hero.dying, 0);
    EXPECT_EQ(hero.timer, 0);
    EXPECT_STREQ(game.messageString, "");
}

TEST_F(Status, CountersStayWithinTheirLimits) {
    game.lives = 98;
    addLife();
    EXPECT_EQ(game.lives, 99);
    addLife();
    // Lives are capped at 99. A life that is not given plays no sound.
    EXPECT_EQ(game.lives, 99);
    EXPECT_EQ(sounds, std::vector<int32_t>{SFX_1UP}) << "only a life given is heard";

    const struct {
        int32_t before, add, after;
    } scores[] = {{0, 20, 20}, {99997, 5, 99999}, {99998, 1, 99999}, {99999, 500, 99999}};
    // The score is capped at 99999, so 99997 + 5 stops there.
    for (const auto& c : scores) {
        game.score = c.before;
        addScore(c.add);
        EXPECT_EQ(game.score, c.after) << c.before << " + " << c.add;
    }

    game.energyLeft = 29760;
    decreaseEnergy(29760);
    EXPECT_EQ(game.energyLeft, 0);
    game.energyLeft = 100;
    decreaseEnergy(99);
    EXPECT_EQ(game.energyLeft, 1);
    // An increase past full stops at ENERGY_FULL.
    game.energyLeft = ENERGY_FULL - 100;
    increaseEnergy(7440);
    EXPECT_EQ(game.energyLeft, ENERGY_FULL);
}

TEST_F(Status, FoodMilestonesWarnThenRumbleThenKill) {
    for (int i = 1; i <= 15; ++i) eatStar(&hero);
    // Each food is worth 10 points, and the first fifteen make no sound.
    EXPECT_EQ(game.score, 150);
    EXPECT_TRUE(sounds.empty());
    eatStar(&hero);
    EXPECT_EQ(game.t2go, 120);
    EXPECT_EQ(sounds.back(), SFX_BELLYNOISE);
    eatStar(&hero);
    // seqTime is set non-zero so that its reset to 0 by the eighteenth food can be seen.
    hero.seqTime = 33;
    eatStar(&hero);
    EXPECT_EQ(hero.mode, MODE_BELLY);
    EXPECT_EQ(hero.seqTime, 0);
    EXPECT_EQ(sounds.back(), SFX_FART);
    eatStar(&hero);
    EXPECT_EQ(hero.dying, 0);
    eatStar(&hero);
    EXPECT_EQ(hero.dying, DEATH_RISING);
    EXPECT_EQ(game.pooAction, 1);
    EXPECT_EQ(sounds.back(), SFX_FOODOVERKILL);
    // 20 × 10 = 200, so the deadly food still scores.
    EXPECT_EQ(game.score, 200);
}

TEST_F(Status, TheTwentiethFoodDoesNotChangeASpikeDeath) {
    hero.food = 19;
    killFigure(&hero, CAUSE_SPIKES);
    eatStar(&hero);
    // The twentieth food still plays its sound, but it does not replace the spike death, its timer
    // or the missing poo.
    EXPECT_EQ(sounds, std::vector<int32_t>{SFX_FOODOVERKILL});
    EXPECT_EQ(hero.dying, DEATH_SPIKED);
    EXPECT_EQ(hero.timer, 20);
    EXPECT_EQ(game.pooAction, 0);
}

TEST_F(Status, ActiveMeansAliveAndOffTheToilet) {
    EXPECT_EQ(isActive(&hero), 1);
    EXPECT_EQ(haveMadeit(&hero), 0);
    hero.madeIt = 2;
    EXPECT_EQ(haveMadeit(&hero), 1);
    hero.mode = MODE_TOILET;
    EXPECT_EQ(isActive(&hero), 0);
    hero.mode = MODE_NORMAL;
    hero.active = 0;
    EXPECT_EQ(isActive(&hero), 0);
    EXPECT_EQ(haveMadeit(&hero), 0) << "a level is won only by a hero still there";
}

TEST(Texts, TheTableHoldsEveryMessageAndTheCreditsLine) {
    EXPECT_STREQ(message(13), "-PAUSE LEVEL %02d-");
    EXPECT_STREQ(message(26), message(21));
    EXPECT_STREQ(message(50), message(27));
    EXPECT_STREQ(message(105), "REVERTING IN %02d SECONDS");
    const std::string credits = message(MSG_CREDITS_LINE);
    // The line has 40 spaces before its first character and 41 after its last.
    EXPECT_EQ(credits.size(), 1298u);
    EXPECT_EQ(credits.find_first_not_of(' '), 40u);
    EXPECT_EQ(credits.size() - 1 - credits.find_last_not_of(' '), 41u);
    for (char c : credits) EXPECT_FALSE(c >= 'a' && c <= 'z') << "upper case only";
    EXPECT_NE(credits.find("2026"), std::string::npos);
}

// The credits line says who made what, and with which free tools and libraries, each once.
TEST(Texts, TheCreditsLineNamesTheMakersTheirWorkAndTheirTools) {
    const std::string credits = message(MSG_CREDITS_LINE);
    const auto count = [&](const std::string& word) {
        size_t n = 0;
        // The search restarts one character past each match, so overlapping matches are counted
        // too.
        for (size_t at = credits.find(word); at != std::string::npos; at = credits.find(word, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("THE GLUTTO TEAM"), 1u) << "the makers are named once, not as every role's filler";
    for (const char* role : {"CODE:", "PICTURES:", "LEVELS:", "MUSIC:", "SOUND:"}) EXPECT_EQ(count(role), 1u) << role;
    for (const char* tool : {"SDL 2", "SDL MIXER", "LIBMODPLUG", "ZLIB", "C++20", "GCC", "CMAKE", "GOOGLETEST"})
        EXPECT_EQ(count(tool), 1u) << tool;
    EXPECT_EQ(count("EAT DRINKS"), 0u);
}

}  // namespace
