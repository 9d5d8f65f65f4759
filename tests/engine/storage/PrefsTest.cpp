/*
 * Writes typed preferences through the process-wide Prefs store, closes and reopens it, and checks
 * that the values come back from the SQLite file and not from memory. The fixture gives each test
 * its own temporary folder, and its Reopen() is the step that separates what memory held from what
 * the disk holds. The later tests put garbage, foreign, half-made, read-only or unreachable files
 * where the store belongs. They then check which values Open loads, whether the log calls the file
 * damaged, and whether a renamed copy appears beside it. Local Prefs::Close() calls matter there,
 * because the store outlives the folders and guards those tests create.
 */
#include "engine/storage/Prefs.h"

#include <gtest/gtest.h>

#include <fcntl.h>      // open
#include <linux/fs.h>   // FS_IOC_GETFLAGS, FS_IMMUTABLE_FL
#include <sys/ioctl.h>  // ioctl
#include <unistd.h>     // close, geteuid

#include <sqlite3.h>     // builds the file a killed first start leaves

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Every test leaves the process-wide store closed and empty.
class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override { Prefs::Close(); }
    // Runs before the fixture is destroyed, so the database is closed by the time dir_ deletes its
    // folder.
    void TearDown() override { Prefs::Close(); }

    fs::path file() const { return dir_ / "prefs.db"; }
    // Close drops the values held in memory, so every read after this call shows what the file
    // holds. The ASSERT returns only from this helper: a failed Open is recorded, but the calling
    // test goes on.
    void Reopen() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(file()));
    }

    test::TempDir dir_;
};

