// The cheat codes: four runs of six released directions followed side by side.
#include <gtest/gtest.h>

#include <vector>

#include "actors/a_actors.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "misc/m_state.h"

namespace {

// Short names for the four directions, so each code below reads as its six presses in order.
constexpr int32_t L = CTRL_LEFT, R = CTRL_RIGHT, U = CTRL_UP, D = CTRL_DOWN;

class Cheats : public testing::Test {
  protected:
    // The tests call SetUp again before each case, so it has to reset everything a code touches.
    // All four flags in indexesToCheck start at 1, so every code is still possible. Lives start at
    // 3, so the six-lives code shows as a change.
    void SetUp() override {
        game.cheatStruct = {};
        game.indexesToCheck = {1, 1, 1, 1};
        game.lives = 3;
    }
    // The results of offering the directions one after the other.
    static std::vector<int32_t> enter(const std::vector<int32_t>& directions) {
        // Keeps every return value of checkCheatKey, so a test can see which press completed a
        // code.
        std::vector<int32_t> results;
        for (int32_t d : directions) results.push_back(checkCheatKey(d));
        return results;
    }
    // A correct code returns nonzero only on its sixth press; the five presses before it return 0.
    static std::vector<int32_t> completedOnSixth() { return {0, 0, 0, 0, 0, 1}; }
};

// The codes are listed in the same order as the four flags of indexesToCheck. Code 3 is the last
// flag, as the test on following codes together shows.
const struct Code {
    std::vector<int32_t> directions;
    int32_t word;
} codes[] = {
    {{R, R, D, U, L, D}, CHEAT_NO_LETHAL},
    {{L, U, L, D, R, U}, CHEAT_SIX_LIVES},
    {{U, D, D, R, L, L}, CHEAT_BIG_BELLY},
    {{D, L, U, U, R, L}, CHEAT_FAST},
};

TEST_F(Cheats, EachCodeSwitchesOnItsWordAndNothingElse) {
    for (const Code& c : codes) {
        // Each code starts from a fresh state, so the words of the other codes are still 0 when
        // checked.
        SetUp();
        EXPECT_EQ(enter(c.directions), completedOnSixth()) << "code " << c.word;
        for (int32_t w = 0; w < CHEAT_WORDS; ++w) EXPECT_EQ(game.cheatStruct.word[w], w == c.word ? 1 : 0) << "code " << c.word;
        EXPECT_EQ(game.cheatStruct.position, 0) << "the next attempt starts afresh";
        EXPECT_EQ(enter(c.directions), completedOnSixth()) << "entering it again confirms it again";
    }
}

TEST_F(Cheats, CodeOneGivesSixLivesAtOnce) {
    enter({L, U, L, D, R});
    EXPECT_EQ(game.lives, 3);
    checkCheatKey(U);
    EXPECT_EQ(game.lives, 6);
}

TEST_F(Cheats, AWrongFifthDirectionStartsOver) {
    for (const Code& c : codes) {
        SetUp();
        // The first four presses are right and the fifth is swapped for up or down, whichever
        // differs from the real one. The results must all be 0 and the state fully reset. The
        // whole code must still work afterwards.
        std::vector<int32_t> attempt(c.directions.begin(), c.directions.begin() + 4);
        const int32_t fifth = c.directions[4];
        attempt.push_back(fifth == U ? D : U);  // no code goes on from there
        EXPECT_EQ(enter(attempt), std::vector<int32_t>(5, 0));
        EXPECT_EQ(game.cheatStruct.position, 0) << "code " << c.word;
        EXPECT_EQ(game.indexesToCheck, (std::array<uint8_t, 4>{1, 1, 1, 1}));
        EXPECT_EQ(enter(c.directions), completedOnSixth()) << "code " << c.word;
        EXPECT_EQ(game.cheatStruct.word[c.word], 1);
    }
}

TEST_F(Cheats, TheBreakingDirectionDoesNotBeginTheNextAttempt) {
    // right, right follows code 0; left breaks it, and is also where code 1 begins
    enter({R, R, L});
    EXPECT_EQ(game.cheatStruct.position, 0);
    EXPECT_EQ(game.indexesToCheck, (std::array<uint8_t, 4>{1, 1, 1, 1}));
    // The left that broke code 0 was not taken as the first left of code 1, so the rest of code 1
    // completes nothing.
    EXPECT_EQ(enter({U, L, D, R, U}), std::vector<int32_t>(5, 0)) << "code 1 without its first left";
    EXPECT_EQ(game.cheatStruct.word[CHEAT_SIX_LIVES], 0);
}

TEST_F(Cheats, CodesFollowedTogetherThroughOnePosition) {
    // down-left-up is code 3's start; code 3 is decided on its own even while another code runs
    enter({D, L, U});
    // After down, left, up only code 3 still matches, at position 3 of its six.
    EXPECT_EQ(game.cheatStruct.position, 3);
    EXPECT_EQ(game.indexesToCheck, (std::array<uint8_t, 4>{0, 0, 0, 1}));
    EXPECT_EQ(enter({U, R, L}), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(game.cheatStruct.word[CHEAT_FAST], 1);
}

}  // namespace
