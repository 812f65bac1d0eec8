// The difficulty curve and the levels' ideas: the arithmetic of the rule on made-up figures,
// and the game's own table of ideas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curve.h"

namespace {

// A curve that holds: level n is n hard, the finale the hardest.
std::vector<double> steadyCurve() {
    std::vector<double> d(ls::CURVE_LAST + 1, 0.0);
    for (int32_t n = ls::CURVE_FIRST; n <= ls::CURVE_LAST; ++n) d[size_t(n)] = n;
    return d;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

struct CurveCase {
    const char* what;
    std::vector<std::pair<int32_t, double>> changes;  // level, figure
    std::vector<std::string> faults;                  // the start of each line expected, in order
};

TEST(LevelCurve, RuleOnMadeUpFigures) {
    const std::vector<CurveCase> cases = {
        {"a steady rise", {}, {}},
        {"a rest at the share allowed", {{13, 0.6 * 12}}, {}},
        {"a deep dip", {{13, 0.59 * 12}}, {"level 13: 7.1 dips too deep after level 12's 12.0"}},
        // the dip is measured against the hardest of the three before, not the one just before
        {"a dip after a rest", {{12, 8.0}, {13, 6.5}}, {"level 13: 6.5 dips too deep after level 11's 11.0"}},
        {"a rise at the spike's edge", {{10, 1.3 * 9 + 2}}, {}},
        // the spike is also a deep dip's cause for the levels after it
        {"a spike",
         {{10, 21.0}},
         {"level 10: 21.0 is a spike over the hardest before it, level 9's 9.0", "level 11: 11.0 dips too deep",
          "level 12: 12.0 dips too deep"}},
        {"one finale level weak", {{32, 26.0}}, {"level 32: 26.0 is weak for the finale: level 30's 30.0 asks 27.0"}},
        {"a finale no harder than before",
         {{31, 29.0}, {32, 29.0}, {33, 29.0}},
         {"the finale's hardest, 29.0, is easier than level 30's 30.0"}},
        // the finale is measured against the levels before it, not against its own hardest
        {"a finale with one peak", {{31, 40.0}, {32, 28.0}, {33, 28.0}}, {}},
        {"a level not measured", {{17, -1.0}}, {"level 17 has no difficulty figure"}},
    };
    for (const CurveCase& c : cases) {
        std::vector<double> d = steadyCurve();
        for (const auto& [n, v] : c.changes) d[size_t(n)] = v;
        const std::vector<std::string> got = ls::curveFaults(d);
        ASSERT_EQ(got.size(), c.faults.size()) << c.what << ":\n" << joined(got);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].rfind(c.faults[i], 0), 0u) << c.what << ": " << got[i];
    }
}

TEST(LevelCurve, RuleOnTheFiguresTheLevelsHadBefore) {
    // the figures of the levels when the rule was set: a spike at 26, a weak finale at 33
    const std::vector<double> d = {0,    4.3,  5.4,  5.4,  9.1,  6.5,  8.5,  5.7,  18.3, 23.1, 10.8, 16.3,
                                   12.6, 17.6, 28.5, 12.0, 10.0, 25.1, 11.6, 9.3,  20.4, 20.5, 22.2, 17.6,
                                   21.1, 21.8, 51.7, 25.4, 23.5, 17.4, 24.5, 22.0, 25.1, 9.4};
    const std::string got = joined(ls::curveFaults(d));
    for (const char* fault : {"level 8: 18.3 is a spike", "level 10: 10.8 dips too deep", "level 26: 51.7 is a spike",
                              "level 29: 17.4 dips too deep", "level 33: 9.4 is weak", "the finale's hardest, 25.1"})
        EXPECT_NE(got.find(fault), std::string::npos) << fault << " missing from:\n" << got;
}

TEST(LevelIdeas, TheGameTableKeepsVariety) {
    EXPECT_EQ(joined(ls::varietyFaults(ls::levelIdea)), "");
}

TEST(LevelIdeas, FaultsOfAMadeUpTable) {
    // five levels: the first meadow, two more islands around a repeat, and a mine in the open
    constexpr std::array<int32_t, 6> ideas = {ls::IDEAS, ls::IDEA_ISLANDS, ls::IDEA_ISLANDS, ls::IDEA_MINE,
                                              ls::IDEA_ISLANDS, 99};
    const std::vector<std::string> got = ls::varietyFaults(ideas, [](int32_t) { return int32_t(THEME_MEADOW); });
    const std::vector<std::string> want = {
        "level 2 has the idea of the level before it: floating islands over the abyss",
        "level 3's idea, drowned galleries of a mine, does not fit the backdrop it is drawn with (back)",
        "level 5 has no idea",
        "3 levels are floating islands: 2 at most",
    };
    EXPECT_EQ(got, want);
}

}  // namespace
