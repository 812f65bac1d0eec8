// Fatal exit, random numbers and file helpers.
#include "misc/m_misc.h"

#include "misc/m_state.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

void error(const char* message, const char* detail) {
    std::printf("%s: %s\n", message, detail ? detail : "unknown");
    std::fflush(stdout);
    std::exit(1);
}

// A 64-bit linear congruential step (Knuth's MMIX constants) with the high bits taken as the
// result: tiny, fast, and the same everywhere. The low bits of an LCG are weak, and the game
// masks results with small powers of two, so only the top 31 bits are handed out.
int32_t RandomStream::next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return int32_t(state >> 33);
}

void RandomStream::seed(uint32_t seed) {
    state = RANDOM_START ^ (uint64_t(seed) * 0x9e3779b97f4a7c15ULL);
    next();
}

int32_t M_Random() { return game.rng.next(); }

void M_SeedRandom(uint32_t seed) { game.rng.seed(seed); }

uint64_t M_RandomState() { return game.rng.state; }

void M_SetRandomState(uint64_t state) { game.rng.state = state; }

int32_t binfilesize(std::FILE* file) {
    if (!file || std::fseek(file, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(file);
    if (size <= 0 || size > INT32_MAX || std::fseek(file, 0, SEEK_SET) != 0) return 0;
    return int32_t(size);
}

uint8_t* loadBINFile(const char* path, int32_t* size_out) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return nullptr;
    int32_t size = binfilesize(file);
    uint8_t* data = size > 0 ? static_cast<uint8_t*>(std::malloc(size_t(size))) : nullptr;
    if (data && std::fread(data, 1, size_t(size), file) != size_t(size)) {
        std::free(data);
        data = nullptr;
    }
    std::fclose(file);
    if (data && size_out) *size_out = size;
    return data;
}

const char* filename(const char* folder, const char* name, const char* ext) {
    static char fname_buf[1024];
    if (!folder) std::snprintf(fname_buf, sizeof fname_buf, "%s%s.%s", "./", name, ext);
    else std::snprintf(fname_buf, sizeof fname_buf, "%s%s%c%s.%s", folder[0] == '/' ? "" : "./", folder, '/', name, ext);
    return fname_buf;
}

int32_t M_WriteFileAtomic(const char* path, const void* data, size_t size) {
    if (filesFrozen) return 0;
    const std::string temp = std::string(path) + ".new";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return 0;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path) != 0) {
        std::remove(temp.c_str());
        return 0;
    }
    return 1;
}