// Replaces the whole content and creates the file if it is missing. Empty bytes still leave a
// zero-byte file, which one of the fresh-store cases uses.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // The end of the name is left open because it differs from copy to copy. Log and
        // shared-memory files that carry the same prefix are skipped, so a store moved aside
        // together with them still counts as one copy.
        if (name.starts_with("prefs.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

TEST_F(PrefsFile, ValuesOfEveryTypeSurviveCloseAndOpen) {
    const std::string awkwardKey = "it's a \"key\"; DROP TABLE prefs; --";
    // The explicit length keeps the embedded NUL; built from the literal alone, the string would
    // end after "a".
    const std::string nulText("a\0b", 3);
    ASSERT_TRUE(Prefs::Open(file()));
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::path(), file());

    EXPECT_TRUE(Prefs::SetInt("Coin", 1234));
    EXPECT_TRUE(Prefs::SetInt("min", std::numeric_limits<std::int32_t>::min()));
    EXPECT_TRUE(Prefs::SetInt("max", std::numeric_limits<std::int32_t>::max()));
    // 0.1 has no exact binary form, and the read below compares with ==, so the float must come
    // back unchanged; a value rounded on its way through the file would fail.
    EXPECT_TRUE(Prefs::SetFloat("TimeGift", 0.1f));
    EXPECT_TRUE(Prefs::SetFloat("inf", -std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(Prefs::SetString("WeaponUnlock", "1-7-12"));
    EXPECT_TRUE(Prefs::SetString(awkwardKey, "value with 'quotes' and \"more\""));
    EXPECT_TRUE(Prefs::SetString("中文键", "再按一次退出"));
    EXPECT_TRUE(Prefs::SetString("empty", ""));
    EXPECT_TRUE(Prefs::SetString("nul", nulText));
    EXPECT_TRUE(Prefs::SetInt("overwritten", 1));
    EXPECT_TRUE(Prefs::SetInt("overwritten", 2));

    Reopen();
    EXPECT_EQ(Prefs::GetInt("Coin"), 1234);
    EXPECT_EQ(Prefs::GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Prefs::GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Prefs::GetFloat("TimeGift"), 0.1f);
    EXPECT_EQ(Prefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, hence isnan. The default of 5 makes a lost entry visible,
    // since a missing key would read as 5.
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan", 5.0f)));
    EXPECT_EQ(Prefs::GetString("WeaponUnlock"), "1-7-12");
    EXPECT_EQ(Prefs::GetString(awkwardKey), "value with 'quotes' and \"more\"");
    EXPECT_EQ(Prefs::GetString("中文键"), "再按一次退出");
    EXPECT_TRUE(Prefs::HasKey("empty"));
    // The non-empty default tells a stored empty string from an absent key, which would read as
    // "default".
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
    EXPECT_EQ(Prefs::GetString("nul"), nulText);
    EXPECT_EQ(Prefs::GetInt("overwritten"), 2);

    const std::vector<PrefEntry> entries = Prefs::Entries();
    // Thirteen writes but twelve keys, because "overwritten" was set twice and must stay one
    // entry.
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries.front().key, "Coin");  // sorted bytewise: upper case first
    EXPECT_EQ(std::get<std::int32_t>(entries.front().value), 1234);
    // std::string compares chars as unsigned bytes, so the key in Chinese characters sorts after
    // all the ASCII ones. The strict comparison also rules out duplicate keys.
    for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].key, entries[i].key);
}

TEST_F(PrefsFile, WrongTypeReadsAsTheCallersDefault) {
    ASSERT_TRUE(Prefs::Open(file()));
    Prefs::SetInt("int", 7);
    Prefs::SetFloat("float", 2.5f);
    Prefs::SetString("text", "12");
    Reopen();

    struct Case {
        const char* key;
        std::int32_t asInt;
        float asFloat;
        std::string asString;
    };
    // Values are not converted between types: the text "12" does not read as the integer 12, and
    // the integer 7 does not read as 7.0. Both give the caller's default, just as the absent key
    // does.
    const Case cases[] = {
        {"int", 7, -1.0f, "default"},
        {"float", -1, 2.5f, "default"},
        {"text", -1, -1.0f, "12"},
        {"absent", -1, -1.0f, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Prefs::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(Prefs::GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(Prefs::GetString(c.key, "default"), c.asString);
    }
    EXPECT_EQ(Prefs::GetInt("absent"), 0);

    // Writing another type replaces the entry, on disk too.
    Prefs::SetString("int", "now text");
    Reopen();
    EXPECT_EQ(Prefs::GetInt("int", -1), -1);
    EXPECT_EQ(Prefs::GetString("int"), "now text");
}

TEST_F(PrefsFile, DeleteKeyAndDeleteAllPersist) {
    ASSERT_TRUE(Prefs::Open(file()));
    Prefs::SetInt("payId", 3);
    Prefs::SetString("payCode", "knife_3d_vip_599");
    Prefs::SetString("payName", "VIP");
    Prefs::SetInt("Coin", 10);
    EXPECT_TRUE(Prefs::DeleteKey("payId"));
    EXPECT_TRUE(Prefs::DeleteKey("payCode"));
    // Deleting a key that does not exist counts as success.
    EXPECT_TRUE(Prefs::DeleteKey("never there"));
    EXPECT_FALSE(Prefs::HasKey("payId"));
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("payId"));
    EXPECT_FALSE(Prefs::HasKey("payCode"));
    EXPECT_TRUE(Prefs::HasKey("payName"));
    EXPECT_EQ(Prefs::GetInt("Coin"), 10);

    EXPECT_TRUE(Prefs::DeleteAll());
    EXPECT_TRUE(Prefs::Entries().empty());
    Prefs::SetInt("after", 1);
    Reopen();
    // Exactly one entry shows both halves: the old rows are gone from the file as well as from
    // memory, and the deletion did not swallow the write that followed it.
    ASSERT_EQ(Prefs::Entries().size(), 1u);
    EXPECT_EQ(Prefs::GetInt("after"), 1);
}

// Reopening a store starts its write-ahead log in the background, so that the game's first
// write does not create it (and sync its header and folder) in the middle of a frame. The log
// starts without changing what the store holds, and the game's writes right after opening (while
// it starts) land as always.
TEST_F(PrefsFile, ReopenedStoreStartsItsLogBeforeTheFirstWrite) {
    ASSERT_TRUE(Prefs::Open(file()));
    Prefs::SetInt("Coin", 7);
    Prefs::Close();
    // SQLite names the log by appending "-wal" to the full file name, so the path is built from
    // the string and the extension is left in place.
    const fs::path log = fs::path(file().string() + "-wal");
    ASSERT_FALSE(fs::exists(log)) << "closing checkpoints and removes the log";

    ASSERT_TRUE(Prefs::Open(file()));
    Prefs::SetInt("Coin", 8);   // may meet the log starting: waits for it, loses nothing
    // Closing ends the session that wrote 8 and takes its log away. This opening is followed by no
    // write until the check is done, so any bytes found in the log come from the opening itself.
    Reopen();
    // Reading the store leaves an empty log file; a started one holds a header and a commit.
    const auto started = [&] {
        std::error_code ec;
        // For a missing file file_size returns the largest unsigned value, which is above 0, so
        // the error code has to be checked as well.
        return fs::file_size(log, ec) > 0 && !ec;
    };
    // The log starts in the background, so the test polls: at most 500 waits of 10 ms, about five
    // seconds, ending as soon as the log has content.
    for (int i = 0; i < 500 && !started(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(started()) << "no write yet, and the log stands ready";
    ASSERT_EQ(Prefs::Entries().size(), 1u);
    EXPECT_EQ(Prefs::GetInt("Coin"), 8);
    Prefs::SetString("payName", "VIP");
    Reopen();
    EXPECT_EQ(Prefs::GetInt("Coin"), 8);
    EXPECT_EQ(Prefs::GetString("payName"), "VIP");
}

TEST_F(PrefsFile, InMemoryUntilOpenedAndOpenLoadsOnlyTheFile) {
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_TRUE(Prefs::path().empty());
    // With no store opened yet, a write to memory alone reports success. After a failed Open the
    // same call returns false, as UnusableFolderKeepsTheStoreInMemory shows.
    EXPECT_TRUE(Prefs::SetInt("memory", 5));
    EXPECT_EQ(Prefs::GetInt("memory"), 5);
    Prefs::Save();  // nothing to flush, and no harm

    ASSERT_TRUE(Prefs::Open(file()));
    // A successful Open replaces what memory held with the file's content; it neither merges the
    // earlier values nor saves them.
    EXPECT_FALSE(Prefs::HasKey("memory"));
    Prefs::SetInt("disk", 6);
    Prefs::Save();
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_FALSE(Prefs::HasKey("disk"));
    Prefs::SetInt("memory again", 1);
    ASSERT_TRUE(Prefs::Open(file()));
    EXPECT_EQ(Prefs::GetInt("disk"), 6);
    EXPECT_FALSE(Prefs::HasKey("memory again"));
}

TEST_F(PrefsFile, ConcurrentWritersAndReadersLoseNothing) {
    ASSERT_TRUE(Prefs::Open(file()));
    constexpr int kThreads = 8;
    constexpr int kPerThread = 150;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Thread and index make the key unique, for example "t2-3", so no two threads
                // write the same one. The type follows from i % 3 and the value from t and i (2003
                // for that key), which lets the loop after Reopen work out each expected value
                // again.
                const std::string key = "t" + std::to_string(t) + "-" + std::to_string(i);
                switch (i % 3) {
                case 0: Prefs::SetInt(key, t * 1000 + i); break;
                case 1: Prefs::SetFloat(key, static_cast<float>(t) + 0.5f); break;
                default: Prefs::SetString(key, key); break;
                }
                // All threads fight over these two keys, mixing writes with reads.
                Prefs::SetInt("shared", t * 1000 + i);
                Prefs::SetString("shared text", key);
                (void)Prefs::GetInt("shared");
                (void)Prefs::GetString("shared text");
                if (i % 50 == 0) (void)Prefs::Entries();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Which thread wrote last cannot be predicted, so the winner is read from memory after the
    // joins and later compared with the file. A mismatch would mean that memory and disk applied
    // the writes in different orders.
    const std::int32_t shared = Prefs::GetInt("shared", -1);
    const std::string sharedText = Prefs::GetString("shared text");

    Reopen();
    // 8 threads with 150 keys each make 1200 entries, plus the two shared keys: 1202.
    EXPECT_EQ(Prefs::Entries().size(), static_cast<std::size_t>(kThreads * kPerThread + 2));
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPerThread; ++i) {
            const std::string key = "t" + std::to_string(t) + "-" + std::to_string(i);
            switch (i % 3) {
            case 0: EXPECT_EQ(Prefs::GetInt(key, -1), t * 1000 + i) << key; break;
            case 1: EXPECT_EQ(Prefs::GetFloat(key, -1.0f), static_cast<float>(t) + 0.5f) << key; break;
            default: EXPECT_EQ(Prefs::GetString(key), key); break;
            }
        }
    }
    // The file holds what memory held: the last write of the shared keys.
    EXPECT_EQ(Prefs::GetInt("shared", -1), shared);
    EXPECT_EQ(Prefs::GetString("shared text"), sharedText);
}

// Builds a real store with enough entries to span many pages, closed so it is all in the main file.
void FillStore(const fs::path& file, int entries) {
    ASSERT_TRUE(Prefs::Open(file));
    for (int i = 0; i < entries; ++i) Prefs::SetString("key " + std::to_string(i), std::string(200, 'x'));
    Prefs::Close();
}

TEST_F(PrefsFile, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path& file);
        const char* reason;  // a fragment of the logged reason
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& f) { WriteBytes(f, std::string(5000, '\x5a') + "not a database at all"); },
         "not a database"},
        {"truncated database",
         [](const fs::path& f) {
             FillStore(f, 400);
             // The values alone take 400 times 200 bytes, about 80 kB, so the remaining half keeps
             // a valid header but lacks pages that the database refers to.
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         ""},
        {"directory in its place",
         [](const fs::path& f) {
             fs::create_directories(f / "inside");
             WriteBytes(f / "inside" / "x", "x");
         },
         "directory"},
        {"another program's database",
         [](const fs::path& f) {
             FillStore(f, 3);
             // The header's application id (offset 68, big-endian) marks the file as ours.
             std::string bytes = ReadBytes(f);
             // Four bytes replace four, so nothing after them shifts. The file stays a sound
             // SQLite database, and just the id shows that it is not this store's.
             bytes.replace(68, 4, "ABCD");
             WriteBytes(f, bytes);
         },
         "not a preferences store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path f = dir / "prefs.db";
        c.damage(f);
        const bool wasDirectory = fs::is_directory(f);
        // Taken before Open moves the file, so that the copy set aside can be compared byte for
        // byte. A directory has no bytes to read and is checked by its kind instead.
        const std::string before = wasDirectory ? std::string() : ReadBytes(f);

        LogCapture log;
        ASSERT_TRUE(Prefs::Open(f));
        EXPECT_TRUE(Prefs::IsOpen());
        EXPECT_TRUE(Prefs::Entries().empty());

        const std::vector<fs::path> aside = DamagedCopies(dir.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::is_directory(aside[0]), wasDirectory);
        if (!wasDirectory) {
            EXPECT_EQ(ReadBytes(aside[0]), before);
        }
        ASSERT_EQ(log.Count("is damaged"), 1u);
        // Takes the last captured line as the damage message, so Open must log nothing after it.
        const std::string line = log.Lines().back();
        EXPECT_NE(line.find(f.string()), std::string::npos) << line;
        EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;

        // The fresh store works and persists, and is not taken for damaged again.
        Prefs::SetInt("Coin", 42);
        Prefs::Close();
        // Drops the first opening's message; otherwise the check below would find that one again.
        log.Clear();
        ASSERT_TRUE(Prefs::Open(f));
        EXPECT_EQ(Prefs::GetInt("Coin"), 42);
        EXPECT_FALSE(log.Contains("is damaged"));
        EXPECT_EQ(DamagedCopies(dir.path()).size(), 1u);
        // The folder goes away at the end of each round, before TearDown runs, so the store has to
        // be closed here.
        Prefs::Close();
    }
}

