/*
 * Resolves the two per-user directories and does whole-file reads, atomic writes and deletes on
 * POSIX calls. The directory getters take the root set by SetDataDir, or else the environment, and
 * create the result on each call. Both readers go through ReadWhole and both writers through
 * WriteAllBytes, so error texts and durability are decided in one place. Descriptors are owned by
 * Fd, which closes them on every early return. The state shared between calls is the root path,
 * the log-once flags and the counter for temporary names.
 */
#include "engine/storage/Files.h"

#include <fcntl.h>     // open
#include <sys/stat.h>  // fstat
#include <unistd.h>    // read, write, fsync, close, getpid, getuid

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr const char* kAppFolder = "whirlgrove";

// Set once at start-up, read afterwards (see the header's thread note).
fs::path& DataDir() {
    static fs::path dir;
    return dir;
}

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// An XDG base directory variable counts only when it holds an absolute path.
fs::path XdgDir(const char* variable, const char* fallbackUnderHome) {
    // A relative or empty value is skipped as if the variable were unset. Without a usable HOME
    // either, the path falls under the temporary directory with the user id in it, so users do not
    // collide: for user 1000 the cache becomes /tmp/whirlgrove-1000/.cache.
    if (const char* value = std::getenv(variable); value && value[0] == '/') return fs::path(value) / kAppFolder;
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        return fs::path(home) / fallbackUnderHome / kAppFolder;
    }
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    return temp / fmt::format("{}-{}", kAppFolder, static_cast<unsigned>(getuid())) / fallbackUnderHome;
}

fs::path EnsureDir(fs::path dir, std::atomic<bool>& reported) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // exchange returns the previous flag, so of several threads failing at once only one logs.
    // Each getter has its own flag, so a data failure does not silence a cache failure.
    if (ec && !reported.exchange(true)) {
        Log::Error(fmt::format("Files: cannot create the directory {}: {}", dir.string(), ec.message()));
    }
    return dir;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports the result: close can be where a delayed write error shows up.
    int Close() {
        const int rc = ::close(fd_);
        // Cleared even when close failed, so that the destructor does not close the number again;
        // another thread may have been given it by then.
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

Result<std::string> ReadWhole(const fs::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return Result<std::string>::Fail(fmt::format("cannot open {}: {}", path.string(), ErrnoText(errno)));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return Result<std::string>::Fail(fmt::format("cannot read {}: {}", path.string(), ErrnoText(errno)));
    }
    // Opening a directory read-only succeeds, so it is refused here with a clear text rather than
    // by a failing read.
    if (S_ISDIR(st.st_mode)) return Result<std::string>::Fail(fmt::format("cannot read {}: it is a directory", path.string()));
    std::string content;
    // The size is only a hint for the allocation. The loop reads until end of file, so a file that
    // grew meanwhile, or one that reports size 0 but has content, is still read to its end.
    if (st.st_size > 0) content.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return Result<std::string>::Fail(fmt::format("cannot read {}: {}", path.string(), ErrnoText(errno)));
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return Result<std::string>::Ok(std::move(content));
}

