// Recordings of runs: what -record writes validates to the same state line, a changed hash is
// caught with the frame it belongs to, and damaged or foreign files are refused with a clear
// message and status 2, never a crash.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "misc/m_state.h"
#include "test_world_support.h"

namespace {

struct Outcome {
    int status;
    std::string out;
};

// The real program, headless, from the top of the checkout (where data/ lies).
Outcome glutto(const std::string& args) {
    const std::string cmd = "cd " GLUTTO_SOURCE_DIR " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " GLUTTO_BINARY " " +
                            args + " 2>/dev/null";
    Outcome r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::vector<uint8_t> bytesOf(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

class Recordings : public testing::Test {
  protected:
    wtest::TempDir dir;
    std::string path(const char* name) const { return dir.path() + "/" + name; }
};

TEST_F(Recordings, ARecordedRunValidatesToItsOwnStateLine) {
    const Outcome rec = glutto("-w -nopace -level 1 -seed 9 -frames 150 -record " + path("a.rec"));
    ASSERT_EQ(rec.status, 0) << rec.out;
    ASSERT_EQ(rec.out.rfind("frames=150 level=1 ", 0), 0u) << rec.out;
    EXPECT_NE(rec.out.find("result=quit"), std::string::npos) << "-frames ends a run like quitting: " << rec.out;

    const Outcome val = glutto("-validate " + path("a.rec"));
    EXPECT_EQ(val.status, 0) << val.out;
    EXPECT_EQ(val.out, rec.out);
}

TEST_F(Recordings, AChangedHashIsReportedWithItsFrame) {
    ASSERT_EQ(glutto("-w -nopace -level 1 -seed 9 -frames 150 -record " + path("a.rec")).status, 0);
    std::vector<uint8_t> b = bytesOf(path("a.rec"));
    // the second hash record is the one of frame 120
    size_t at = 0;
    for (int seen = 0; at < b.size(); ++at) {
        if (b[at] == 'H' && at + 5 <= b.size() && b[at + 1] == 120 && b[at + 2] == 0 && b[at + 3] == 0 && b[at + 4] == 0) {
            seen++;
            break;
        }
    }
    ASSERT_LT(at, b.size()) << "a hash for frame 120";
    b[at + 5] ^= 1;
    writeBytes(path("b.rec"), b);
    const Outcome val = glutto("-validate " + path("b.rec"));
    EXPECT_EQ(val.status, 1) << val.out;
    EXPECT_NE(val.out.find("replay diverged at frame 120"), std::string::npos) << val.out;
}

TEST_F(Recordings, DamagedOrForeignFilesAreRefused) {
    ASSERT_EQ(glutto("-w -nopace -level 1 -seed 9 -frames 30 -record " + path("a.rec")).status, 0);
    const std::vector<uint8_t> good = bytesOf(path("a.rec"));
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)); };
    std::vector<uint8_t> badVersion = good;
    badVersion[8] = 99;
    std::vector<uint8_t> unknownTag = good;
    unknownTag.push_back('Z');
    std::vector<uint8_t> cutControls = good;  // a run of frames whose record stops short
    for (uint8_t v : {uint8_t('C'), uint8_t(5), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0x20)}) cutControls.push_back(v);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"garbage", {'h', 'e', 'l', 'l', 'o', '\n'}, "not a Glutto recording"},
        {"a PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13}, "not a Glutto recording"},
        {"cut in the magic", cut(5), "not a Glutto recording"},
        {"cut in the settings", cut(30), "damaged recording"},
        {"another version", badVersion, "another version"},
        {"an unknown record", unknownTag, "damaged recording"},
        {"controls cut short", cutControls, "damaged recording"},
        {"empty", {}, "no such recording"},
    };
    for (const auto& c : cases) {
        writeBytes(path("x.rec"), c.bytes);
        const Outcome val = glutto("-validate " + path("x.rec"));
        EXPECT_EQ(val.status, 2) << c.what << ": " << val.out;
        EXPECT_NE(val.out.find(c.says), std::string::npos) << c.what << ": " << val.out;
    }
    const Outcome missing = glutto("-validate " + path("none.rec"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("no such recording"), std::string::npos) << missing.out;
}

// A script of inputs alone, as a search for a level's solution would write it: the header and
// every frame's controls, no hashes and no state line.
std::vector<uint8_t> script(int32_t level, int32_t frames, const std::vector<Controls>& controls) {
    std::vector<uint8_t> b = {'G', 'L', 'U', 'T', 'R', 'E', 'C', 0};
    auto put32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    put32(2);
    put32(3);
    for (uint32_t v : {1u, 5u, 4u, uint32_t(frames), 5u, uint32_t(level)}) put32(v);  // seed 5, frames, level
    for (const Controls& c : controls) {
        b.push_back('C');
        put32(1);
        const int32_t* f = reinterpret_cast<const int32_t*>(&c);
        for (size_t i = 0; i < sizeof c / sizeof *f; ++i) put32(uint32_t(f[i]));
    }
    return b;
}

TEST_F(Recordings, AScriptOfInputsBecomesAWholeRecording) {
    std::vector<Controls> frames(120, NO_CONTROLS);
    frames[100] = {CTRL_RIGHT, CTRL_RIGHT, 0, 0x4000004f, 79, -1, 0, -1, -1, CE_KEY | CE_HELD, 0};  // the right arrow goes down
    for (int i = 101; i < 120; ++i) frames[size_t(i)] = {CTRL_RIGHT, 0, 0, 0, 0, -1, 0, -1, -1, CE_HELD, 0};
    writeBytes(path("s.rec"), script(1, 120, frames));
    const Outcome made = glutto("-validate " + path("s.rec") + " -record " + path("full.rec"));
    ASSERT_EQ(made.status, 0) << made.out;
    ASSERT_EQ(made.out.rfind("frames=120 level=1 ", 0), 0u) << made.out;
    const Outcome again = glutto("-validate " + path("full.rec"));
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.out, made.out);
}

}  // namespace
