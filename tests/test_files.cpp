// The file layer under every reader and writer of the game: reads that take only regular files,
// never block and stop at a bound; writes that go through a fresh temporary file, follow only
// the player's own links, respect write protection and leave the old file whole on any failure;
// and the tidying of temporaries a killed write left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "files_support.h"
#include "misc/m_misc.h"
#include "test_world_support.h"

namespace fs = std::filesystem;

namespace {

using ftest::slurp;
using ftest::spit;

using Bytes = std::vector<uint8_t>;

// Each test gets its own `wtest::TempDir`. `at` builds a path inside it, and `othersThan` lists
// leftover entries so a test can check that no temporary file was left behind.
class Files : public testing::Test {
  protected:
    std::string at(const char* name) const { return dir.path() + "/" + name; }
    // the names in the folder, but for those given
    std::vector<std::string> othersThan(std::initializer_list<const char*> known) const {
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename();
            bool listed = false;
            // Names are compared exactly, so a temporary like "f.cfg.new-..." is never mistaken
            // for "f.cfg".
            for (const char* k : known) listed = listed || name == k;
            if (!listed) left.push_back(name);
        }
        return left;
    }
    wtest::TempDir dir;
};

// --- reading

TEST_F(Files, AReadTakesOnlyARegularFileAndStopsAtItsBound) {
    ftest::NoHang guard;  // a pipe opened for reading would wait for a writer forever
    spit(at("small"), "abc");
    spit(at("large"), std::string(5000, 'x') + "tail");
    spit(at("empty"), "");
    fs::create_directory(at("folder"));
    ftest::makeFifo(at("pipe"));
    // `limit` is the most bytes a read may return. "large" holds 5004 bytes, so limit 4096 gives
    // 4096 bytes with `more` set. "small" read with limit exactly 3 ends at the file's end, so
    // `more` stays false.
    const struct {
        const char* name;
        size_t limit;
        int32_t status;
        size_t bytes;
        bool more;
    } cases[] = {
        {"small", 100, READ_OK, 3, false},
        {"small", 3, READ_OK, 3, false},
        {"large", 4096, READ_OK, 4096, true},
        {"empty", 10, READ_OK, 0, false},
        {"absent", 10, READ_MISSING, 0, false},
        {"folder", 10, READ_NOT_A_FILE, 0, false},
        {"pipe", 10, READ_NOT_A_FILE, 0, false},
    };
    for (const auto& c : cases) {
        const FileRead r = M_ReadFile(at(c.name).c_str(), c.limit);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.bytes.size(), c.bytes) << c.name;
        EXPECT_EQ(r.more, c.more) << c.name;
    }
    // A null name counts as missing, not as a failure.
    EXPECT_EQ(M_ReadFile(nullptr, 10).status, READ_MISSING) << "no name: nothing to read";
    // `loadBINFile` inherits the refusal and returns null for the pipe without blocking.
    EXPECT_EQ(loadBINFile(at("pipe").c_str(), nullptr), nullptr);
    EXPECT_STREQ(M_ReadWhy(M_ReadFile(at("pipe").c_str(), 10)), "it is not a regular file");
}

TEST_F(Files, AFileThePlayerMayNotReadIsAFailureNotAbsence) {
    spit(at("secret"), "abc");
    // Mode 0200 leaves the owner write permission only. Under `ftest::AsPlayer` the read must fail
    // with EACCES, not look like a missing file.
    ASSERT_EQ(chmod(at("secret").c_str(), 0200), 0);
    ftest::AsPlayer player;
    const FileRead r = M_ReadFile(at("secret").c_str(), 10);
    EXPECT_EQ(r.status, READ_FAILED);
    EXPECT_EQ(r.error, EACCES);
}

// --- writing

