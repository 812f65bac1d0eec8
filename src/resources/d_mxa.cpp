// MXA archives: a directory of named, zlib-packed members, read on demand.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "misc/m_misc.h"
#include "resources/d_data.h"

namespace {

// deflate never expands data by more than this factor, so a larger claim is a damaged entry
constexpr uint64_t MAX_INFLATE_RATIO = 1032;

// Every member inflated so far, by archive and directory entry: a level start asks for its map
// and its song again, and inflating them costs more than the copy handed out.
struct Inflated {
    // done tells a member cached as empty apart from one never inflated.
    bool done = false;
    std::vector<uint8_t> bytes;
};
// One vector per archive, sized to its directory on first use and cleared by closeMXA.
std::array<std::vector<Inflated>, MAX_ARCHIVES> inflated;

uint8_t* copyOf(const std::vector<uint8_t>& bytes, int32_t* size_out) {
    // At least one byte is allocated, so an empty member still comes back non-null and can be told
    // apart from a missing one.
    auto* dest = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!dest) return nullptr;
    if (!bytes.empty()) std::memcpy(dest, bytes.data(), bytes.size());
    if (size_out) *size_out = int32_t(bytes.size());
    return dest;
}

// Only slots with a name in archives count, so slots 4 to 6 are always rejected.
bool validSlot(int32_t archive) { return archive >= 0 && archive < MAX_ARCHIVES && archives[archive] != nullptr; }

int64_t fileLength(FILE* f) {
    // A file whose end cannot be found gets length 0, and memberFits then rejects every member.
    // The rewind leaves the file at its start for the directory read.
    if (std::fseek(f, 0, SEEK_END) != 0) return 0;
    long len = std::ftell(f);
    std::rewind(f);
    return len < 0 ? 0 : len;
}

// Only the handle goes; the directory and cache stay, and loadMXAFile reopens the file when it
// needs bytes.
void dropFile(int32_t archive) {
    if (mxa_file[archive]) std::fclose(mxa_file[archive]);
    mxa_file[archive] = nullptr;
    mxa_length[archive] = 0;
}

bool memberFits(int32_t archive, const MXAEntry& e) {
    if (e.stored == 0) return false;
    // The sum is taken in 64 bits, so a large offset cannot wrap past the check.
    if (uint64_t(e.offset) + e.stored > uint64_t(mxa_length[archive])) return false;
    // unpacked must fit the int32 size handed back; by the ratio, 100 stored bytes may claim at
    // most 103200.
    return e.unpacked <= uint32_t(INT32_MAX) && uint64_t(e.unpacked) <= uint64_t(e.stored) * MAX_INFLATE_RATIO;
}

}  // namespace

void openID(int32_t archive) {
    if (!validSlot(archive) || mxa_file[archive]) return;
    char path[1024];
    // With the default folder, archive 0 opens "./data/gfx.mxa".
    std::snprintf(path, sizeof path, "%s%c%s.mxa", archiveFolder.c_str(), '/', archives[archive]);
    mxa_file[archive] = std::fopen(path, "rb");
    mxa_length[archive] = mxa_file[archive] ? fileLength(mxa_file[archive]) : 0;
}

void closeID(int32_t archive) {
    if (archive < 0 || archive >= MAX_ARCHIVES) return;
    dropFile(archive);
}

int32_t loadMXAHeader(int32_t archive) {
    if (!validSlot(archive)) return 1;
    // A loaded directory is kept; closeMXA must come first to read it again.
    if (mxa_header[archive]) return 0;
    if (!mxa_file[archive]) openID(archive);
    FILE* f = mxa_file[archive];
    if (!f) return 1;

    uint8_t head[4];
    std::rewind(f);
    if (std::fread(head, 1, 4, f) != 4 || head[0] != 'M' || head[1] != 'X' || head[2] != 'A') {
        dropFile(archive);
        return 1;
    }
    // The fourth byte is the entry count less one, so a directory has 1 to 256 entries.
    const int32_t count = head[3] + 1;
    auto* dir = static_cast<MXAEntry*>(std::calloc(size_t(count), sizeof(MXAEntry)));
    if (!dir) return 1;
    for (int32_t i = 0; i < count; i++) {
        uint8_t raw[44];
        if (std::fread(raw, 1, sizeof raw, f) != sizeof raw) {
            // a directory cut short is a damaged archive: treat it like a missing one
            std::free(dir);
            dropFile(archive);
            return 1;
        }
        std::memcpy(dir[i].name, raw, 32);
        // Forcing the last byte to a terminator caps names at 31 characters, the limit loadMXAFile
        // and hasMXAFile check before searching.
        dir[i].name[31] = '\0';
        dir[i].offset = readLE32(raw + 32);
        dir[i].unpacked = readLE32(raw + 36);
        dir[i].stored = readLE32(raw + 40);
    }
    mxa_header[archive] = dir;
    mxa_count[archive] = count;
    return 0;
}

