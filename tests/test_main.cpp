// The test program. Before every test the game and what a run of the program sets start afresh,
// as in a program just started, so the tests pass in any order, all in one process or each in
// a process of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fresh_support.h"
#include "temp_support.h"

namespace {

class FreshProgram : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { fresh::program(); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshProgram);
    // The tests look at the game surface and the state, never at a screen or a speaker: run by
    // hand in a shell with no display they are as headless as under CTest. A driver named in
    // the environment still wins.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // the folder every test's folders go under; a death test's child takes its parent's
    std::string root;
    if (!std::getenv(ttest::ROOT_VARIABLE)) {
        root = ttest::makeTempFolder("tests");
        if (!root.empty()) setenv(ttest::ROOT_VARIABLE, root.c_str(), 1);
    }
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
    return result;
}