// write may take fewer bytes than asked, so the rest is offered again from where it stopped. On
// false, errno still holds the reason for the caller.
bool WriteFully(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void Files::SetDataDir(const fs::path& dir) { DataDir() = dir; }

fs::path Files::PersistentDataPath() {
    static std::atomic<bool> reported{false};
    const fs::path& root = DataDir();
    return EnsureDir(root.empty() ? XdgDir("XDG_DATA_HOME", ".local/share") : root / "data", reported);
}

fs::path Files::TemporaryCachePath() {
    static std::atomic<bool> reported{false};
    const fs::path& root = DataDir();
    return EnsureDir(root.empty() ? XdgDir("XDG_CACHE_HOME", ".cache") : root / "cache", reported);
}

Result<fs::path> Files::ChildPath(const fs::path& dir, std::string_view name) {
    using R = Result<fs::path>;
    if (name.empty()) return R::Fail("an empty file name");
    if (name.find('\0') != std::string_view::npos) return R::Fail("a file name with a NUL character");
    const fs::path relative(name);
    if (relative.has_root_path()) return R::Fail(fmt::format("the file name \"{}\" is absolute", name));
    // Checked on the name as given, before normalizing: "a/../b" would normalize to a harmless "b"
    // but is refused too.
    for (const fs::path& part : relative) {
        if (part == "..") return R::Fail(fmt::format("the file name \"{}\" leaves its directory", name));
    }
    const fs::path normal = relative.lexically_normal();
    // Names such as "." or "./." normalize to the directory itself.
    if (normal.empty() || normal == ".") return R::Fail(fmt::format("the file name \"{}\" names no file", name));
    return R::Ok(dir / normal);
}

bool Files::Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

Result<std::vector<std::uint8_t>> Files::ReadAllBytes(const fs::path& path) {
    Result<std::string> text = ReadWhole(path);
    if (!text) return Result<std::vector<std::uint8_t>>::Fail(text.error());
    const std::string& s = text.value();
    // Copies the text into the vector, so both hold the content for a moment.
    return Result<std::vector<std::uint8_t>>::Ok(std::vector<std::uint8_t>(s.begin(), s.end()));
}

Result<std::string> Files::ReadAllText(const fs::path& path) { return ReadWhole(path); }

Result<void> Files::WriteAllBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    static std::atomic<unsigned> counter{0};
    const fs::path name = path.filename();
    // A path ending in a slash has an empty filename, and "." or ".." cannot be a rename target.
    if (name.empty() || name == "." || name == "..") {
        return Result<void>::Fail(fmt::format("cannot write {}: no file name", path.string()));
    }
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // Hidden, unique per process and call, and in the same directory so the rename stays on one
    // file system (and is therefore atomic).
    const fs::path temp = dir / fmt::format(".{}.tmp-{}-{}", name.string(), static_cast<long>(getpid()), counter++);

    // The error number comes in as an argument, so it is read before unlink can change errno.
    auto fail = [&](std::string_view step, int error) {
        ::unlink(temp.c_str());
        return Result<void>::Fail(fmt::format("cannot write {}: {}: {}", path.string(), step, ErrnoText(error)));
    };

    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    // Does not go through fail: with O_EXCL a file already under that name belongs to someone else
    // and must not be unlinked.
    if (fd.get() < 0) {
        return Result<void>::Fail(
            fmt::format("cannot write {}: cannot create {}: {}", path.string(), temp.string(), ErrnoText(errno)));
    }
    if (!WriteFully(fd.get(), bytes.data(), bytes.size())) return fail("write", errno);
    // Has to come before the rename; otherwise a crash could leave the final name pointing at
    // content that never reached the disk.
    if (::fsync(fd.get()) != 0) return fail("fsync", errno);
    // Closed by hand while the old file is still in place, so an error that shows up at close
    // stops the replacement.
    if (fd.Close() != 0) return fail("close", errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename", errno);

    // Makes the rename itself durable; the new content is already in place either way.
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0) ::fsync(dirFd.get());
    return Result<void>::Ok();
}

Result<void> Files::WriteAllText(const fs::path& path, std::string_view text) {
    return WriteAllBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Result<void> Files::Delete(const fs::path& path) {
    std::error_code ec;
    // Does not follow links, so a link to a directory is removed as a link and a dangling one is
    // still found. The type is tested before ec because an absent file may set ec as well.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) return Result<void>::Ok();
    if (ec) return Result<void>::Fail(fmt::format("cannot delete {}: {}", path.string(), ec.message()));
    if (fs::is_directory(status)) {
        return Result<void>::Fail(fmt::format("cannot delete {}: it is a directory", path.string()));
    }
    // False without an error means the file vanished since the check, which counts as success.
    if (!fs::remove(path, ec) && ec) {
        return Result<void>::Fail(fmt::format("cannot delete {}: {}", path.string(), ec.message()));
    }
    return Result<void>::Ok();
}

}  // namespace engine
