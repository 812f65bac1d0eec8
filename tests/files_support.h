// Shared by the tests of the game's files: a player's view of permissions, a named pipe, stderr
// caught, and a guard that ends a test which blocks instead of letting it hang.
#pragma once
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ftest {

// The tests run as root here (and in CI), and root passes every permission check. For its
// lifetime this takes the checks' way round out of the calling thread's capabilities, so a
// write-protected file or folder is what it is for a player. As any other user it does nothing.
class AsPlayer {
  public:
    AsPlayer() {
        if (syscall(SYS_capget, &header_, data_) != 0) return;
        saved_ = data_[0].effective;
        data_[0].effective &= ~BYPASS;
        active_ = syscall(SYS_capset, &header_, data_) == 0;
    }
    ~AsPlayer() {
        if (!active_) return;
        data_[0].effective = saved_;
        syscall(SYS_capset, &header_, data_);
    }
    AsPlayer(const AsPlayer&) = delete;
    AsPlayer& operator=(const AsPlayer&) = delete;

  private:
    static constexpr uint32_t BYPASS = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER;
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data_[2]{};
    uint32_t saved_ = 0;
    bool active_ = false;
};

// A read that blocks would hang the whole test binary: the alarm ends it (a failure) instead.
class NoHang {
  public:
    explicit NoHang(unsigned seconds = 20) { alarm(seconds); }
    ~NoHang() { alarm(0); }
};

inline void makeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; }

// What the code under test printed on standard error.
class Stderr {
  public:
    Stderr() { testing::internal::CaptureStderr(); }
    std::string text() {
        if (!taken_) out_ = testing::internal::GetCapturedStderr();
        taken_ = true;
        return out_;
    }
    ~Stderr() { text(); }

  private:
    std::string out_;
    bool taken_ = false;
};

inline int lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// A whole file as text, and a file written whole from text.
inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void spit(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

// The same for bytes: recordings and binary player's files.
inline std::vector<uint8_t> slurpBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

inline void spitBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// What a command printed on standard output, and its exit status (-1 when it did not exit).
struct Outcome {
    int status;
    std::string out;
};

inline Outcome runCommand(const std::string& cmd) {
    Outcome r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace ftest
