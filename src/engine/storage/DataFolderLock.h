#pragma once
// DataFolderLock: an exclusive claim on a data folder for the life of the process, so that two
// copies of the game never share one preferences store (each would write back its own values,
// and the last writer would win key by key). The claim is an advisory lock (flock) on
// "<folder>/.lock": the operating system drops it when the process ends, however it ends, so a
// crash or kill never leaves the folder claimed.
//
// Main thread; taken once at start-up.
#include <filesystem>

#include "engine/storage/Result.h"

namespace engine {

class DataFolderLock {
public:
    DataFolderLock() = default;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    ~DataFolderLock();

    /// Claims `folder` (created if needed). Fails with "the game is already running with the data
    /// folder <folder>" when another process holds it, or with the reason when the lock file
    /// cannot be made; a folder that cannot be locked at all (no write access) is not an error
    /// of this kind, and the caller decides.
    static Result<DataFolderLock> Acquire(const std::filesystem::path& folder);

    /// True when another process holds the claim (the failure above), as opposed to a folder
    /// that could not be locked for another reason.
    static bool IsHeldElsewhere(const std::string& error);

    bool held() const { return fd_ >= 0; }

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine
