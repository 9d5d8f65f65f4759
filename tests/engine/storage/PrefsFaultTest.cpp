// The store under a SQLite VFS that fails writes on demand, as a full disk or a failing device
// would: a failed write is not damage, is kept, and lands with the next write that works.
#include "engine/storage/Prefs.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A shim over the default VFS: every call is forwarded, except that writes fail with
// SQLITE_FULL while `failing` is set.
std::atomic<bool> failing{false};
// Set in SetUp before any file is opened through the shim; Open needs it to reach the real VFS.
sqlite3_vfs* base = nullptr;

// SQLite allocates one block per open file, of the size given in szOsFile. This struct takes the
// front of the block and the base VFS's own file object takes the rest, so neither needs a
// separate allocation or release.
struct FaultFile {
    sqlite3_file file;   // must come first: SQLite sees this
    sqlite3_file* real;  // the base VFS's file, stored right after this struct
};

// The cast holds because SQLite's pointer is the address of the first member, and so of the struct
// itself.
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), p, n, o); }
// Fails before forwarding, so no part of the data reaches the real file while the flag is set.
// Reads still work, as they do on a full disk.
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    if (failing) return SQLITE_FULL;
    return Real(f)->pMethods->xWrite(Real(f), p, n, o);
}
// Shrinking a file changes it too, so it fails along with writes, but with an I/O error code
// instead of the disk-full one.
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (failing) return SQLITE_IOERR_TRUNCATE;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
// Not affected by the flag: a sync can succeed while writes are being refused.
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
// The shared-memory calls serve SQLite's write-ahead log index. Changes made in the mapped memory
// do not pass through Write, so the flag has no effect on them.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }

// Version 2: no memory-mapped reads, so every write goes through Write above.
const sqlite3_io_methods kMethods = {2,        Close,     Read,       Write,       Truncate,
                                     Sync,     FileSize,  Lock,       Unlock,      CheckReservedLock,
                                     FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock,
                                     ShmBarrier, ShmUnmap, nullptr,   nullptr};

// The real file object sits directly behind the struct, at ff + 1, and the base VFS fills it in.
// SQLite treats a file with null pMethods as not open and will not call xClose on it, so the field
// must be set on both outcomes.
int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* ff = reinterpret_cast<FaultFile*>(f);
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    const int rc = base->xOpen(base, name, ff->real, flags, outFlags);
    ff->file.pMethods = rc == SQLITE_OK && ff->real->pMethods ? &kMethods : nullptr;
    return rc;
}

// Has static storage because SQLite keeps the pointer, not a copy, for as long as the VFS is
// registered.
sqlite3_vfs faultVfs;

// Installs the shim as the default VFS for one test.
class PrefsUnderFaults : public ::testing::Test {
protected:
    // Closes the store first, so that no connection from an earlier test is still using the base
    // VFS. Copying the base keeps its remaining functions, such as deleting files, and just the
    // name, file size and open function are replaced.
    void SetUp() override {
        Prefs::Close();
        base = sqlite3_vfs_find(nullptr);
        faultVfs = *base;
        faultVfs.zName = "wg-fault";
        // Room for both parts of the block. With just the base's size, its file object would run
        // past the end of the allocation.
        faultVfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + base->szOsFile;
        faultVfs.xOpen = Open;
        // The 1 makes the shim the default, so connections that name no VFS go through it.
        ASSERT_EQ(sqlite3_vfs_register(&faultVfs, 1), SQLITE_OK);
        failing = false;
    }
    // The order matters: writes must work again before Close, which may still have kept changes to
    // write, and the connection must be gone before its VFS is unregistered. The base then becomes
    // the default again.
    void TearDown() override {
        failing = false;
        Prefs::Close();
        sqlite3_vfs_unregister(&faultVfs);
        sqlite3_vfs_register(base, 1);
    }
    fs::path file() const { return dir_ / "prefs.db"; }
    // Looks for the name mark of a store that was moved aside, which must not happen for a mere
    // write failure.
    bool NoDamagedCopies() const {
        for (const auto& e : fs::directory_iterator(dir_.path()))
            if (e.path().filename().string().find(".damaged-") != std::string::npos) return false;
        return true;
    }
    // Being a member, the directory is destroyed after TearDown has closed the store inside it.
    test::TempDir dir_;
};

