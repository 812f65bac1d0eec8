/*
 * Runs the game built beside this tool as a child process with dummy SDL drivers, collecting its
 * combined output and exit status. A run counts as finished only when it exits with 0 and its last
 * output line contains result=finished. Scratch makes a fresh /tmp folder with the checkout's data
 * linked in. writeRecording expects that folder as the working directory: it writes script.rec,
 * plays it into whole.rec, validates whole.rec again and copies it out.
 */
#include "scratch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace ls {

namespace {

// Falls back to "." when /proc/self/exe cannot be read, so the game is then looked for relative to
// the working folder.
fs::path selfDir() {
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path(".") : p.parent_path();
}

// Runs the game on a recording in the working folder; its output, and status in *rc.
std::string runGame(const std::string& args, int* rc) {
    // 2>&1 folds the game's errors into the text read here, so they reach *why and the last-line
    // check.
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + (selfDir() / "glutto").string() + "' " + args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        *rc = -1;
        return out;
    }
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int st = pclose(p);
    *rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

std::string lastLine(const std::string& s) {
    std::string t = s;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    const size_t nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

bool finished(int rc, const std::string& out) {
    return rc == 0 && lastLine(out).find("result=finished") != std::string::npos;
}

}  // namespace

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Scratch::Scratch(const char* tool, const fs::path& top) {
    std::string tmpl = std::string("/tmp/") + tool + ".XXXXXX";
    // On failure dir stays empty and made false, and the destructor removes nothing.
    if (!mkdtemp(tmpl.data())) return;
    dir = tmpl;
    std::error_code ec;
    fs::create_directory_symlink(top / "data", dir / "data", ec);
    made = !ec;
}

Scratch::~Scratch() {
    if (dir.empty() || std::getenv("LEVELTOOL_KEEP")) return;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

bool writeRecording(const GameSim& sim, const fs::path& out, std::string* state, std::string* why) {
    if (!G_WriteScript("script.rec", sim.polls)) {
        *why = "cannot write the script of inputs";
        return false;
    }
    int rc = 0;
    std::string o = runGame("-validate script.rec -record whole.rec", &rc);
    if (!finished(rc, o)) {
        *why = "the game does not finish the run on the solver's inputs:\n" + o;
        return false;
    }
    // The second run checks the recording the first one made; its last line becomes *state.
    o = runGame("-validate whole.rec", &rc);
    if (!finished(rc, o)) {
        *why = "the recording does not validate:\n" + o;
        return false;
    }
    std::error_code ec;
    fs::create_directories(out.parent_path(), ec);
    if (!fs::copy_file("whole.rec", out, fs::copy_options::overwrite_existing, ec)) {
        *why = "cannot write " + out.string() + ": " + ec.message();
        return false;
    }
    *state = lastLine(o);
    return true;
}

}  // namespace ls
