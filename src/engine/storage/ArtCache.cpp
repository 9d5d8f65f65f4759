#include "engine/storage/ArtCache.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <system_error>

#include <fcntl.h>      // open
#include <signal.h>     // kill(pid, 0): whether a leftover's writer still runs
#include <sys/mman.h>   // mmap: a large entry is read without a copy
#include <sys/stat.h>
#include <unistd.h>     // getpid

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'W', 'G', 'B', 'A', 'K', 'E', '0', '1'};
constexpr std::size_t kHeader = 8 + 3 * 8;

std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

void PutU64(std::uint8_t* out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out[i] = std::uint8_t(v >> (8 * i));
}

std::uint64_t GetU64(const std::uint8_t* in) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(in[i]) << (8 * i);
    return v;
}

}  // namespace

// Four independent lanes of multiply-rotate over 8-byte words, folded at the end: several
// gigabytes a second, so checking a 16 MiB atlas costs a few milliseconds.
constexpr std::uint64_t kLane1 = 0x9e3779b97f4a7c15ull, kLane2 = 0xc2b2ae3d27d4eb4full;

ByteHasher::ByteHasher(std::uint64_t seed) : lane_{seed ^ kLane1, seed ^ kLane2, seed + kLane1, seed - kLane2} {}

void ByteHasher::Block(const std::uint8_t* block) {
    for (int l = 0; l < 4; ++l) {
        std::uint64_t w;
        std::memcpy(&w, block + 8 * l, 8);
        const std::uint64_t x = lane_[l] ^ (w * kLane2);
        lane_[l] = (x << 31 | x >> 33) * kLane1;
    }
}

ByteHasher& ByteHasher::Add(const void* data, std::size_t size) {
    // An empty payload may come as a null pointer, which memcpy must never be handed.
    if (size == 0) return *this;
    const auto* p = static_cast<const std::uint8_t*>(data);
    size_ += size;
    if (pendingSize_ > 0) {
        const std::size_t take = std::min(size, sizeof pending_ - pendingSize_);
        std::memcpy(pending_ + pendingSize_, p, take);
        pendingSize_ += take;
        p += take;
        size -= take;
        if (pendingSize_ < sizeof pending_) return *this;
        Block(pending_);
        pendingSize_ = 0;
    }
    for (; size >= sizeof pending_; p += sizeof pending_, size -= sizeof pending_) Block(p);
    std::memcpy(pending_, p, size);
    pendingSize_ = size;
    return *this;
}

std::uint64_t ByteHasher::Value() const {
    std::uint64_t h = Mix(lane_[0]) ^ Mix(lane_[1] + kLane1) ^ Mix(lane_[2] + kLane2) ^ Mix(lane_[3] ^ kLane1);
    for (std::size_t i = 0; i < pendingSize_; ++i) h = (h ^ pending_[i]) * 0x100000001b3ull;
    return Mix(h ^ size_);
}

std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t seed) {
    return ByteHasher(seed).Add(data, size).Value();
}

ArtCache::ArtCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

ArtCache::~ArtCache() {
    for (std::thread& t : writers_) t.join();
}

std::filesystem::path ArtCache::File(std::string_view name) const { return dir_ / (std::string(name) + ".bake"); }