// A first start killed before its schema transaction committed leaves a file without the store's
// marks: nothing was stored yet, so it is a fresh store, not damage.
TEST_F(PrefsFile, FileWithoutItsSchemaOpensAsAFreshStore) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
    };
    const Case cases[] = {
        {"zero-byte file", [](const fs::path& f) { WriteBytes(f, ""); }},
        {"write-ahead log set, no schema yet",
         [](const fs::path& f) {
             // What a first start has written just before its schema transaction.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
             // Switching to WAL mode writes a database header, so the file is no longer empty, yet
             // it holds no tables and no application id.
             ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path f = dir / "prefs.db";
        c.make(f);
        LogCapture log;
        ASSERT_TRUE(Prefs::Open(f));
        // The streamed text is evaluated only if the check fails, and then the log has at least
        // one line, so back() does not meet an empty list.
        EXPECT_FALSE(log.Contains("is damaged")) << log.Lines().back();
        EXPECT_TRUE(DamagedCopies(dir.path()).empty());
        EXPECT_TRUE(Prefs::SetInt("Coin", 5));
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(f));
        EXPECT_EQ(Prefs::GetInt("Coin"), 5);
        Prefs::Close();
    }
}

TEST_F(PrefsFile, SecondDamageInTheSameSecondGetsItsOwnName) {
    for (int round = 0; round < 2; ++round) {
        // The second round overwrites the healthy store left by the first while the first damaged
        // copy still lies beside it. If both copies got the same name, one would replace the other
        // and the count would be 1.
        WriteBytes(file(), "garbage " + std::to_string(round) + std::string(1000, '!'));
        ASSERT_TRUE(Prefs::Open(file()));
        Prefs::Close();
    }
    EXPECT_EQ(DamagedCopies(dir_.path()).size(), 2u);
}

