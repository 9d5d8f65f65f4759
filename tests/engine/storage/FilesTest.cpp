/*
 * Exercises whole-file reads and writes, deletion, the choice of data and cache directories, and
 * the joining of child paths to a base. Tests that touch the disk work in a temporary directory of
 * their own. Failures come back as results whose error text is checked, so the messages are part
 * of what is pinned down here. The failed-write test changes a process-wide resource limit and a
 * signal handler and puts both back before it checks anything. The directory test changes the data
 * directory setting and environment variables, which are process-wide too.
 */
#include "engine/storage/Files.h"

#include <gtest/gtest.h>

#include <signal.h>        // signal, SIGXFSZ
#include <sys/resource.h>  // setrlimit, RLIMIT_FSIZE


#include "engine/storage/ScopedEnv.h"
#include "engine/storage/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Copies by the view's length, so zero bytes inside the text are kept.
std::vector<std::uint8_t> Bytes(std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

std::size_t CountEntries(const fs::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++n;
    return n;
}

using test::ScopedEnv;

TEST(Files, WriteReadReplaceAndDelete) {
    test::TempDir dir;
    const fs::path file = dir / "video.bin";
    // The explicit length is needed because the data starts with a zero byte: three escaped bytes
    // plus the eight of " payload" make 11. Built from the bare literal, the string would be
    // empty.
    const std::string binary("\0\x01\xff payload", 11);

    EXPECT_FALSE(Files::Exists(file));
    ASSERT_TRUE(Files::WriteAllBytes(file, Bytes(binary))) << "first write";
    EXPECT_TRUE(Files::Exists(file));
    EXPECT_EQ(Files::ReadAllBytes(file).value(), Bytes(binary));

    ASSERT_TRUE(Files::WriteAllText(file, "second"));
    EXPECT_EQ(Files::ReadAllText(file).value(), "second");
    ASSERT_TRUE(Files::WriteAllText(file, ""));
    EXPECT_EQ(Files::ReadAllText(file).value(), "");
    EXPECT_EQ(CountEntries(dir.path()), 1u) << "no temporary file may be left behind";

    EXPECT_TRUE(Files::Delete(file));
    EXPECT_FALSE(Files::Exists(file));
    EXPECT_TRUE(Files::Delete(file)) << "deleting an absent file is not an error";
    EXPECT_FALSE(Files::Delete(dir.path())) << "a directory is not deleted";
    EXPECT_TRUE(fs::exists(dir.path()));
}

TEST(Files, ReadFailuresNameThePath) {
    test::TempDir dir;
    const Result<std::string> missing = Files::ReadAllText(dir / "missing.json");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("missing.json"), std::string::npos) << missing.error();
    const Result<std::vector<std::uint8_t>> directory = Files::ReadAllBytes(dir.path());
    ASSERT_FALSE(directory);
    EXPECT_NE(directory.error().find("directory"), std::string::npos) << directory.error();
}

TEST(Files, FailedWriteLeavesTheOldFileIntact) {
    struct Case {
        const char* name;
        const char* target;  // relative to the temporary directory
        bool blockWithDirectory;
        bool limitFileSize;
    };
    const Case cases[] = {
        {"rename over a directory fails", "data.json", true, false},
        {"write fails part-way (file size limit)", "data.json", false, true},
        {"directory does not exist", "nowhere/data.json", false, false},
    };
    // 256 KiB is four times the 64 KiB limit set below, so the limited write is stopped after it
    // has begun.
    const std::string big(256 * 1024, 'n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path target = dir / c.target;
        if (c.blockWithDirectory) {
            // A non-empty directory in the target's place cannot be replaced by a file. The child
            // also lets the last check show that the directory was left alone.
            fs::create_directories(target / "child");
        } else if (fs::exists(target.parent_path())) {
            ASSERT_TRUE(Files::WriteAllText(target, "old content"));
        }
        // Counted after the setup, so any extra entry later is a leftover of the failed write. The
        // baseline is 1 for the first two cases and 0 for the missing directory.
        const std::size_t entriesBefore = CountEntries(dir.path());

        Result<void> result = Result<void>::Ok();
        if (c.limitFileSize) {
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            // Starts from the old limits so that the hard limit stays as it was. An unprivileged
            // process could not raise a lowered hard limit again.
            rlimit small = old;
            small.rlim_cur = 64 * 1024;
            // By default SIGXFSZ ends the process. With the signal ignored, the write that passes
            // the limit returns an error instead, which is the path under test.
            auto oldHandler = signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &small);
            result = Files::WriteAllText(target, big);
            // Restored before any assertion, because a failing ASSERT leaves the test at once and
            // the small limit would then apply to everything that runs later in the process.
            setrlimit(RLIMIT_FSIZE, &old);
            signal(SIGXFSZ, oldHandler);
        } else {
            result = Files::WriteAllText(target, big);
        }

        ASSERT_FALSE(result);
        // The message must hold the full target path, so naming just a temporary file would not be
        // enough.
        EXPECT_NE(result.error().find(target.string()), std::string::npos) << result.error();
        EXPECT_EQ(CountEntries(dir.path()), entriesBefore) << "the temporary file must be removed";
        if (c.blockWithDirectory) {
            EXPECT_TRUE(fs::is_directory(target / "child"));
        } else if (fs::exists(target.parent_path())) {
            EXPECT_EQ(Files::ReadAllText(target).value(), "old content");
        }
    }
}

