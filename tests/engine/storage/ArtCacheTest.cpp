// Baked art between launches: read back only when whole, made from the same art, and intact.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>

#include <sys/wait.h>   // waitpid: a process that is surely gone
#include <unistd.h>     // fork, getpid

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/storage/ArtCache.h"

namespace {

using engine::ArtCache;

/// What Map gives, as bytes (nothing when it gives nothing).
std::optional<std::vector<std::uint8_t>> Mapped(const ArtCache& cache, std::string_view name, std::uint64_t key) {
    // The bytes are copied while `mapped` is still in scope, as its payload is a view into the
    // mapping and not a container of its own.
    auto mapped = cache.Map(name, key);
    if (!mapped) return std::nullopt;
    return std::vector<std::uint8_t>(mapped->payload.begin(), mapped->payload.end());
}

std::vector<std::uint8_t> Payload() {
    // 100003 is 3125 blocks of 32 bytes and 3 more, so hashing it also takes the path for an
    // incomplete last block. The bytes begin 7, 138, 13 and neighbours always differ, which makes
    // a shifted copy visible.
    std::vector<std::uint8_t> p(100003);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = std::uint8_t(i * 131 + 7);
    return p;
}

TEST(ArtCache, StoredArtReadsBackOnlyUnderItsKey) {
    engine::test::TempDir dir;
    const std::vector<std::uint8_t> payload = Payload();
    {
        // The inner scope matters: its end destroys the cache, which waits for the background
        // store. The second cache then has only the files to go by.
        ArtCache cache(dir / "art");
        EXPECT_FALSE(cache.Read("atlas", 1).has_value()) << "nothing stored yet";
        ASSERT_TRUE(cache.Store("atlas", 1, payload));
        cache.StoreInBackground("face-3", 2, {1, 2, 3});
    }   // waits for the background write
    ArtCache cache(dir / "art");
    EXPECT_EQ(cache.Read("atlas", 1), payload);
    EXPECT_EQ(cache.PayloadSize("atlas", 1), payload.size());
    EXPECT_FALSE(cache.Read("atlas", 2).has_value()) << "made from other art: stale";
    EXPECT_FALSE(cache.PayloadSize("atlas", 2).has_value());
    EXPECT_FALSE(cache.PayloadSize("none", 1).has_value());
    // Mapped in place, the same bytes under the same rules; the mapping outlives a new store.
    auto mapped = cache.Map("atlas", 1);
    ASSERT_TRUE(mapped.has_value());
    EXPECT_TRUE(std::equal(mapped->payload.begin(), mapped->payload.end(), payload.begin(), payload.end()));
    EXPECT_FALSE(cache.Map("atlas", 2).has_value()) << "stale";
    EXPECT_FALSE(cache.Map("knife", 1).has_value()) << "absent";
    EXPECT_EQ(cache.Read("face-3", 2), (std::vector<std::uint8_t>{1, 2, 3}));
    // Storing again replaces it.
    ASSERT_TRUE(cache.Store("atlas", 2, {9}));
    EXPECT_EQ(cache.Read("atlas", 2), std::vector<std::uint8_t>{9});
    EXPECT_EQ(Mapped(cache, "atlas", 2), std::vector<std::uint8_t>{9});
    // The first mapping still shows the old payload after the new store. Writing into the mapped
    // file in place would break this, so a store has to put a new file in the old one's stead.
    EXPECT_TRUE(std::equal(mapped->payload.begin(), mapped->payload.end(), payload.begin(), payload.end()));
    // Off: no directory, nothing read or stored.
    ArtCache off({});
    EXPECT_FALSE(off.Store("atlas", 1, payload));
    EXPECT_FALSE(off.Read("atlas", 1).has_value());
    EXPECT_FALSE(off.Map("atlas", 1).has_value());
}

TEST(ArtCache, DamagedFilesAreNeverTrusted) {
    engine::test::TempDir dir;
    ArtCache cache(dir.path());
    const std::vector<std::uint8_t> payload = Payload();
    const std::filesystem::path file = dir / "atlas.bake";
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        void (*damage)(std::vector<char>&);
        const char* logged;
    };
    // The offsets follow the header: the mark at byte 0, the size at 16 and the hash at 24. The
    // middle of the file is far beyond them, in the payload. A wrong length is told from wrong
    // contents by the message each case expects.
    const Case cases[] = {
        {"truncated", [](std::vector<char>& b) { if (!b.empty()) b.pop_back(); }, "wrong size"},
        {"grown", [](std::vector<char>& b) { b.push_back(0); }, "wrong size"},
        {"a payload byte flipped", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x10; }, "damaged"},
        {"the stored hash changed", [](std::vector<char>& b) { b[24] ^= 1; }, "damaged"},
        {"the size field changed", [](std::vector<char>& b) { b[16] ^= 4; }, "wrong size"},
        {"not a bake file", [](std::vector<char>& b) { b[0] = 'X'; }, "not a bake file"},
        {"only half a header", [](std::vector<char>& b) { b.resize(12); }, "not a bake file"},
        {"empty", [](std::vector<char>& b) { b.clear(); }, "not a bake file"},
    };
    for (const Case& c : cases) {
        // Stored anew for each case, so that one damage does not add to the last.
        ASSERT_TRUE(cache.Store("atlas", 5, payload));
        std::vector<char> bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        c.damage(bytes);
        // The temporary stream closes at the end of this statement, so the damaged bytes are in
        // the file before the cache opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        engine::LogCapture log;
        EXPECT_FALSE(cache.Read("atlas", 5).has_value()) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
        EXPECT_FALSE(cache.PayloadSize("atlas", 5).has_value()) << c.what << ": checked without reading it in";
        // A second capture, so that the message from Read cannot satisfy the check on Map. Map
        // must find the fault itself, which also means Read leaves the damaged file in place.
        engine::LogCapture mapLog;
        EXPECT_FALSE(cache.Map("atlas", 5).has_value()) << c.what << " (mapped)";
        EXPECT_TRUE(mapLog.Contains(c.logged)) << c.what << " (mapped)";
    }
}

