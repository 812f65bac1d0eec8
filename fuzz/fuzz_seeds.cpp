// Seed corpora from the real data: every member of the built archives goes to the target that
// reads its kind, the archives themselves to the archive target, and the player's files are
// written by the game's own writers. Run from the top of the checkout, after the build made
// data/:  fuzz_seeds OUT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "audio/s_audio.h"
#include "frontend/f_frontend.h"
#include "input/i_input.h"
#include "world/w_world.h"
#include "misc/m_misc.h"
#include "misc/m_state.h"
#include "resources/d_data.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& path, const void* data, size_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(size));
}

const char* targetOf(const std::string& ext) {
    if (ext == "bmp") return "image";
    if (ext == "bin") return "level";
    if (ext == "wav") return "sfx";
    if (ext == "mod") return "module";
    return nullptr;
}

int32_t members(const fs::path& out) {
    int32_t count = 0;
    openArchives();
    for (int32_t a = 0; a < MAX_ARCHIVES; ++a) {
        for (int32_t i = 0; i < mxa_count[a]; ++i) {
            const std::string name = mxa_header[a][i].name;
            const size_t dot = name.rfind('.');
            const char* target = dot == std::string::npos ? nullptr : targetOf(name.substr(dot + 1));
            if (!target) continue;
            int32_t size = 0;
            uint8_t* data = loadMXAFile(a, name.substr(0, dot).c_str(), name.c_str() + dot + 1, &size);
            if (!data) continue;
            write(out / target / name, data, size_t(size));
            std::free(data);
            ++count;
        }
        if (archives[a] && mxa_count[a] > 0) {
            const fs::path file = fs::path(archiveFolder) / (std::string(archives[a]) + ".mxa");
            // the big archives would make every input that long; the small ones carry the format
            if (fs::file_size(file) <= 64 * 1024) fs::copy_file(file, out / "mxa" / file.filename(), fs::copy_options::overwrite_existing);
        }
    }
    closeArchives();
    return count;
}

// The game writes its files into the working folder: each is written in a folder of its own.
void playerFiles(const fs::path& out) {
    const fs::path top = fs::current_path();
    for (const char* t : {"config", "hiscore", "save", "best"}) fs::create_directories(out / t);
    fs::current_path(out / "config");
    dumpConfig();
    JUMP_KEY = 'j';
    cfgUp2Jump = 1;
    _mus_volume_100_ = 0;
    const std::string edited = configText();
    write(out / "config" / "edited.cfg", edited.data(), edited.size());
    fs::current_path(out / "hiscore");
    M_SeedRandom(1);
    resetHiscores();
    saveHiscores(4321, "DERIVO");
    fs::rename("hiscores.dat", "derivo.dat");
    resetHiscores();
    fs::current_path(out / "save");
    for (int32_t l : {1, 17, 34}) {
        game.level = l + 1;
        saveGame();
        fs::rename("savegame.dat", "level" + std::to_string(l) + ".dat");
    }
    fs::current_path(out / "best");
    noteLevelFinished(1, 1234, 560);
    noteLevelFinished(PLAY_LEVELS, 98765, 43210);
    fs::current_path(top);
}

void recordings(const fs::path& out) {
    fs::create_directories(out / "replay");
    for (const auto& e : fs::directory_iterator("tests/replays"))
        if (e.path().extension() == ".rec") fs::copy_file(e.path(), out / "replay" / e.path().filename(), fs::copy_options::overwrite_existing);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::puts("usage: fuzz_seeds OUT (run from the top of the checkout)");
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    fs::create_directories(out / "mxa");
    const int32_t n = members(out);
    if (n == 0) {
        std::puts("fuzz_seeds: no archive members found under ./data: build the data first");
        return 1;
    }
    playerFiles(out);
    recordings(out);
    std::printf("fuzz_seeds: %d archive members and the player's files in %s\n", n, out.c_str());
    return 0;
}
