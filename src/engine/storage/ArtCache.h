#pragma once
// ArtCache: art baked on one launch (painted pictures, the sprite atlas) kept for the next, in
// one directory (the game uses <cache>/art). Each entry is one file, "<name>.bake":
//
//   "WGBAKE01" | key (u64) | payload size (u64) | payload hash (u64) | payload
//
// (integers little-endian). The key stands for everything the payload was made from (the art
// data and the code's art version); Read returns the payload only when the file is whole (its
// size matches), its key is the one asked for and its payload hashes to the stored hash, so a
// stale, truncated or damaged file is never trusted: it reads as absent and the caller bakes
// the art again and stores it over the old file. Payloads are bounded (kMaxPayload).
//
// A large entry can also be written in place while it is made (Stage): a file of its final
// size beside the entry, mapped for writing, whose payload is hashed and whose header is
// completed only at Commit, which then renames it over the entry. Until then the file is no
// entry at all (its name is a temporary one), so a launch that stops half-way leaves nothing
// that could be trusted.
//
// Threads: Read, Map, Store, Stage and Commit may be called from any thread (each touches
// only its own file; writes are atomic renames, so a reader sees the old file or the new one).
// StoreInBackground and CommitInBackground are for the main thread: they write on a thread of
// their own, which the destructor waits for.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

/// A fast 64-bit hash of bytes (not cryptographic): cache keys and payload checks. The same
/// bytes give the same value on every run and machine of the same byte order.
std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t seed = 0);

/// HashBytes of bytes that come in pieces: Add them in order, then Value() is HashBytes of
/// their concatenation, however they were cut.
class ByteHasher {
public:
    explicit ByteHasher(std::uint64_t seed = 0);
    ByteHasher& Add(const void* data, std::size_t size);
    std::uint64_t Value() const;

private:
    void Block(const std::uint8_t* block);   ///< folds 32 bytes into the lanes
    std::uint64_t lane_[4];
    std::uint8_t pending_[32];   ///< the bytes past the last whole block
    std::size_t pendingSize_ = 0;
    std::uint64_t size_ = 0;
};

/// A payload in pieces that are stored one after another (not copied together). Shared, so a
/// background write keeps them alive while their owner moves on.
using PayloadPieces = std::vector<std::shared_ptr<const std::vector<std::uint8_t>>>;

/// An entry being written in place (ArtCache::Stage): its payload is a shared, writable mapping
/// of a temporary file, zero until written. Bytes written through Write go to the file without
/// passing through this process's memory; those written through the mapping stay in it until
/// Drop. Dropping the last reference unmaps it, and removes the file unless it was committed.
/// Writes from one thread at a time, and none once a Commit has begun.
class StagedEntry {
public:
    ~StagedEntry();
    StagedEntry(const StagedEntry&) = delete;
    StagedEntry& operator=(const StagedEntry&) = delete;
    std::span<std::uint8_t> payload() const { return payload_; }
    /// Writes `size` bytes at `offset` of the payload (inside it). False when the write fails.
    bool Write(std::size_t offset, const void* data, std::size_t size);
    /// Lets the pages wholly inside [offset, offset + size) of the payload go from this
    /// process's memory; their bytes stay in the file, and touching them reads them back.
    void Drop(std::size_t offset, std::size_t size) const;

private:
    friend class ArtCache;
    StagedEntry() = default;
    int fd_ = -1;
    std::uint8_t* map_ = nullptr;
    std::size_t mapLength_ = 0;
    std::span<std::uint8_t> payload_;
    std::filesystem::path temporary_, file_;
    std::uint64_t key_ = 0;
    bool failed_ = false, committed_ = false;
};

class ArtCache {
public:
    /// Largest payload read or written (the atlas of a big screen fits many times over).
    static constexpr std::uint64_t kMaxPayload = 256ull << 20;

    /// Entries live in `dir` (created on the first Store). An empty path turns the cache off:
    /// nothing reads, nothing is stored.
    explicit ArtCache(std::filesystem::path dir);
    /// Waits for the background writes.
    ~ArtCache();
    ArtCache(const ArtCache&) = delete;
    ArtCache& operator=(const ArtCache&) = delete;

    /// The payload stored under `name` with `key`, or nothing when there is none, it was made
    /// from something else (another key) or the file is damaged (logged).
    std::optional<std::vector<std::uint8_t>> Read(std::string_view name, std::uint64_t key) const;
    /// The size of the payload Read would give (nothing when it would give nothing), found out
    /// without holding the payload: it is read and checked through a small buffer.
    std::optional<std::uint64_t> PayloadSize(std::string_view name, std::uint64_t key) const;
    /// A payload read in place: the entry's file mapped into memory, read-only, with nothing
    /// copied or zero-filled (for payloads of many MiB); a page of it comes into memory only
    /// when it is read. `owner` keeps `payload` readable; dropping the last copy unmaps it.
    struct Mapped {
        std::shared_ptr<const void> owner;
        std::span<const std::uint8_t> payload;
        /// Lets the pages wholly inside [offset, offset + size) of the payload go from this
        /// process's memory; reading them again brings them back from the file.
        void Drop(std::size_t offset, std::size_t size) const;
    };
    /// As Read, checked the same way (key, size, hash: the file is read through a small buffer
    /// for it, not through the mapping), without the copy. The store replaces
    /// entries by renaming a new file over the old one, so a mapped entry never changes under
    /// its reader (only a file cut short in place by something else while mapped would fault).
    std::optional<Mapped> Map(std::string_view name, std::uint64_t key) const;
    /// Stores `payload` under `name` and `key`, replacing what was there. False (logged) when it
    /// cannot be written; the game goes on without it.
    bool Store(std::string_view name, std::uint64_t key, const std::vector<std::uint8_t>& payload) const;
    /// As Store, with the payload the concatenation of `pieces` (the file is the same).
    bool Store(std::string_view name, std::uint64_t key, std::span<const std::span<const std::uint8_t>> pieces) const;
    /// As Store, on a thread of its own. Main thread only.
    void StoreInBackground(std::string name, std::uint64_t key, std::vector<std::uint8_t> payload);
    /// As StoreInBackground, with the payload in shared pieces written one after another: a
    /// large payload is neither copied by the main thread nor joined into one buffer (which
    /// would hold it twice while it is written).
    void StoreInBackground(std::string name, std::uint64_t key, PayloadPieces pieces);
    /// An entry of `size` payload bytes (at most kMaxPayload) to be written in place under
    /// `name` and `key`; null (logged) when the file cannot be made, and with the cache off.
    std::shared_ptr<StagedEntry> Stage(std::string_view name, std::uint64_t key, std::uint64_t size) const;
    /// Makes a staged entry the entry: hashes its payload (read back through a small buffer,
    /// so nothing of it comes into memory), completes the header and renames the file over
    /// the entry. False (logged, nothing replaced) when any of it or any Write failed. The
    /// mapping stays readable for whoever holds the entry.
    bool Commit(StagedEntry& entry) const;
    /// As Commit, on a thread of its own. Main thread only.
    void CommitInBackground(std::shared_ptr<StagedEntry> entry);

    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path File(std::string_view name) const;
    std::filesystem::path dir_;
    std::vector<std::thread> writers_;
};

}  // namespace engine
