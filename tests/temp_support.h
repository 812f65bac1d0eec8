// Folders for tests. Each is made fresh under the test program's own folder, which the program
// removes when it ends: a test that ends early (a death test's child ends without its fixture's
// clean-up) leaves nothing behind either.
#pragma once
#include <cstdlib>
#include <string>

#include <stdlib.h>

namespace ttest {

constexpr const char* ROOT_VARIABLE = "GLUTTO_TEST_ROOT";

// A new empty folder named after `what`, or "" when none could be made.
inline std::string makeTempFolder(const char* what) {
    const char* root = std::getenv(ROOT_VARIABLE);
    std::string pattern = std::string(root && *root ? root : "/tmp") + "/glutto-" + what + "-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace ttest
