// An MXA archive: its directory, then every member it names, inflated.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resources/d_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> bytes(data, data + size);  // fmemopen wants a writable buffer
    mxa_file[ARCH_MAPS] = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!mxa_file[ARCH_MAPS]) return 0;
    mxa_length[ARCH_MAPS] = int64_t(size);
    if (loadMXAHeader(ARCH_MAPS) == 0) {
        for (int32_t i = 0; i < mxa_count[ARCH_MAPS]; ++i) {
            const std::string name = mxa_header[ARCH_MAPS][i].name;
            // Names split at the last dot into name and extension, as the loader takes them:
            // "a.b.bin" gives "a.b" and "bin". A name with no dot is skipped.
            const size_t dot = name.rfind('.');
            if (dot == std::string::npos) continue;
            int32_t got = -1;
            uint8_t* member = loadMXAFile(ARCH_MAPS, name.substr(0, dot).c_str(), name.c_str() + dot + 1, &got);
            // A member handed back with a negative size traps, so the fuzzer reports it as a
            // crash.
            if (member && got < 0) __builtin_trap();
            std::free(member);
        }
    }
    // Closed on every input, whether or not the directory loaded.
    closeMXA(ARCH_MAPS);
    return 0;
}
