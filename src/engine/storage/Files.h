#pragma once
// Files: the two per-user directories (persistent data, temporary cache) and the file operations
// the game needs. Failures (a missing file, a full disk, no permission) come back as a `Result`
// with an error text naming the path; nothing here throws or aborts.
//
// Directories: with `SetDataDir(dir)` (the app's --data-dir) persistent data lives in <dir>/data
// and the cache in <dir>/cache. Without it: $XDG_DATA_HOME/whirlgrove (default
// ~/.local/share/whirlgrove) and $XDG_CACHE_HOME/whirlgrove (default ~/.cache/whirlgrove).
// Both are created on first use.
//
// Threads: `SetDataDir` is called once at start-up, before other threads use this class; every
// other member may be called from any thread (they share no mutable state).
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Result.h"

namespace engine {

class Files {
public:
    Files() = delete;

    /// Roots both directories under `dir` (data/ and cache/ beneath it); an empty path returns
    /// to the per-user defaults.
    static void SetDataDir(const std::filesystem::path& dir);
    /// The directory for data that must persist across runs; created on demand. If it cannot be
    /// created the path is still returned and the failure is logged once.
    static std::filesystem::path PersistentDataPath();
    /// The directory for data that may be thrown away (downloaded videos); created on demand.
    static std::filesystem::path TemporaryCachePath();

    /// `name` joined onto `dir`, refused (with a reason) when `name` is empty, absolute, or has a
    /// ".." component: a name from outside input can never reach past `dir`.
    static Result<std::filesystem::path> ChildPath(const std::filesystem::path& dir, std::string_view name);

    /// True when something (a file, a directory) exists at `path`.
    static bool Exists(const std::filesystem::path& path);
    /// The whole content of the file at `path`.
    static Result<std::vector<std::uint8_t>> ReadAllBytes(const std::filesystem::path& path);
    /// The whole content of the file at `path`, as text (bytes as they are).
    static Result<std::string> ReadAllText(const std::filesystem::path& path);
    /// Replaces the file at `path` with `bytes` atomically: the content goes to a temporary file
    /// in the same directory, is flushed to the disk, and is then renamed over `path`. Readers see
    /// the old content or the new one, never a mixture; on any failure the old file is untouched,
    /// the temporary file is removed and the error is returned. The directory must exist.
    static Result<void> WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    /// As `WriteAllBytes`, for text.
    static Result<void> WriteAllText(const std::filesystem::path& path, std::string_view text);
    /// Removes the file at `path`. Succeeds when no file is there afterwards (an absent file
    /// included); refuses to remove a directory.
    static Result<void> Delete(const std::filesystem::path& path);
};

}  // namespace engine
