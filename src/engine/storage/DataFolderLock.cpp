/*
 * Claims the folder by holding an open, flocked descriptor on its lock file: Acquire opens and
 * locks it, the object carries it from move to move, and closing it in the destructor or in move
 * assignment gives the claim up. A moved-from object holds -1 and closes nothing.
 */
#include "engine/storage/DataFolderLock.h"

#include <fcntl.h>     // open
#include <sys/file.h>  // flock
#include <unistd.h>    // close

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

namespace {
// Acquire starts its error with this text and IsHeldElsewhere matches it as a prefix, so both must
// use the same constant.
constexpr const char* kHeldElsewhere = "the game is already running with the data folder ";
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

Result<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder) {
    std::error_code ec;
    // A failure here is not reported on its own: the open below then fails and names the reason.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / ".lock";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return Result<DataFolderLock>::Fail(fmt::format("cannot create {}: {}", file.string(), std::strerror(errno)));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Result<DataFolderLock>::Fail(kHeldElsewhere + folder.string());
        return Result<DataFolderLock>::Fail(fmt::format("cannot lock {}: {}", file.string(), std::strerror(error)));
    }
    return Result<DataFolderLock>::Ok(DataFolderLock(fd));
}

bool DataFolderLock::IsHeldElsewhere(const std::string& error) { return error.starts_with(kHeldElsewhere); }

}  // namespace engine