void closeMXA(int32_t archive) {
    if (archive < 0 || archive >= MAX_ARCHIVES) return;
    dropFile(archive);
    std::free(mxa_header[archive]);
    mxa_header[archive] = nullptr;
    mxa_count[archive] = 0;
    // Cached members are kept by this directory's indices, so they go with it.
    inflated[size_t(archive)].clear();
}

int uncompressMXA(uint8_t* dest, unsigned long* dest_len, const uint8_t* source, unsigned long source_len) {
    // dest_len goes in as the buffer's capacity and comes back as the byte count written; zlib
    // returns an error code instead of writing past the buffer.
    uLongf len = *dest_len;
    int rc = uncompress(dest, &len, source, source_len);
    *dest_len = len;
    return rc;
}

void openArchives() {
    for (int32_t i = 0; i < MAX_ARCHIVES; i++) {
        closeMXA(i);  // a second call starts afresh instead of leaking the first
        loadMXAHeader(i);
    }
}

void closeArchives() {
    for (int32_t i = 0; i < MAX_ARCHIVES; i++) closeMXA(i);
}

uint8_t* loadMXAFile(int32_t archive, const char* name, const char* ext, int32_t* size_out) {
    if (!validSlot(archive) || !name || !ext) return nullptr;
    char wanted[64];
    int len = std::snprintf(wanted, sizeof wanted, "%s.%s", name, ext);
    if (len < 0 || len > 31) return nullptr;  // no directory name can be that long

    if (!mxa_header[archive] && loadMXAHeader(archive) != 0) return nullptr;
    int32_t index = 0;
    while (index < mxa_count[archive] && std::strcmp(mxa_header[archive][index].name, wanted) != 0) index++;
    if (index == mxa_count[archive]) return nullptr;
    const MXAEntry* entry = &mxa_header[archive][index];
    std::vector<Inflated>& known = inflated[size_t(archive)];
    // resize keeps the entries already filled; the count stays fixed until closeMXA clears the
    // cache.
    known.resize(size_t(mxa_count[archive]));
    // A cached member is copied without touching the file, even after closeID.
    if (known[size_t(index)].done) return copyOf(known[size_t(index)].bytes, size_out);

    if (!mxa_file[archive]) openID(archive);
    FILE* f = mxa_file[archive];
    // This is checked before allocating, so a damaged entry never asks malloc for the sizes it
    // claims.
    if (!f || !memberFits(archive, *entry)) return nullptr;
    if (std::fseek(f, long(entry->offset), SEEK_SET) != 0) return nullptr;

    auto* source = static_cast<uint8_t*>(std::malloc(entry->stored));
    auto* dest = static_cast<uint8_t*>(std::malloc(entry->unpacked ? entry->unpacked : 1));
    if (!source || !dest) {
        std::free(source);
        std::free(dest);
        return nullptr;
    }
    unsigned long outLen = entry->unpacked;
    bool ok = std::fread(source, 1, entry->stored, f) == entry->stored &&
              uncompressMXA(dest, &outLen, source, entry->stored) == Z_OK && outLen == entry->unpacked;
    std::free(source);
    if (!ok) {
        std::free(dest);
        return nullptr;
    }
    // The cache keeps its own copy, and dest itself goes to the caller.
    known[size_t(index)] = Inflated{true, std::vector<uint8_t>(dest, dest + outLen)};
    if (size_out) *size_out = int32_t(outLen);
    return dest;
}

// Only the directory names are looked at, so a listed member may still fail to load.
int32_t hasMXAFile(int32_t archive, const char* name, const char* ext) {
    if (!validSlot(archive) || !name || !ext) return 0;
    char wanted[64];
    const int len = std::snprintf(wanted, sizeof wanted, "%s.%s", name, ext);
    if (len < 0 || len > 31) return 0;
    if (!mxa_header[archive] && loadMXAHeader(archive) != 0) return 0;
    for (int32_t i = 0; i < mxa_count[archive]; i++)
        if (std::strcmp(mxa_header[archive][i].name, wanted) == 0) return 1;
    return 0;
}
