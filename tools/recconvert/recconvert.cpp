// One-off: turns a recording of the first format (every poll's device events) into one of the
// second (every frame's controls), through the same making of controls the devices go through,
// with the bindings the recording was made with. The result has the old state line and no
// hashes: "glutto -validate NEW -record FINAL" checks that it plays to that line and writes the
// whole recording.
//   recconvert OLD NEW
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "input/i_input.h"
#include "misc/m_misc.h"

namespace {

// A forward cursor over the loaded buffer. get copies n bytes only when that many remain and
// leaves the cursor unchanged otherwise. u32 and u8 turn a short read into a thrown "cut short",
// which main catches.
struct Reader {
    const uint8_t* p;
    size_t left;
    bool get(void* d, size_t n) {
        if (n > left) return false;
        std::memcpy(d, p, n);
        p += n;
        left -= n;
        return true;
    }
    uint32_t u32() {
        uint8_t b[4] = {};
        if (!get(b, 4)) throw std::string("cut short");
        return readLE32(b);
    }
    uint8_t u8() {
        uint8_t b = 0;
        if (!get(&b, 1)) throw std::string("cut short");
        return b;
    }
};

// Appends v low byte first, so 0x01020304 becomes the bytes 04 03 02 01.
void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char(v >> (8 * i));
}

// The first format's bindings, by their place in its header.
int32_t* oldBinding(uint32_t i) {
    // Places 0 to 15 map onto the global binding variables. Any later place gives null, so its
    // header entry is dropped.
    int32_t* const table[] = {&JUMP_BUTTON, &PAUSE_BUTTON, &START_BUTTON, &SELECT_BUTTON, &LEFT_BUTTON, &RIGHT_BUTTON,
                              &UP_BUTTON,   &DOWN_BUTTON,  &JUMP_KEY,     &PAUSE_KEY,     &START_KEY,   &SELECT_KEY,
                              &LEFT_KEY,    &RIGHT_KEY,    &UP_KEY,       &DOWN_KEY};
    return i < 16 ? table[i] : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: recconvert OLD NEW\n");
        return 2;
    }
    int32_t size = 0;
    uint8_t* data = loadBINFile(argv[1], &size);
    if (!data) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 2;
    }
    try {
        Reader r{data, size_t(size)};
        char magic[8];
        // The literal's 7 letters plus its terminating NUL make up the 8 compared bytes.
        if (!r.get(magic, 8) || std::memcmp(magic, "GLUTREC", 8) != 0) throw std::string("not a recording");
        if (r.u32() != 1) throw std::string("not of the first format");
        std::vector<std::pair<uint32_t, uint32_t>> settings;
        // Ids of 100 and above are written straight into the global bindings before any poll is
        // replayed, so I_ControlsOf works with the recording's own bindings; id 108, for instance,
        // sets JUMP_KEY. All other ids are kept in order for the output.
        for (uint32_t n = r.u32(); n > 0; --n) {
            const uint32_t id = r.u32(), v = r.u32();
            if (id >= 100) {
                if (int32_t* b = oldBinding(id - 100)) *b = int32_t(v);
            } else {
                settings.push_back({id, v});
            }
        }
        std::string files, line;
        std::vector<Controls> frames;
        InputDevices devices;
        while (r.left) {
            const uint8_t tag = r.u8();
            // 'p' is a poll with no events; 'P' carries a count followed by events of one type
            // byte and three 32-bit values. Each poll gives exactly one frame, and the same
            // devices object persists across polls so that device state carries over.
            if (tag == 'p' || tag == 'P') {
                std::vector<InputEvent> events(tag == 'P' ? r.u32() : 0);
                for (InputEvent& e : events) {
                    e.type = r.u8();
                    e.a = int32_t(r.u32());
                    e.b = int32_t(r.u32());
                    e.c = int32_t(r.u32());
                }
                frames.push_back(I_ControlsOf(devices, events.data(), int32_t(events.size())));
            } else if (tag == 'H') {
                // Hash records are read and discarded, so the result has no hashes.
                r.u32();
                r.u32();
                r.u32();
            } else if (tag == 'F') {
                // The whole 'F' record, including its tag byte (from - 1), is copied unchanged
                // into the output. When there are several, only the last one is kept.
                const uint8_t* from = r.p;
                r.u32();
                r.u32();
                r.u32();
                r.u32();
                const uint32_t n = r.u32();
                std::vector<uint8_t> table(n);
                if (!r.get(table.data(), n)) throw std::string("cut short");
                files.assign(reinterpret_cast<const char*>(from - 1), size_t(r.p - from + 1));
            } else if (tag == 'L') {
                // The state line; a later 'L' replaces an earlier one.
                const uint32_t n = r.u32();
                line.resize(n);
                if (!r.get(line.data(), n)) throw std::string("cut short");
            } else {
                // The concatenation makes a std::string, so this is caught like the other errors.
                throw "unknown record " + std::to_string(tag);
            }
        }
        // the second format: the same settings, then the bindings by their rows
        std::string out("GLUTREC", 8);
        put32(out, 2);
        // Each binding row writes two entries, a key entry at id 100+i and a pad entry at id
        // 120+i. With 5 settings, the count is therefore 5 + 2*BINDS.
        put32(out, uint32_t(settings.size() + 2 * BINDS));
        for (const auto& [id, v] : settings) {
            put32(out, id);
            put32(out, v);
        }
        for (uint32_t i = 0; i < uint32_t(BINDS); ++i) {
            put32(out, 100 + i);
            put32(out, uint32_t(keyBinding[i]));
            put32(out, 120 + i);
            put32(out, uint32_t(padBinding[i]));
        }
        out += files;
        // Runs of byte-identical frames are collapsed into one 'C' record holding a repeat count
        // and the controls as 32-bit words. For example, frames A A A B become "C 3 A" and "C 1
        // B".
        for (size_t i = 0; i < frames.size();) {
            size_t j = i + 1;
            while (j < frames.size() && std::memcmp(&frames[j], &frames[i], sizeof(Controls)) == 0) ++j;
            out += 'C';
            put32(out, uint32_t(j - i));
            const int32_t* f = reinterpret_cast<const int32_t*>(&frames[i]);
            for (size_t k = 0; k < sizeof(Controls) / 4; ++k) put32(out, uint32_t(f[k]));
            i = j;
        }
        // The line is written only if the old recording had one.
        if (!line.empty()) {
            out += 'L';
            put32(out, uint32_t(line.size()));
            out += line;
        }
        std::FILE* f = std::fopen(argv[2], "wb");
        // fclose is checked as well, because a buffered write can still fail when the file is
        // closed.
        if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) throw std::string("cannot write");
        std::printf("%s: %zu frames, line: %s\n", argv[1], frames.size(), line.c_str());
    } catch (const std::string& why) {
        // Every failure after the read throws a std::string and ends with exit 1; usage and read
        // errors before this point return 2.
        std::fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
        return 1;
    }
    return 0;
}
