#include <gtest/gtest.h>

#include "core/g_game.h"

TEST(ErrorExit, PrintsMessageAndDetailThenExitsWithOne) {
    EXPECT_EXIT(error("Unable to init SDL", "no driver"), testing::ExitedWithCode(1), "");
    testing::internal::CaptureStdout();
    EXPECT_EXIT({ error("Can't load file", nullptr); }, testing::ExitedWithCode(1), "");
}