TEST(ArtCache, HashSeesEveryByteAndItsPlace) {
    const std::vector<std::uint8_t> payload = Payload();
    const std::uint64_t h = engine::HashBytes(payload.data(), payload.size());
    EXPECT_EQ(h, engine::HashBytes(payload.data(), payload.size())) << "the same bytes, the same hash";
    EXPECT_NE(h, engine::HashBytes(payload.data(), payload.size(), 1)) << "the seed counts";
    EXPECT_NE(h, engine::HashBytes(payload.data(), payload.size() - 1));
    // The first byte, the last of the first 32-byte block, the first of the second, and the last
    // of the payload, which falls in the incomplete block at the end.
    for (const std::size_t at : {std::size_t(0), std::size_t(31), std::size_t(32), payload.size() - 1}) {
        std::vector<std::uint8_t> changed = payload;
        changed[at] ^= 1;
        EXPECT_NE(h, engine::HashBytes(changed.data(), changed.size())) << at;
    }
}

TEST(ArtCache, PayloadInPiecesIsStoredAsTheWhole) {
    engine::test::TempDir dir;
    const std::vector<std::uint8_t> payload = Payload();
    const auto fileBytes = [&] {
        std::ifstream in(dir / "atlas.bake", std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    ArtCache cache(dir.path());
    ASSERT_TRUE(cache.Store("atlas", 7, payload));
    const std::vector<char> whole = fileBytes();
    // Cuts inside, at and just past the hash's 32-byte blocks, and empty pieces at either end.
    const std::span<const std::uint8_t> all(payload);
    for (const std::size_t cut : {std::size_t(0), std::size_t(1), std::size_t(31), std::size_t(32), std::size_t(33),
                                  std::size_t(100), payload.size() - 1, payload.size()}) {
        // The pieces are the first `cut` bytes, up to 45 more, and the rest. A cut at 31 gives 31,
        // 45 and 99927 bytes, so the first block spans two pieces. The min calls keep both
        // subspans in range near the end, where pieces become empty.
        const std::span<const std::uint8_t> pieces[] = {all.first(cut), all.subspan(cut, std::min<std::size_t>(45, payload.size() - cut)),
                                                        all.subspan(std::min(cut + 45, payload.size()))};
        engine::ByteHasher hasher;
        hasher.Add(nullptr, 0);   // an empty payload's null data, as an empty vector hands it
        for (const auto& piece : pieces) hasher.Add(piece.data(), piece.size());
        // The hasher must carry an unfinished block from one Add to the next. Hashing each piece
        // by itself would make the result depend on the cuts.
        EXPECT_EQ(hasher.Value(), engine::HashBytes(payload.data(), payload.size())) << "cut at " << cut;
        ASSERT_TRUE(cache.Store("atlas", 7, pieces)) << cut;
        EXPECT_EQ(fileBytes(), whole) << "cut at " << cut;
    }
    {
        ArtCache writer(dir / "art");
        // The pieces are handed over as shared pointers, so the background write can keep them
        // alive after this statement's temporaries are gone.
        writer.StoreInBackground("atlas", 3, engine::PayloadPieces{
            std::make_shared<const std::vector<std::uint8_t>>(payload.begin(), payload.begin() + 10),
            std::make_shared<const std::vector<std::uint8_t>>(payload.begin() + 10, payload.end())});
    }   // waits for the background write
    EXPECT_EQ(ArtCache(dir / "art").Read("atlas", 3), payload);
}

}  // namespace

TEST(ArtCache, AStagedEntryIsNoEntryUntilCommittedAndThenTheSameAsAStoredOne) {
    engine::test::TempDir dir;
    const std::vector<std::uint8_t> payload = Payload();
    const auto files = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
        return names;
    };
    ArtCache cache(dir.path());
    // The same name under another key. It lets the test see that staging leaves the current entry
    // readable until the commit replaces it.
    ASSERT_TRUE(cache.Store("atlas", 3, std::vector<std::uint8_t>{1, 2}));   // an older entry it will replace
    {
        std::shared_ptr<engine::StagedEntry> staged = cache.Stage("atlas", 4, payload.size());
        ASSERT_NE(staged, nullptr);
        ASSERT_EQ(staged->payload().size(), payload.size());
        EXPECT_TRUE(std::all_of(staged->payload().begin(), staged->payload().end(), [](std::uint8_t b) { return b == 0; }));
        // Half through the mapping, half past it; what the mapping shows agrees either way,
        // and a dropped range keeps its bytes.
        const std::size_t half = payload.size() / 2;
        std::copy_n(payload.begin(), half, staged->payload().begin());
        staged->Drop(0, half);
        // The second half goes straight to the file at its offset, here 50001, and not through the
        // mapping. The comparison after it shows that the mapping sees those bytes, and the
        // dropped half as well.
        ASSERT_TRUE(staged->Write(half, payload.data() + half, payload.size() - half));
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), staged->payload().begin(), staged->payload().end()));
        EXPECT_FALSE(cache.Read("atlas", 4).has_value()) << "not an entry before its commit";
        EXPECT_EQ(cache.Read("atlas", 3), (std::vector<std::uint8_t>{1, 2})) << "the old one still there";
        ASSERT_TRUE(cache.Commit(*staged));
        EXPECT_EQ(cache.Read("atlas", 4), payload);
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), staged->payload().begin(), staged->payload().end()))
            << "still readable by its holder";
    }
    // Checked after the scope has let go of the staged entry, so neither the commit nor its
    // release may leave a temporary behind.
    EXPECT_EQ(files(), std::vector<std::string>{"atlas.bake"}) << "nothing left beside it";
    const std::vector<char> committed = [&] {
        std::ifstream in(dir / "atlas.bake", std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_TRUE(cache.Store("atlas", 4, payload));
    const std::vector<char> stored = [&] {
        std::ifstream in(dir / "atlas.bake", std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }();
    // Equal files mean that the commit filled in the same header as Store, so a reader cannot tell
    // which way an entry was made.
    EXPECT_EQ(committed, stored) << "the same file as a Store of the same payload";
    // Given up before its commit (a launch that quits while painting): nothing replaced, no file left.
    {
        auto abandoned = cache.Stage("atlas", 5, 64);
        ASSERT_NE(abandoned, nullptr);
        // Written but never committed, and given up at the end of the scope. The reads after it
        // must still find the entry under key 4 and none under key 5.
        abandoned->Write(0, payload.data(), 64);
        std::shared_ptr<engine::StagedEntry> inBackground = cache.Stage("face-1", 6, 16);
        cache.CommitInBackground(inBackground);
    }
    EXPECT_EQ(cache.Read("atlas", 4), payload);
    EXPECT_FALSE(cache.Read("atlas", 5).has_value());
    EXPECT_FALSE(ArtCache({}).Stage("atlas", 1, 8)) << "off";
}

TEST(ArtCache, WritingAnEntryRemovesTheTemporariesOfLaunchesThatEndedMidWrite) {
    engine::test::TempDir dir;
    const pid_t gone = ::fork();
    // The child leaves through _exit, which runs no exit handlers and flushes no buffers inherited
    // from the test. The parent then reaps it, since an unreaped child would keep its process id
    // in use.
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const auto touch = [&](const std::string& name) { std::ofstream(dir / name) << "half an atlas"; };
    const std::string deadOne = "atlas.bake." + std::to_string(gone) + "-1f.tmp";
    // The parent's id stands for another launch that is still running. A temporary is judged by
    // the process id in its name, so this one has to stay.
    const std::string live = "atlas.bake." + std::to_string(::getppid()) + "-2f.tmp";
    const std::string other = "face-1.bake." + std::to_string(gone) + "-3f.tmp";
    // Has the right beginning and end but no process id in between, so it cannot be tied to a
    // process that has ended.
    const std::string notOurs = "atlas.bake.notes.tmp";
    for (const auto& name : {deadOne, live, other, notOurs}) touch(name);
    ArtCache cache(dir.path());
    // Staging alone sets off the removal, before anything is committed, and it looks only at
    // temporaries of the entry being written.
    ASSERT_TRUE(cache.Stage("atlas", 1, 16) != nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir / deadOne)) << "its writer is gone";
    EXPECT_TRUE(std::filesystem::exists(dir / live)) << "its writer may still commit it";
    EXPECT_TRUE(std::filesystem::exists(dir / other)) << "another entry's: left to that entry's next write";
    EXPECT_TRUE(std::filesystem::exists(dir / notOurs));
    // Store removes leftovers as well, this time those of "face-1", which staging "atlas" had
    // passed over.
    ASSERT_TRUE(cache.Store("face-1", 2, std::vector<std::uint8_t>{1}));
    EXPECT_FALSE(std::filesystem::exists(dir / other));
}