TEST_F(PrefsUnderFaults, FailedWritesAreKeptAndLandWithTheNextWriteThatWorks) {
    ASSERT_TRUE(Prefs::Open(file()));
    ASSERT_TRUE(Prefs::SetInt("Coin", 10));
    ASSERT_TRUE(Prefs::SetString("WeaponUnlock", "1"));
    // Discards any notice already pending, so that the one expected below comes from the failures
    // of this test.
    Prefs::TakeCannotSaveNotice();

    LogCapture log;
    failing = true;
    EXPECT_FALSE(Prefs::SetInt("Coin", 25));
    EXPECT_FALSE(Prefs::SetString("WeaponUnlock", "1-7"));
    // Follows a failed Set of the same key. Both changes are kept, and the later one must win, so
    // the key is absent after reopening.
    EXPECT_FALSE(Prefs::DeleteKey("WeaponUnlock"));
    EXPECT_FALSE(Prefs::SetFloat("TimeGift", 0.5f));
    EXPECT_EQ(Prefs::GetInt("Coin"), 25) << "memory holds the change";
    EXPECT_TRUE(Prefs::TakeCannotSaveNotice());
    EXPECT_FALSE(Prefs::TakeCannotSaveNotice()) << "one notice for the whole episode";
    EXPECT_EQ(log.Count("cannot write"), 1u) << "one Error line for the whole episode";
    EXPECT_FALSE(log.Contains("is damaged"));

    failing = false;
    EXPECT_TRUE(Prefs::SetInt("LevelBest", 3)) << "the next write carries the kept ones";
    // Closing before the reopen makes the checks below read from the file and not from memory.
    Prefs::Close();
    EXPECT_TRUE(NoDamagedCopies());
    ASSERT_TRUE(Prefs::Open(file()));
    EXPECT_EQ(Prefs::GetInt("Coin"), 25);
    EXPECT_FALSE(Prefs::HasKey("WeaponUnlock"));
    EXPECT_EQ(Prefs::GetFloat("TimeGift"), 0.5f);
    EXPECT_EQ(Prefs::GetInt("LevelBest"), 3);
}

TEST_F(PrefsUnderFaults, SaveAndCloseWriteWhatIsKept) {
    struct Case {
        const char* name;
        void (*flush)();
    };
    const Case cases[] = {{"pause", [] { Prefs::Save(); }}, {"quit", [] { Prefs::Close(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Prefs::Open(file()));
        // Both cases share one file, so this clears what the previous round left behind.
        Prefs::DeleteAll();
        failing = true;
        EXPECT_FALSE(Prefs::SetInt("Coin", 40));
        // The position between the two sets is the point: replayed in order, the kept changes
        // remove Coin and leave ScoreBest. A delete applied last would lose both, and one that was
        // dropped would bring Coin back.
        EXPECT_FALSE(Prefs::DeleteAll());
        EXPECT_FALSE(Prefs::SetInt("ScoreBest", 12));
        failing = false;
        // Taken before the flush, as the state that the file must reproduce.
        const auto inMemory = Prefs::Entries();
        c.flush();
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(file()));
        const auto onDisk = Prefs::Entries();
        ASSERT_EQ(onDisk.size(), inMemory.size());
        // Compared by index, so the entries must come back in the same order as well as with the
        // same values.
        for (std::size_t i = 0; i < onDisk.size(); ++i) {
            EXPECT_EQ(onDisk[i].key, inMemory[i].key);
            EXPECT_EQ(onDisk[i].value, inMemory[i].value);
        }
        EXPECT_FALSE(Prefs::HasKey("Coin"));
        EXPECT_EQ(Prefs::GetInt("ScoreBest"), 12);
        Prefs::Close();
    }
}

TEST_F(PrefsUnderFaults, AFullDiskAtStartKeepsTheStore) {
    ASSERT_TRUE(Prefs::Open(file()));
    Prefs::SetInt("Coin", 500);
    Prefs::Close();

    // Disk full while the game starts and plays: nothing is moved aside, nothing is lost.
    failing = true;
    LogCapture log;
    // The result is left unchecked. What counts is that the old value can be read and that the
    // store is not taken for damaged.
    Prefs::Open(file());
    EXPECT_EQ(Prefs::GetInt("Coin"), 500);
    EXPECT_FALSE(Prefs::SetInt("Coin", 520));
    // Writes still fail here, so the kept 520 cannot reach the file, and the reopened store is
    // expected to hold the earlier 500.
    Prefs::Close();
    EXPECT_FALSE(log.Contains("is damaged"));
    EXPECT_TRUE(NoDamagedCopies());

    failing = false;
    ASSERT_TRUE(Prefs::Open(file()));
    EXPECT_EQ(Prefs::GetInt("Coin"), 500) << "a store written before the disk filled up is intact";
}

}  // namespace
}  // namespace engine