namespace {

/// What a file's header says: the payload's size and hash when it holds a whole entry made with
/// `key`; nothing (logged when the file is not a bake file or its size is wrong) otherwise.
std::optional<std::pair<std::uint64_t, std::uint64_t>> CheckHeader(const std::uint8_t* header, std::uint64_t key,
                                                                   std::uint64_t fileSize, const std::filesystem::path& path) {
    if (fileSize < kHeader || std::memcmp(header, kMagic, 8) != 0) {
        Log::Warn(fmt::format("Art cache: {} is not a bake file; baking again", path.string()));
        return std::nullopt;
    }
    if (GetU64(header + 8) != key) return std::nullopt;   // made from other art: stale
    const std::uint64_t size = GetU64(header + 16), hash = GetU64(header + 24);
    if (size > ArtCache::kMaxPayload || fileSize != kHeader + size) {
        Log::Warn(fmt::format("Art cache: {} has the wrong size; baking again", path.string()));
        return std::nullopt;
    }
    return std::pair{size, hash};
}

/// The temporary name beside `file`, unique per process and thread: two launches (or tests)
/// may write the same entry at once.
std::filesystem::path TemporaryBeside(const std::filesystem::path& file) {
    std::filesystem::path temporary = file;
    temporary += fmt::format(".{}-{:x}.tmp", ::getpid(), std::hash<std::thread::id>()(std::this_thread::get_id()));
    return temporary;
}

/// Removes the temporaries beside `file` that a launch ended before finishing (killed while it
/// painted, or lost power): their process is gone, so no one will commit or remove them, and an
/// atlas's is some 17 MiB. A temporary whose process still runs (another launch, or a test in
/// this one) is left alone; one whose number has since been reused waits for a later launch.
void RemoveLeftovers(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + ".";
    std::error_code ec;
    std::filesystem::directory_iterator it(file.parent_path(), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        const std::string pidText = name.substr(prefix.size(), name.find('-', prefix.size()) - prefix.size());
        if (pidText.empty() || pidText.size() > 9 || pidText.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = pid_t(std::stol(pidText));
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        std::filesystem::remove(it->path(), removeError);
    }
}

void DamagedWarning(const std::filesystem::path& path) {
    Log::Warn(fmt::format("Art cache: {} is damaged; baking again", path.string()));
}

/// The header of an entry made with `key` whose payload has `size` bytes hashing to `hash`.
void PutHeader(std::uint8_t* header, std::uint64_t key, std::uint64_t size, std::uint64_t hash) {
    std::memcpy(header, kMagic, 8);
    PutU64(header + 8, key);
    PutU64(header + 16, size);
    PutU64(header + 24, hash);
}

/// The hash of the `size` payload bytes of the entry file `fd`, read through a small buffer so
/// that nothing the size of the payload is held; nothing when the file ends early or fails.
std::optional<std::uint64_t> HashPayload(int fd, std::uint64_t size) {
    ByteHasher hasher;
    std::vector<std::uint8_t> buffer(std::size_t(std::min<std::uint64_t>(size, 256 * 1024)));
    for (std::uint64_t at = 0; at < size;) {
        const std::size_t chunk = std::size_t(std::min<std::uint64_t>(size - at, buffer.size()));
        const ssize_t got = ::pread(fd, buffer.data(), chunk, off_t(kHeader + at));
        if (got <= 0) return std::nullopt;
        hasher.Add(buffer.data(), std::size_t(got));
        at += std::uint64_t(got);
    }
    return hasher.Value();
}

/// Lets the whole pages between `from` and `to` go from this process's memory; a mapped file's
/// pages are read from it again when touched.
void DropPages(const std::uint8_t* from, const std::uint8_t* to) {
    const auto page = std::uintptr_t(::getpagesize());
    const std::uintptr_t begin = (std::uintptr_t(from) + page - 1) / page * page, end = std::uintptr_t(to) / page * page;
    if (begin < end) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

/// Opens the entry's file for reading its payload: `in` is left at the payload, and the
/// header's size and hash come back (nothing, logged as CheckHeader does, when it has none).
std::optional<std::pair<std::uint64_t, std::uint64_t>> OpenEntry(const std::filesystem::path& path, std::uint64_t key,
                                                                 std::ifstream& in) {
    in.open(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::uint8_t header[kHeader] = {};
    std::error_code ec;
    const std::uint64_t fileSize = std::filesystem::file_size(path, ec);
    if (ec || !in.read(reinterpret_cast<char*>(header), kHeader)) {
        Log::Warn(fmt::format("Art cache: {} is not a bake file; baking again", path.string()));
        return std::nullopt;
    }
    return CheckHeader(header, key, fileSize, path);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ArtCache::Read(std::string_view name, std::uint64_t key) const {
    if (dir_.empty()) return std::nullopt;
    const std::filesystem::path path = File(name);
    std::ifstream in;
    const auto entry = OpenEntry(path, key, in);
    if (!entry) return std::nullopt;
    std::vector<std::uint8_t> payload(entry->first);
    if (!in.read(reinterpret_cast<char*>(payload.data()), std::streamsize(entry->first)) ||
        HashBytes(payload.data(), payload.size()) != entry->second) {
        DamagedWarning(path);
        return std::nullopt;
    }
    return payload;
}

std::optional<std::uint64_t> ArtCache::PayloadSize(std::string_view name, std::uint64_t key) const {
    if (dir_.empty()) return std::nullopt;
    const std::filesystem::path path = File(name);
    std::ifstream in;
    const auto entry = OpenEntry(path, key, in);
    if (!entry) return std::nullopt;
    // Hashed as it is read, through a small buffer: nothing the size of the payload is held.
    ByteHasher hasher;
    std::vector<char> buffer(std::size_t(std::min<std::uint64_t>(entry->first, 64 * 1024)));
    for (std::uint64_t left = entry->first; left > 0;) {
        const std::size_t chunk = std::size_t(std::min<std::uint64_t>(left, buffer.size()));
        if (!in.read(buffer.data(), std::streamsize(chunk))) break;
        hasher.Add(buffer.data(), chunk);
        left -= chunk;
    }
    if (!in || hasher.Value() != entry->second) {
        DamagedWarning(path);
        return std::nullopt;
    }
    return entry->first;
}

void ArtCache::Mapped::Drop(std::size_t offset, std::size_t size) const {
    DropPages(payload.data() + std::min(offset, payload.size()), payload.data() + std::min(offset + size, payload.size()));
}

std::optional<ArtCache::Mapped> ArtCache::Map(std::string_view name, std::uint64_t key) const {
    if (dir_.empty()) return std::nullopt;
    const std::filesystem::path path = File(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    void* base = MAP_FAILED;
    std::size_t length = 0;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        length = std::size_t(st.st_size);
        // Not populated: a page comes into this process's memory only when the reader touches
        // it (the check below reads the file through a small buffer instead), so the parts of
        // a large entry nobody looks at stay out of it.
        base = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
        // Only the pages touched, not their neighbours too (readers take a part of a large
        // entry: a few columns of each row of an image).
        if (base != MAP_FAILED) ::madvise(base, length, MADV_RANDOM);
    }
    if (base == MAP_FAILED) {
        ::close(fd);
        if (length > 0) Log::Warn(fmt::format("Art cache: cannot map {}; baking again", path.string()));
        else Log::Warn(fmt::format("Art cache: {} is not a bake file; baking again", path.string()));
        return std::nullopt;
    }
    std::shared_ptr<const void> owner(base, [length](const void* p) { ::munmap(const_cast<void*>(p), length); });
    const auto* bytes = static_cast<const std::uint8_t*>(base);
    std::uint8_t header[kHeader] = {};
    const bool headerRead = length >= kHeader && ::pread(fd, header, kHeader, 0) == ssize_t(kHeader);
    const auto entry = CheckHeader(headerRead ? header : bytes, key, length, path);
    if (!entry) {
        ::close(fd);
        return std::nullopt;
    }
    // The same file the mapping shows (an entry is replaced by a rename, never rewritten).
    const std::optional<std::uint64_t> hash = HashPayload(fd, entry->first);
    ::close(fd);
    if (hash != entry->second) {
        DamagedWarning(path);
        return std::nullopt;
    }
    const std::span<const std::uint8_t> payload(bytes + kHeader, std::size_t(entry->first));
    return Mapped{std::move(owner), payload};
}

bool ArtCache::Store(std::string_view name, std::uint64_t key, const std::vector<std::uint8_t>& payload) const {
    const std::span<const std::uint8_t> whole(payload);
    return Store(name, key, std::span<const std::span<const std::uint8_t>>(&whole, 1));
}

bool ArtCache::Store(std::string_view name, std::uint64_t key, std::span<const std::span<const std::uint8_t>> pieces) const {
    std::uint64_t size = 0;
    ByteHasher hash;
    for (const auto& piece : pieces) {
        size += piece.size();
        hash.Add(piece.data(), piece.size());
    }
    if (dir_.empty() || size > kMaxPayload) return false;
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    std::uint8_t header[kHeader];
    PutHeader(header, key, size, hash.Value());
    // Written beside the entry and renamed over it, so a reader sees the old entry or the new
    // one; the payload goes straight from the caller's buffers (no copy of a large atlas).
    const std::filesystem::path file = File(name);
    RemoveLeftovers(file);
    const std::filesystem::path temporary = TemporaryBeside(file);
    bool ok = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header), kHeader);
        for (const auto& piece : pieces) out.write(reinterpret_cast<const char*>(piece.data()), std::streamsize(piece.size()));
        out.close();
        ok = !out.fail();
    }
    if (ok) std::filesystem::rename(temporary, file, ec);
    if (!ok || ec) {
        std::filesystem::remove(temporary, ec);
        Log::Warn(fmt::format("Art cache: cannot write {}", file.string()));
        return false;
    }
    return true;
}

StagedEntry::~StagedEntry() {
    if (map_) ::munmap(map_, mapLength_);
    if (fd_ >= 0) ::close(fd_);
    std::error_code ec;
    if (!committed_) std::filesystem::remove(temporary_, ec);
}

bool StagedEntry::Write(std::size_t offset, const void* data, std::size_t size) {
    assert(offset <= payload_.size() && size <= payload_.size() - offset && "a staged write past the payload");
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0 && !failed_) {
        const ssize_t put = ::pwrite(fd_, bytes, size, off_t(kHeader + offset));
        if (put <= 0) failed_ = true;
        else bytes += put, offset += std::size_t(put), size -= std::size_t(put);
    }
    return !failed_;
}

void StagedEntry::Drop(std::size_t offset, std::size_t size) const {
    DropPages(payload_.data() + offset, payload_.data() + offset + size);
}

std::shared_ptr<StagedEntry> ArtCache::Stage(std::string_view name, std::uint64_t key, std::uint64_t size) const {
    if (dir_.empty() || size > kMaxPayload) return nullptr;
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    std::shared_ptr<StagedEntry> entry(new StagedEntry);
    entry->file_ = File(name);
    RemoveLeftovers(entry->file_);
    entry->temporary_ = TemporaryBeside(entry->file_);
    entry->key_ = key;
    entry->fd_ = ::open(entry->temporary_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    entry->mapLength_ = std::size_t(kHeader + size);
    if (entry->fd_ < 0 || ::ftruncate(entry->fd_, off_t(entry->mapLength_)) != 0) {
        Log::Warn(fmt::format("Art cache: cannot write {}", entry->file_.string()));
        return nullptr;
    }
    void* base = ::mmap(nullptr, entry->mapLength_, PROT_READ | PROT_WRITE, MAP_SHARED, entry->fd_, 0);
    if (base == MAP_FAILED) {
        Log::Warn(fmt::format("Art cache: cannot map {}", entry->temporary_.string()));
        return nullptr;
    }
    entry->map_ = static_cast<std::uint8_t*>(base);
    entry->payload_ = {entry->map_ + kHeader, std::size_t(size)};
    return entry;
}

bool ArtCache::Commit(StagedEntry& entry) const {
    assert(!entry.committed_ && "an entry is committed once");
    const std::optional<std::uint64_t> hash = entry.failed_ ? std::nullopt : HashPayload(entry.fd_, entry.payload_.size());
    if (!hash) entry.failed_ = true;
    std::uint8_t header[kHeader];
    PutHeader(header, entry.key_, entry.payload_.size(), hash.value_or(0));
    std::error_code ec;
    if (!entry.failed_ && ::pwrite(entry.fd_, header, kHeader, 0) == ssize_t(kHeader))
        std::filesystem::rename(entry.temporary_, entry.file_, ec);
    else
        entry.failed_ = true;
    if (entry.failed_ || ec) {
        Log::Warn(fmt::format("Art cache: cannot write {}", entry.file_.string()));
        return false;
    }
    entry.committed_ = true;
    return true;
}

void ArtCache::CommitInBackground(std::shared_ptr<StagedEntry> entry) {
    if (!entry) return;
    writers_.emplace_back([this, entry = std::move(entry)] { Commit(*entry); });
}

void ArtCache::StoreInBackground(std::string name, std::uint64_t key, std::vector<std::uint8_t> payload) {
    if (dir_.empty()) return;
    writers_.emplace_back([this, name = std::move(name), key, payload = std::move(payload)] { Store(name, key, payload); });
}

void ArtCache::StoreInBackground(std::string name, std::uint64_t key, PayloadPieces pieces) {
    if (dir_.empty()) return;
    writers_.emplace_back([this, name = std::move(name), key, pieces = std::move(pieces)] {
        std::vector<std::span<const std::uint8_t>> spans;
        for (const auto& piece : pieces)
            if (piece) spans.emplace_back(*piece);
        Store(name, key, spans);
    });
}

}  // namespace engine
