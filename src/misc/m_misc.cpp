// Fatal exit, random numbers and file helpers.
#include "misc/m_misc.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "misc/m_state.h"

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

void M_FormatTime(int32_t frames, int32_t hz, char* out, size_t size, int32_t style) {
    if (!out || size == 0) return;
    if (hz < 1) hz = 60;
    const int64_t f = frames < 0 ? 0 : frames;
    const int64_t seconds = f / hz;
    const int64_t hundredths = (f % hz) * 100 / hz;
    const char* form = style == TIME_FILE ? "%lldm%02llds%02lld" : "%lld:%02lld.%02lld";
    std::snprintf(out, size, form, static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60),
                  static_cast<long long>(hundredths));
}

void M_SeedRandom(uint32_t seed) { game.rng.seed(seed); }

uint64_t M_RandomState() { return game.rng.state; }

void M_SetRandomState(uint64_t state) { game.rng.state = state; }

int32_t binfilesize(std::FILE* file) {
    if (!file || std::fseek(file, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(file);
    if (size <= 0 || size > INT32_MAX || std::fseek(file, 0, SEEK_SET) != 0) return 0;
    return int32_t(size);
}

namespace {

FileRead readFailure(int32_t status, int32_t error) {
    FileRead r;
    r.status = status;
    r.error = error;
    return r;
}

int32_t missingOr(int32_t error) { return error == ENOENT || error == ENOTDIR ? READ_MISSING : READ_FAILED; }

// Reads until the end or until limit + 1 bytes are in (the one past the limit only tells there is more).
bool readUpTo(int fd, size_t limit, size_t expected, FileRead& r) {
    std::vector<uint8_t>& b = r.bytes;
    b.resize(expected < limit ? expected : limit);
    size_t got = 0;
    for (;;) {
        if (got == b.size()) {
            if (got >= limit) {
                uint8_t extra;
                ssize_t n;
                while ((n = read(fd, &extra, 1)) < 0 && errno == EINTR) {
                }
                r.more = n > 0;
                break;
            }
            const size_t grown = got < 4096 ? 4096 : got * 2;
            b.resize(grown < limit ? grown : limit);
        }
        const ssize_t n = read(fd, b.data() + got, b.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += size_t(n);
    }
    b.resize(got);
    return true;
}

}  // namespace

FileRead M_ReadFile(const char* path, size_t limit) {
    struct stat st{};
    if (!path || !*path) return readFailure(READ_MISSING, ENOENT);
    if (stat(path, &st) != 0) return readFailure(missingOr(errno), errno);
    if (!S_ISREG(st.st_mode)) return readFailure(READ_NOT_A_FILE, 0);
    // O_NONBLOCK: should a pipe take the file's place between the look and the open, the open
    // returns at once and the second look refuses it
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return readFailure(missingOr(errno), errno);
    FileRead r;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r = readFailure(READ_NOT_A_FILE, 0);
    } else if (!readUpTo(fd, limit, size_t(st.st_size), r)) {
        r = readFailure(READ_FAILED, errno);
    } else {
        r.status = READ_OK;
    }
    close(fd);
    return r;
}

const char* M_ReadWhy(const FileRead& r) {
    switch (r.status) {
    case READ_OK: return "it was read";
    case READ_MISSING: return "there is no such file";
    case READ_NOT_A_FILE: return "it is not a regular file";
    default: return std::strerror(r.error);
    }
}

uint8_t* loadBINFile(const char* path, int32_t* size_out) {
    const FileRead r = M_ReadFile(path, size_t(INT32_MAX));
    if (r.status != READ_OK || r.more || r.bytes.empty()) return nullptr;
    uint8_t* data = static_cast<uint8_t*>(std::malloc(r.bytes.size()));
    if (!data) return nullptr;
    std::memcpy(data, r.bytes.data(), r.bytes.size());
    if (size_out) *size_out = int32_t(r.bytes.size());
    return data;
}

const char* filename(const char* folder, const char* name, const char* ext) {
    static char fname_buf[1024];
    if (!folder) std::snprintf(fname_buf, sizeof fname_buf, "%s%s.%s", "./", name, ext);
    else std::snprintf(fname_buf, sizeof fname_buf, "%s%s%c%s.%s", folder[0] == '/' ? "" : "./", folder, '/', name, ext);
    return fname_buf;
}

// --- writing
namespace {

std::string because(const char* what, int error) { return std::string(what) + " (" + std::strerror(error) + ")"; }

bool fail(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A link is followed only to a regular file of the player's own: a link the player made on
// purpose (into a synced folder, say) stays a link, and one planted to send the write elsewhere
// sends it nowhere. Anything else that is not a link is its own target.
bool followOwnLink(const char* path, std::string& target, std::string* why) {
    target = path;
    struct stat st{};
    if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return fail(why, "it is a link, and not to a file");
    if (st.st_uid != geteuid()) return fail(why, "it is a link to a file that is not the player's");
    char* real = realpath(path, nullptr);
    if (!real) return fail(why, because("its link cannot be followed", errno));
    target = real;
    std::free(real);
    return true;
}

// The file a write of path replaces, and the permissions the new one takes.
bool writeTarget(const char* path, std::string& target, mode_t& mode, std::string* why) {
    if (!followOwnLink(path, target, why)) return false;
    struct stat st{};
    if (lstat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) return fail(why, because("it cannot be looked at", errno));
        mode = newFileMode();
        return true;
    }
    if (!S_ISREG(st.st_mode)) return fail(why, "it is not a regular file");
    // a rename ignores the old file's own permissions: a file the player protected from writing stays
    const int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(why, because("it is write-protected", errno));
    close(fd);
    mode = st.st_mode & 0777;
    return true;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename itself is only lasting once the folder that holds it is on the disk.
void syncFolder(const std::string& path) {
    const int fd = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // some file systems cannot sync a folder; the file itself is already synced
    close(fd);
}

}  // namespace

int32_t M_BeginFile(PendingFile& f, const char* path, std::string* why) {
    f = PendingFile{};
    mode_t mode = 0;
    if (!writeTarget(path, f.target, mode, why)) return 0;
    std::string temp = f.target + TEMP_INFIX + "XXXXXX";
    const int fd = mkstemp(temp.data());  // created anew: never a link, never another game's file
    if (fd < 0) return fail(why, because("no file can be made beside it", errno));
    f.temp = temp;
    if (fchmod(fd, mode) != 0 || !(f.file = fdopen(fd, "wb"))) {
        const int error = errno;
        close(fd);
        M_AbandonFile(f);
        return fail(why, because("no file can be made beside it", error));
    }
    return 1;
}

int32_t M_CommitFile(PendingFile& f, std::string* why) {
    if (!f.file) return fail(why, "it was never begun");
    int error = 0;
    auto step = [&error](bool ok) {
        if (!ok && !error) error = errno ? errno : EIO;
    };
    errno = 0;
    step(!std::ferror(f.file));
    step(std::fflush(f.file) == 0);
    step(fsync(fileno(f.file)) == 0);
    step(std::fclose(f.file) == 0);
    f.file = nullptr;
    if (!error && std::rename(f.temp.c_str(), f.target.c_str()) != 0) error = errno;
    if (error) {
        M_AbandonFile(f);
        return fail(why, std::strerror(error));
    }
    syncFolder(f.target);
    if (fileCommitted) fileCommitted(f.target.c_str());
    f = PendingFile{};
    return 1;
}

void M_AbandonFile(PendingFile& f) {
    if (f.file) std::fclose(f.file);
    if (!f.temp.empty()) unlink(f.temp.c_str());
    f = PendingFile{};
}

int32_t M_WriteFileAtomic(const char* path, const void* data, size_t size, std::string* why) {
    PendingFile f;
    if (!M_BeginFile(f, path, why)) return 0;
    if (size && std::fwrite(data, 1, size, f.file) != size) {
        const int error = errno;
        M_AbandonFile(f);
        return fail(why, std::strerror(error ? error : EIO));
    }
    return M_CommitFile(f, why);
}

void M_RemoveStaleTemps(const char* path) {
    std::string target;
    if (!followOwnLink(path, target, nullptr)) return;
    const std::string folder = folderOf(target);
    const size_t slash = target.rfind('/');
    const std::string prefix = target.substr(slash == std::string::npos ? 0 : slash + 1) + TEMP_INFIX;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const time_t now = std::time(nullptr);
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        bool pattern = true;  // mkstemp's six letters and digits
        for (size_t i = prefix.size(); i < name.size(); ++i) pattern = pattern && std::isalnum(uint8_t(name[i]));
        const std::string full = folder + "/" + name;
        struct stat st{};
        if (!pattern || lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
        if (now - st.st_mtime >= STALE_TEMP_SECONDS) unlink(full.c_str());
    }
    closedir(dir);
}