TEST_F(PrefsFile, UnusableFolderKeepsTheStoreInMemory) {
    // A regular file where the store's folder should be: nothing can be created there.
    WriteBytes(dir_ / "blocker", "x");
    LogCapture log;
    EXPECT_FALSE(Prefs::Open(dir_ / "blocker" / "prefs.db"));
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_TRUE(log.Contains("keeping preferences in memory only"));
    // Taking the notice also clears it, and the failed writes below do not raise it again.
    EXPECT_TRUE(Prefs::TakeCannotSaveNotice());
    EXPECT_FALSE(Prefs::TakeCannotSaveNotice()) << "the player is told once";
    EXPECT_FALSE(Prefs::SetInt("Coin", 3)) << "kept in memory, not saved";
    EXPECT_FALSE(Prefs::SetInt("Coin", 4)) << "kept in memory, not saved";
    EXPECT_FALSE(Prefs::TakeCannotSaveNotice()) << "still the same episode";
    EXPECT_EQ(Prefs::GetInt("Coin"), 4);

    // Once the folder can be made, the next write saves everything kept so far.
    fs::remove(dir_ / "blocker");
    // Removing the blocker leaves no folder at all, so this one write has to create it and save
    // Coin = 4, refused earlier, together with Gems = 1.
    EXPECT_TRUE(Prefs::SetInt("Gems", 1));
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(dir_ / "blocker" / "prefs.db"));
    EXPECT_EQ(Prefs::GetInt("Coin"), 4);
    EXPECT_EQ(Prefs::GetInt("Gems"), 1);
}

