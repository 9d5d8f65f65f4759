#pragma once
// The preferences store: the game's persistent key-value state (coins, best scores, settings,
// the pending-payment record, ...). One SQLite file holds every entry; the whole store is kept in
// memory as well, so reads never touch the file.
//
// Types: 32-bit signed integers, 32-bit floats and UTF-8 texts. Keys and texts are arbitrary bytes
// (quotes, NULs and any UTF-8 included). A key holds exactly one type at a time; writing another
// type replaces the entry. Reading a key with a getter of another type gives the caller's default,
// exactly as if the key were absent.
//
// Durability: every setter, `DeleteKey` and `DeleteAll` has committed its change to the file before
// it returns (one SQLite transaction each, write-ahead log, synchronous=NORMAL). A crash or kill of
// the process at any moment therefore loses nothing a setter returned from. A power loss or an
// operating-system crash may lose the most recent writes (never corrupt the file); `Save()` closes
// that gap for everything written so far by checkpointing the log with fsync.
//
// A damaged file (not a database, corrupt, not this store's schema, a directory in its place) is
// never fatal: it is renamed to "<file>.damaged-<UTC time>" (its -wal and -shm companions
// alongside), an Error line names both paths, and a fresh empty store starts in the original place.
// If even that fails (the damaged file cannot be moved), the Error line says so and the store keeps
// working in memory only for the run. An empty database (a first start killed before its schema
// was written) is simply a fresh store.
//
// A file that cannot be written right now (read-only, a full disk, an I/O error, no write access
// to its folder, held by another process) is not damage and is left alone: its values are loaded
// when they can be read, an Error line says so, and every change is kept in memory and pending.
// Each later write, `Save` and `Close` tries again and writes every pending change with it, so
// nothing set during the trouble is lost once the file can be written. `TakeCannotSaveNotice`
// tells the app once per such episode, to tell the player.
//
// Before `Open` (and after `Close`) the store is in memory only: values can be set and read, but
// nothing is written anywhere. Other modules' tests rely on that.
//
// Threads: every member may be called from any thread (the SDK's listener threads write the
// pending-payment record and the reward amount). One internal mutex serialises them; it is one of
// the two locks in the program (the other belongs to the unique id generator). It is held only
// around the in-memory map, SQLite and the log, never while running callers' code.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// One stored value: an integer, a float or a text.
using PrefValue = std::variant<std::int32_t, float, std::string>;

/// A key with its typed value, as listed by `Prefs::Entries()`.
struct PrefEntry {
    std::string key;
    PrefValue value;
};

class Prefs {
public:
    Prefs() = delete;

    /// Opens (or creates) the store file at `path` (the game uses
    /// Files::PersistentDataPath() / "prefs.db") and loads every entry into memory, replacing
    /// what the in-memory store held. A damaged file is moved aside as described above. Opening
    /// while another file is open closes that one first. Returns true when the store is backed by
    /// the file; false when it could only start in memory (the reason is logged): for a file that
    /// cannot be written right now, later writes keep trying it.
    static bool Open(const std::filesystem::path& path);
    /// Writes what is pending, checkpoints and closes the file. The store becomes an empty
    /// in-memory store.
    static void Close();
    /// True while a file backs the store.
    static bool IsOpen();
    /// The file backing the store; empty while in memory only.
    static std::filesystem::path path();

    /// The integer under `key`, or `defaultValue` when the key is absent or holds another type.
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    /// The float under `key`, or `defaultValue` when the key is absent or holds another type.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    /// The text under `key`, or `defaultValue` when the key is absent or holds another type.
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    /// Store a value under `key`, replacing any value of any type. The change is committed to the
    /// file before the call returns. Returns false when the file write failed: the value is kept
    /// in memory and pending, and is written with the next write, `Save` or `Close` that works.
    static bool SetInt(std::string_view key, std::int32_t value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);

    /// True when `key` holds a value of any type.
    static bool HasKey(std::string_view key);
    /// Removes `key` (nothing happens when it is absent). Committed before returning; false when
    /// the file write failed.
    static bool DeleteKey(std::string_view key);
    /// Removes every key. Committed before returning; false when the file write failed.
    static bool DeleteAll();

    /// Writes what is still pending after a failure; writes are otherwise already committed when
    /// their setter returns. Then checkpoints the write-ahead log into the main file with fsync,
    /// so that everything so far survives a power loss. Cheap enough for an application pause or quit; not needed after each write.
    static void Save();

    /// True once after the store began failing to write (at Open or at a write), until the next
    /// failure after a write has worked again. For the app's "progress cannot be saved" notice.
    static bool TakeCannotSaveNotice();

    /// Every entry, sorted by key (bytewise). For the automation state line and diagnostics.
    static std::vector<PrefEntry> Entries();
};

}  // namespace engine