TEST_F(Files, AWriteReplacesTheFileWholeAndLeavesNothingBeside) {
    spit(at("f.cfg"), "old");
    // Mode 0640 is set before the write. The check below then shows the replacement took the old
    // file's owner read/write, group read mode rather than a default one.
    ASSERT_EQ(chmod(at("f.cfg").c_str(), 0640), 0);
    std::string why;
    ASSERT_EQ(M_WriteFileAtomic(at("f.cfg").c_str(), "new!", 4, &why), 1) << why;
    EXPECT_EQ(slurp(at("f.cfg")), "new!");
    EXPECT_EQ(fs::status(at("f.cfg")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the file keeps its permissions";
    EXPECT_TRUE(othersThan({"f.cfg"}).empty());
}

TEST_F(Files, ALinkPlantedAtTheOldTemporaryNameReceivesNothing) {
    // the name the writes once used for their temporary file, pointed at a file to be overwritten
    spit(at("victim"), "precious");
    // A symlink is planted at "f.cfg.new", pointing at "victim". The write must neither follow it
    // nor replace "f.cfg" with a link: "victim" keeps its contents and "f.cfg" becomes a regular
    // file.
    fs::create_symlink(at("victim"), at("f.cfg.new"));
    ASSERT_EQ(M_WriteFileAtomic(at("f.cfg").c_str(), "data", 4), 1);
    EXPECT_EQ(slurp(at("victim")), "precious");
    EXPECT_EQ(slurp(at("f.cfg")), "data");
    EXPECT_FALSE(fs::is_symlink(at("f.cfg"))) << "the target is a file of its own";
}

TEST_F(Files, TwoWritersAtOnceNeverShowAHalfOrMixedFile) {
    const std::string path = at("shared.dat"), a(3000, 'a'), b(3000, 'b');
    spit(path, a);
    constexpr int WRITES = 200;
    // `failed` counts writes that returned 0. `running` falls to 0 once both writer threads have
    // made all 200 writes, which ends the reading loop.
    std::atomic<int> failed{0}, running{2};
    auto writer = [&](const std::string& mine) {
        for (int i = 0; i < WRITES; ++i) failed += !M_WriteFileAtomic(path.c_str(), mine.data(), mine.size());
        --running;
    };
    // `std::cref` passes each string by reference, so the threads share `a` and `b` without
    // copying them.
    std::thread one(writer, std::cref(a)), two(writer, std::cref(b));
    int torn = 0, reads = 0;
    while (running > 0) {
        const std::string seen = slurp(path);
        // Any read that is neither 3000 'a's nor 3000 'b's is counted as torn, whether it is
        // short, mixed or empty.
        torn += seen != a && seen != b;
        ++reads;
    }
    one.join();
    two.join();
    EXPECT_EQ(failed, 0) << "every write of both went through";
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_TRUE(othersThan({"shared.dat"}).empty());
}

TEST_F(Files, ALinkIsWrittenThroughOnlyToAFileOfThePlayersOwn) {
    fs::create_directory(at("synced"));
    const struct Case {
        const char* what;
        std::function<void(const std::string& target)> prepare;  // the link's target, before the link is made
        bool written;
        const char* why;
    } cases[] = {
        {"the player's own file", [](const std::string& t) { spit(t, "old"); }, true, ""},
        {"another user's file",
         [](const std::string& t) {
             spit(t, "old");
             // The target is handed to user and group 65534, which the case label calls another
             // user's file.
             ASSERT_EQ(chown(t.c_str(), 65534, 65534), 0);
         },
         false, "not the player's"},
        {"nothing", [](const std::string&) {}, false, "not to a file"},
        {"a folder", [](const std::string& t) { fs::create_directory(t); }, false, "not to a file"},
    };
    for (const Case& c : cases) {
        // Both the target and the link are removed and rebuilt for each case. `remove_all` is used
        // because the previous case may have left a folder as the target.
        const std::string target = at("synced") + "/glutto.cfg", link = at("glutto.cfg");
        fs::remove_all(target);
        fs::remove(link);
        c.prepare(target);
        fs::create_symlink(target, link);
        std::string why;
        EXPECT_EQ(M_WriteFileAtomic(link.c_str(), "new", 3, &why), c.written ? 1 : 0) << c.what;
        EXPECT_TRUE(fs::is_symlink(link)) << c.what << ": the link stays a link";
        if (c.written) {
            EXPECT_EQ(slurp(target), "new") << c.what;
        } else if (fs::is_regular_file(target)) {
            EXPECT_EQ(slurp(target), "old") << c.what;
        }
        // `why` is matched as a substring. The first case's empty `why` matches any text.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        std::vector<std::string> besideTarget;
        for (const auto& e : fs::directory_iterator(at("synced"))) besideTarget.push_back(e.path().filename());
        // At most one entry, the target itself, may remain in the target's folder after any case,
        // so a write through the link leaves no temporary there.
        EXPECT_LE(besideTarget.size(), 1u) << c.what << ": no temporary file is left";
    }
}

TEST_F(Files, AWriteThatCannotBeMadeLeavesTheOldFileAndSaysWhy) {
    // For its lifetime, the soft file-size limit is set to the given byte count and SIGXFSZ is
    // ignored. A write past the limit then fails with an error instead of the signal ending the
    // process. The destructor restores the old limit and handler.
    struct FileSizeLimit {
        rlimit old{};
        void (*handler)(int) = nullptr;
        explicit FileSizeLimit(rlim_t bytes) {
            getrlimit(RLIMIT_FSIZE, &old);
            handler = signal(SIGXFSZ, SIG_IGN);
            rlimit r = old;
            r.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &r);
        }
        ~FileSizeLimit() {
            setrlimit(RLIMIT_FSIZE, &old);
            signal(SIGXFSZ, handler);
        }
    };
    ftest::NoHang guard;
    const struct Case {
        const char* what;
        std::function<void(const std::string& path)> prepare;
        const char* why;
        // The pipe and folder cases replace the old file, so there are no old contents to compare.
        bool fileStays;  // the old file is there to compare
    } cases[] = {
        {"a write-protected file", [](const std::string& p) { chmod(p.c_str(), 0444); }, "write-protected", true},
        {"a folder the player cannot write in", [](const std::string& p) { chmod(fs::path(p).parent_path().c_str(), 0555); },
         "beside it", true},
        {"a named pipe",
         [](const std::string& p) {
             fs::remove(p);
             ftest::makeFifo(p);
         },
         "not a regular file", false},
        {"a folder",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         "not a regular file", false},
    };
    for (const Case& c : cases) {
        const std::string folder = at("case"), path = folder + "/hiscores.dat";
        fs::create_directory(folder);
        spit(path, "old table");
        c.prepare(path);
        std::string why;
        {
            // Only the write runs as the player. The preparation and cleanup need the test's own
            // permissions.
            ftest::AsPlayer player;
            EXPECT_EQ(M_WriteFileAtomic(path.c_str(), "new table", 9, &why), 0) << c.what;
        }
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        if (c.fileStays) {
            EXPECT_EQ(slurp(path), "old table") << c.what;
        }
        // The folder's write permission is restored, so the 0555 case can still be listed and
        // removed.
        chmod(folder.c_str(), 0755);
        // Exactly one entry must remain, the old file or whatever replaced it; no temporary may be
        // left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1) << c.what;
        fs::remove_all(folder);
    }
    // the disk fills up four bytes into the new file
    spit(at("full.dat"), "old table");
    std::string why;
    {
        // A 4-byte limit makes the 9-byte write fail partway through. The old contents must stay
        // intact and the partly written temporary must be gone.
        FileSizeLimit limit(4);
        EXPECT_EQ(M_WriteFileAtomic(at("full.dat").c_str(), "new table", 9, &why), 0);
    }
    EXPECT_NE(why.find("large"), std::string::npos) << why;
    EXPECT_EQ(slurp(at("full.dat")), "old table");
    EXPECT_TRUE(othersThan({"full.dat"}).empty()) << "the half-written file is removed";
}

TEST_F(Files, AFileWrittenInPiecesAppearsOnlyWhenCommitted) {
    spit(at("run.rec"), "old run");
    PendingFile f;
    std::string why;
    ASSERT_EQ(M_BeginFile(f, at("run.rec").c_str(), &why), 1) << why;
    // `fflush` pushes the bytes into the temporary file, so the check below shows the target still
    // reads "old run" even with new data on disk.
    std::fputs("half a ", f.file);
    std::fflush(f.file);
    EXPECT_EQ(slurp(at("run.rec")), "old run");
    // After an abandon the same `PendingFile` is begun again, so a `PendingFile` can be reused
    // once it has been abandoned.
    M_AbandonFile(f);
    EXPECT_EQ(slurp(at("run.rec")), "old run");
    EXPECT_TRUE(othersThan({"run.rec"}).empty());

    ASSERT_EQ(M_BeginFile(f, at("run.rec").c_str(), &why), 1) << why;
    std::fputs("new run", f.file);
    ASSERT_EQ(M_CommitFile(f, &why), 1) << why;
    EXPECT_EQ(slurp(at("run.rec")), "new run");
    EXPECT_TRUE(othersThan({"run.rec"}).empty());
}

// --- what a killed write leaves

TEST_F(Files, OnlyOldTemporariesOfTheFilesOwnPatternAreRemoved) {
    // One hour back marks a file as old. Only "glutto.cfg.new-a1B2c3" should go: it is old,
    // belongs to "glutto.cfg" and has six letters or digits after "new-". The same pattern when
    // fresh, other suffix lengths or forms, another base name and the link are all kept.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto make = [&](const char* name, bool old) {
        spit(at(name), "x");
        if (old) fs::last_write_time(at(name), longAgo);
    };
    make("glutto.cfg", true);
    make("glutto.cfg.new-a1B2c3", true);   // a write killed long ago
    make("glutto.cfg.new-Zz9Yy8", false);  // another game writing right now
    make("glutto.cfg.new", true);          // not the pattern
    make("glutto.cfg.new-abc", true);
    make("glutto.cfg.new-abc.de", true);
    make("other.cfg.new-a1B2c3", true);
    spit(at("aim"), "x");
    // The link carries the pattern's name, and its target is made old. Both the link and "aim"
    // must survive.
    fs::create_symlink(at("aim"), at("glutto.cfg.new-LINK00"));
    fs::last_write_time(at("aim"), longAgo);
    M_RemoveStaleTemps(at("glutto.cfg").c_str());
    EXPECT_FALSE(fs::exists(at("glutto.cfg.new-a1B2c3")));
    // `symlink_status` checks each name itself, so the link counts as present whatever its
    // target's state.
    for (const char* kept : {"glutto.cfg", "glutto.cfg.new-Zz9Yy8", "glutto.cfg.new", "glutto.cfg.new-abc",
                             "glutto.cfg.new-abc.de", "other.cfg.new-a1B2c3", "glutto.cfg.new-LINK00", "aim"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(at(kept)))) << kept;
}

}  // namespace