TEST_F(PrefsFile, ReadOnlyFolderIsNotDamage) {
    // Root bypasses the permission bits, so the folder would not really be read-only and the test
    // would prove nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    ASSERT_TRUE(Prefs::Open(file()));
    Prefs::SetInt("Coin", 77);
    Prefs::Close();
    // Without write permission SQLite can still open the database file but cannot create its log
    // and shared-memory files beside it.
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    Prefs::Open(file());
    EXPECT_EQ(Prefs::GetInt("Coin"), 77) << "the values are loaded";
    Prefs::SetInt("Coin", 78);
    Prefs::Close();
    // Write permission has to return before Reopen needs it and before TempDir deletes the
    // folder's content.
    fs::permissions(dir_.path(), fs::perms::owner_all);
    EXPECT_FALSE(log.Contains("is damaged"));
    EXPECT_TRUE(DamagedCopies(dir_.path()).empty());
    Reopen();
    EXPECT_EQ(Prefs::GetInt("Coin"), 77);
}

// Marks a file immutable for the scope (even root cannot open it for writing then). Not every
// file system or container allows it; `ok()` says whether it took.
class Immutable {
public:
    explicit Immutable(const fs::path& file) : file_(file) { ok_ = SetFlag(true); }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    ~Immutable() {
        // Clears the flag only if this object set it. An immutable file cannot be deleted, so the
        // temporary folder could not be removed otherwise.
        if (ok_) SetFlag(false);
    }
    bool ok() const { return ok_; }

private:
    bool SetFlag(bool on) {
        // Read-only access is enough for the flag ioctls, and it is the one mode that still works
        // once the file is immutable, which the destructor depends on.
        const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            // Changes one bit of the flags just read, so the file's other attributes stay as they
            // were.
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    fs::path file_;
    bool ok_ = false;
};

TEST_F(PrefsFile, ReadOnlyFileIsLoadedAndLeftAlone) {
    ASSERT_TRUE(Prefs::Open(file()));
    Prefs::SetInt("Coin", 77);
    Prefs::Close();
    {
        // The inner block ends the guard before Reopen, which needs a writable file.
        Immutable guard(file());
        if (!guard.ok()) GTEST_SKIP() << "this file system does not allow immutable files";
        LogCapture log;
        // False here means that changes cannot be saved, not that nothing was loaded: the stored
        // 77 is readable right after.
        EXPECT_FALSE(Prefs::Open(file()));
        EXPECT_TRUE(log.Contains("is read-only"));
        EXPECT_EQ(Prefs::GetInt("Coin"), 77);
        EXPECT_FALSE(Prefs::SetInt("Coin", 78));  // kept in memory, not saved
        EXPECT_EQ(Prefs::GetInt("Coin"), 78);
        // Closes while the file is still immutable, so the 78 held in memory is dropped and cannot
        // reach the file once the flag is cleared.
        Prefs::Close();
    }
    EXPECT_TRUE(DamagedCopies(dir_.path()).empty());
    Reopen();
    EXPECT_EQ(Prefs::GetInt("Coin"), 77);
}

}  // namespace
}  // namespace engine
