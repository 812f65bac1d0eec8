// Archives: directory reading, member lookup and damaged archives, through real files in ./data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "codecs.h"
#include "resources/d_data.h"
#include "resources_support.h"

namespace {

using restest::WorkDir;

// Copies the string's characters one for one into a byte vector, so member contents can be written
// as plain text.
tk::Bytes bytesOf(const std::string& s) { return tk::Bytes(s.begin(), s.end()); }

// Writes v little-endian, lowest byte first: 0x0000012C becomes 2C 01 00 00. Nothing checks the
// range, so at + 3 must already lie inside b.
void put32(tk::Bytes& b, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
}
// Reads back a 32-bit little-endian value in the byte order put32 writes.
uint32_t get32(const tk::Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// Offsets of the fields of directory entry i.
size_t entryAt(size_t i) { return 4 + 44 * i; }

// Each test writes its own data/gfx.mxa into a fresh WorkDir. TearDown closes every archive, so no
// directory or open file carries over into the next test.
class Archive : public testing::Test {
  protected:
    // A fatal failure in SetUp skips the test body, so no test writes files when the work folder
    // could not be made.
    void SetUp() override { ASSERT_TRUE(work.ok()); }
    void TearDown() override { closeArchives(); }

    // Opens the archives straight after writing, so the directory is read at once. Changes made to
    // the file after this show only where the reader goes back to the file.
    void writeGfx(const tk::Bytes& archive) {
        restest::put("data/gfx.mxa", archive);
        openArchives();
    }
    // The member as a string, or "<null>" when the reader returns nothing.
    std::string member(int32_t archive, const char* name, const char* ext) {
        // Only read when data is non-null; -1 just gives it a defined value.
        int32_t size = -1;
        // The returned buffer belongs to the caller and is released with std::free below.
        uint8_t* data = loadMXAFile(archive, name, ext, &size);
        if (!data) return "<null>";
        // The length comes from size, not from a terminator, so embedded NULs and an empty member
        // are kept exactly.
        std::string s(reinterpret_cast<char*>(data), size_t(size));
        std::free(data);
        return s;
    }
    WorkDir work;
};

// The count byte at offset 3 stores the number of members minus one, so a 0 there means one
// member.
TEST_F(Archive, CountByteZeroHoldsOneMember) {
    writeGfx(tk::packMXA({{"title.bmp", bytesOf("just one")}}));
    EXPECT_EQ(mxa_count[ARCH_GFX], 1);
    EXPECT_EQ(member(ARCH_GFX, "title", "bmp"), "just one");
}

// A member is inflated once while its archive's directory is kept: packed bytes spoilt in the
// file show only in members not read yet, and in all of them once the archives are opened again.
TEST_F(Archive, MemberIsInflatedOncePerOpening) {
    // Each 44-byte directory entry holds a 32-byte name field, the member's offset at +32, its
    // unpacked size at +36 and its stored size at +40.
    const tk::Bytes file = tk::packMXA({{"a.bin", bytesOf("first a")}, {"b.bin", bytesOf("first b")}});
    writeGfx(file);
    EXPECT_EQ(member(ARCH_GFX, "a", "bin"), "first a");
    std::FILE* f = std::fopen("data/gfx.mxa", "r+b");
    ASSERT_NE(f, nullptr);
    // Sized to the larger of the two stored sizes, so one buffer fully overwrites the packed bytes
    // of either member.
    const tk::Bytes zeros(std::max(get32(file, entryAt(0) + 40), get32(file, entryAt(1) + 40)), 0);
    // Seeks to member a's offset and zeroes its packed bytes, then does the same for b.
    std::fseek(f, long(get32(file, entryAt(0) + 32)), SEEK_SET);
    std::fwrite(zeros.data(), 1, zeros.size(), f);
    std::fseek(f, long(get32(file, entryAt(1) + 32)), SEEK_SET);
    std::fwrite(zeros.data(), 1, zeros.size(), f);
    std::fclose(f);
    closeID(ARCH_GFX);  // the reader's own buffer held the whole small file
    // Member a was read before the damage, and its first result is still what comes back.
    EXPECT_EQ(member(ARCH_GFX, "a", "bin"), "first a");
    // Member b was never read, so it is inflated now from the zeroed bytes and fails.
    EXPECT_EQ(member(ARCH_GFX, "b", "bin"), "<null>");
    // Reopening drops what was kept, so even member a is read again from the spoilt bytes.
    openArchives();
    EXPECT_EQ(member(ARCH_GFX, "a", "bin"), "<null>");
}

// 256 is the most one count byte can describe, with 255 meaning 256.
TEST_F(Archive, CountByte255HoldsAll256Members) {
    std::vector<tk::Member> members;
    for (int i = 0; i < 256; i++) members.push_back({"m" + std::to_string(i) + ".bin", bytesOf("member " + std::to_string(i))});
    tk::Bytes file = tk::packMXA(members);
    // Checks that the writer stored count minus one before the reader is tested.
    ASSERT_EQ(file[3], 255);
    writeGfx(file);
    EXPECT_EQ(mxa_count[ARCH_GFX], 256);
    // Both ends of the table, their neighbours and the middle entry.
    for (int i : {0, 1, 128, 254, 255})
        EXPECT_EQ(member(ARCH_GFX, ("m" + std::to_string(i)).c_str(), "bin"), "member " + std::to_string(i));
}

// A 32-byte name field leaves room for 31 characters and a terminating NUL.
TEST_F(Archive, ThirtyOneCharacterNamesAndTheIgnored32nd) {
    const std::string stem(27, 'n');  // + ".bmp" = 31 characters
    // The second name is 25 letters, a dot and five digits, 31 characters in all, which fills the
    // field up to its last byte.
    tk::Bytes file = tk::packMXA({{stem + ".bmp", bytesOf("long")}, {"abcdefghijklmnopqrstuvwxy.01234", bytesOf("full")}});
    // a 32nd character in the second entry's name field: readers force it to NUL
    file[entryAt(1) + 31] = 'X';
    writeGfx(file);
    EXPECT_EQ(member(ARCH_GFX, stem.c_str(), "bmp"), "long");
    EXPECT_EQ(member(ARCH_GFX, "abcdefghijklmnopqrstuvwxy", "01234"), "full");
    // The forced NUL hides the X, so asking for it as part of the extension finds nothing.
    EXPECT_EQ(member(ARCH_GFX, "abcdefghijklmnopqrstuvwxy", "01234X"), "<null>");
    // A 28-character stem plus ".bmp" is 32 characters, which no name field can hold.
    EXPECT_EQ(member(ARCH_GFX, (stem + "n").c_str(), "bmp"), "<null>");
}

TEST_F(Archive, NamesAreCaseSensitiveAndWhole) {
    // "title.bmpx" checks that a longer extension is not matched by its prefix.
    writeGfx(tk::packMXA({{"Title.bmp", bytesOf("upper")}, {"title.bmp", bytesOf("lower")}, {"title.bmpx", bytesOf("longer")}}));
    EXPECT_EQ(member(ARCH_GFX, "title", "bmp"), "lower");
    EXPECT_EQ(member(ARCH_GFX, "Title", "bmp"), "upper");
    // Case changes in either part, and a shorter stem, all miss.
    EXPECT_EQ(member(ARCH_GFX, "TITLE", "bmp"), "<null>");
    EXPECT_EQ(member(ARCH_GFX, "title", "BMP"), "<null>");
    EXPECT_EQ(member(ARCH_GFX, "titl", "bmp"), "<null>");
}

TEST_F(Archive, FirstOfTwoEqualNamesWins) {
    // Of the two "a.bmp" entries, the one earlier in the directory is returned; "second" cannot be
    // reached by name.
    writeGfx(tk::packMXA({{"a.bmp", bytesOf("first")}, {"b.bmp", bytesOf("other")}, {"a.bmp", bytesOf("second")}}));
    EXPECT_EQ(member(ARCH_GFX, "a", "bmp"), "first");
}

TEST_F(Archive, MissingArchiveStaysEmptyAndLeavesTheOthersAlone) {
    // Only the maps archive exists, so the music archive's open fails while the maps archive still
    // opens.
    restest::put("data/maps.mxa", tk::packMXA({{"level01.bin", bytesOf("map")}}));
    openArchives();
    EXPECT_EQ(mxa_file[ARCH_MUSIC], nullptr);
    EXPECT_EQ(mxa_header[ARCH_MUSIC], nullptr);
    EXPECT_EQ(mxa_count[ARCH_MUSIC], 0);
    EXPECT_EQ(member(ARCH_MUSIC, "song1", "mod"), "<null>");
    EXPECT_EQ(member(ARCH_MAPS, "level01", "bin"), "map");
    // the slots past the four named archives never open anything
    EXPECT_EQ(member(4, "level01", "bin"), "<null>");
    // Both -1 and MAX_ARCHIVES lie outside the slots, and both return nothing.
    EXPECT_EQ(member(-1, "level01", "bin"), "<null>");
    EXPECT_EQ(member(MAX_ARCHIVES, "level01", "bin"), "<null>");
}

TEST_F(Archive, WrongMagicLeavesTheArchiveEmpty) {
    tk::Bytes file = tk::packMXA({{"title.bmp", bytesOf("x")}});
    // Offsets 0 to 2 hold the magic; changing the third byte makes the whole file refused.
    file[2] = 'B';
    writeGfx(file);
    EXPECT_EQ(mxa_file[ARCH_GFX], nullptr);
    EXPECT_EQ(mxa_header[ARCH_GFX], nullptr);
    EXPECT_EQ(member(ARCH_GFX, "title", "bmp"), "<null>");
}

TEST_F(Archive, ReopensAfterCloseIDWithTheDirectoryKept) {
    writeGfx(tk::packMXA({{"a.bmp", bytesOf("again")}}));
    // closeID drops only the open file, keeping the parsed directory, and the next read reopens
    // the file.
    closeID(ARCH_GFX);
    EXPECT_EQ(mxa_file[ARCH_GFX], nullptr);
    EXPECT_NE(mxa_header[ARCH_GFX], nullptr);
    EXPECT_EQ(member(ARCH_GFX, "a", "bmp"), "again");
    // closeMXA also drops the directory, leaving a count of 0.
    closeMXA(ARCH_GFX);
    EXPECT_EQ(mxa_count[ARCH_GFX], 0);
    EXPECT_EQ(member(ARCH_GFX, "a", "bmp"), "again");  // the directory is read again on demand
}

// Damage done to the second of three members: it reads as missing, its neighbours still load.
struct Damage {
    // A label printed with a failing expectation.
    const char* what;
    // Edits the packed archive in place before it is written.
    std::function<void(tk::Bytes&)> apply;
};

class DamagedMember : public Archive, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedMember, ReadsAsMissing) {
    // 3000 identical bytes pack small, and its unpacked size of 3000 is what the off-by-one cases
    // change to 2999 and 3001.
    const std::string big(3000, 'q');
    tk::Bytes file = tk::packMXA({{"a.bin", bytesOf("first")}, {"b.bin", bytesOf(big)}, {"c.bin", bytesOf("third")}});
    // The damage goes in before writing, so the reader meets it when the archive is first opened.
    GetParam().apply(file);
    writeGfx(file);
    EXPECT_EQ(member(ARCH_GFX, "b", "bin"), "<null>") << GetParam().what;
    // The neighbours still load, so damage confined to one entry does not spoil the rest of the
    // archive.
    EXPECT_EQ(member(ARCH_GFX, "a", "bin"), "first");
    EXPECT_EQ(member(ARCH_GFX, "c", "bin"), "third");
}

// Every case changes entry 1. The corrupt-data case flips a byte 4 into b's packed data, and the
// checksum case flips the low bit of its last stored byte. The name generator gives case0 to
// case8, since the labels contain spaces that test names may not hold.
INSTANTIATE_TEST_SUITE_P(
    Archive, DamagedMember,
    testing::Values(
        Damage{"offset past the end of the file", [](tk::Bytes& f) { put32(f, entryAt(1) + 32, uint32_t(f.size()) + 10); }},
        Damage{"offset near 4 GiB", [](tk::Bytes& f) { put32(f, entryAt(1) + 32, 0xfffffff0u); }},
        Damage{"stored size running past the end", [](tk::Bytes& f) { put32(f, entryAt(1) + 40, uint32_t(f.size())); }},
        Damage{"stored size zero", [](tk::Bytes& f) { put32(f, entryAt(1) + 40, 0); }},
        Damage{"unpacked size too small", [](tk::Bytes& f) { put32(f, entryAt(1) + 36, 2999); }},
        Damage{"unpacked size too large", [](tk::Bytes& f) { put32(f, entryAt(1) + 36, 3001); }},
        Damage{"unpacked size beyond any deflate ratio", [](tk::Bytes& f) { put32(f, entryAt(1) + 36, 0xffffffffu); }},
        Damage{"corrupt deflate data", [](tk::Bytes& f) { f[get32(f, entryAt(1) + 32) + 4] ^= 0x5a; }},
        Damage{"wrong checksum", [](tk::Bytes& f) { f[get32(f, entryAt(1) + 32) + get32(f, entryAt(1) + 40) - 1] ^= 1; }}),
    [](const testing::TestParamInfo<Damage>& info) { return "case" + std::to_string(info.index); });

TEST_F(Archive, DirectoryCutShortIsAMissingArchive) {
    tk::Bytes file = tk::packMXA({{"a.bin", bytesOf("first")}, {"b.bin", bytesOf("second")}});
    // Cuts the file 20 bytes into the second 44-byte entry, so the directory is incomplete. The
    // whole archive is then refused, even the first entry, which is complete.
    file.resize(entryAt(1) + 20);
    writeGfx(file);
    EXPECT_EQ(mxa_header[ARCH_GFX], nullptr);
    EXPECT_EQ(member(ARCH_GFX, "a", "bin"), "<null>");
}

TEST_F(Archive, WriterAndReaderRoundTrip) {
    // An empty member, a short text and 70000 bytes of noise cover the edges of sizes and of
    // compressibility.
    std::vector<tk::Member> members = {{"empty.wav", {}}, {"text.mod", bytesOf("hello archive")}};
    tk::Bytes noise(70000);
    uint32_t s = 12345;
    // A fixed seed and a linear congruential step, keeping the top 8 bits of each state, give the
    // same noise on every run.
    for (uint8_t& b : noise) b = uint8_t((s = s * 1103515245u + 12345u) >> 24);
    members.push_back({"noise.bin", noise});
    writeGfx(tk::packMXA(members));
    for (const tk::Member& m : members) {
        // Each name here has exactly one dot, which splits it into the stem and the extension
        // passed to the reader.
        const size_t dot = m.name.find('.');
        int32_t size = -1;
        uint8_t* data = loadMXAFile(ARCH_GFX, m.name.substr(0, dot).c_str(), m.name.substr(dot + 1).c_str(), &size);
        // Even the empty member must come back as a non-null buffer, with size 0.
        ASSERT_NE(data, nullptr) << m.name;
        EXPECT_EQ(size, int32_t(m.data.size())) << m.name;
        EXPECT_TRUE(std::equal(m.data.begin(), m.data.end(), data)) << m.name;
        std::free(data);
    }
}

}  // namespace