TEST(Files, DirectoriesFollowTheDataDirOrTheXdgDefaults) {
    test::TempDir dir;
    Files::SetDataDir(dir.path());
    EXPECT_EQ(Files::PersistentDataPath(), dir / "data");
    EXPECT_EQ(Files::TemporaryCachePath(), dir / "cache");
    EXPECT_TRUE(fs::is_directory(dir / "data"));
    EXPECT_TRUE(fs::is_directory(dir / "cache"));

    // An empty path drops the override, so the lookups below depend on the environment again.
    Files::SetDataDir({});
    {
        ScopedEnv data("XDG_DATA_HOME", (dir / "xdg-data").c_str());
        ScopedEnv cache("XDG_CACHE_HOME", (dir / "xdg-cache").c_str());
        EXPECT_EQ(Files::PersistentDataPath(), dir / "xdg-data" / "whirlgrove");
        EXPECT_EQ(Files::TemporaryCachePath(), dir / "xdg-cache" / "whirlgrove");
        EXPECT_TRUE(fs::is_directory(dir / "xdg-cache" / "whirlgrove"));
    }
    {
        ScopedEnv home("HOME", (dir / "home").c_str());
        // A relative XDG value does not count, so the data path is expected under HOME, just as
        // for the cache variable given as nullptr.
        ScopedEnv relative("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv cache("XDG_CACHE_HOME", nullptr);
        EXPECT_EQ(Files::PersistentDataPath(), dir / "home" / ".local/share/whirlgrove");
        EXPECT_EQ(Files::TemporaryCachePath(), dir / "home" / ".cache/whirlgrove");
    }
}

TEST(Files, ChildPathStaysInsideItsDirectory) {
    const fs::path base = "/data/cache";
    struct Case {
        const char* name;
        const char* expected;  // nullptr: refused
    };
    // Harmless noise such as "./" and "//" is tidied away, but ".." is refused wherever it stands:
    // "a/../b" fails although it would resolve to /data/cache/b. Names that add nothing to the
    // base, "" and ".", are refused as well.
    const Case cases[] = {
        {"video.mp4", "/data/cache/video.mp4"},
        {"videos/app 1.mp4", "/data/cache/videos/app 1.mp4"},
        {"./a//b.bin", "/data/cache/a/b.bin"},
        {"..", nullptr},
        {"../prefs.db", nullptr},
        {"a/../../b", nullptr},
        {"a/../b", nullptr},
        {"/etc/passwd", nullptr},
        {"", nullptr},
        {".", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<fs::path> joined = Files::ChildPath(base, c.name);
        if (c.expected) {
            ASSERT_TRUE(joined) << joined.error();
            EXPECT_EQ(joined.value(), fs::path(c.expected));
        } else {
            EXPECT_FALSE(joined);
            EXPECT_FALSE(joined.error().empty());
        }
    }
    // The length of 3 carries the zero byte into the call. Passed as a C string the name would end
    // at "a", which is an ordinary file name.
    EXPECT_FALSE(Files::ChildPath(base, std::string_view("a\0b", 3)));
}

}  // namespace
}  // namespace engine
