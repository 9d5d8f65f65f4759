#include "engine/storage/Prefs.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <unordered_map>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Marks a file as ours, so that a foreign SQLite database in our place is recognised and moved
// aside rather than written into. "WGPR".
constexpr int kApplicationId = 0x57475052;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

// Stored in the kind column. NaN floats are stored as NULL values, because SQLite turns a NaN
// double into NULL anyway; the kind column keeps them floats.
enum Kind : int { kKindInt = 0, kKindFloat = 1, kKindText = 2 };

constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA application_id = 1464291410;"  // kApplicationId
    "PRAGMA user_version = 1;"             // kSchemaVersion
    "COMMIT;";
static_assert(kApplicationId == 1464291410 && kSchemaVersion == 1, "keep kCreateSchema in step");

constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using ValueMap = std::unordered_map<std::string, PrefValue, StringHash, std::equal_to<>>;

// Why an attempt to use the file failed. Busy means another process holds it; ReadOnly that it
// cannot be written right now (a read-only file or folder, a full disk, an I/O error, a file that
// cannot be opened): in both cases the file may well be sound and is left alone. Damaged means
// its content cannot serve as our store (not a database, malformed, foreign).
enum class Failure { None, Busy, ReadOnly, Damaged };

struct Problem {
    Failure failure = Failure::None;
    std::string reason;
};

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Problem ProblemFrom(sqlite3* db, int rc, std::string_view doing) {
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const Failure failure = IsBusy(rc) ? Failure::Busy : IsCorruption(rc) ? Failure::Damaged : Failure::ReadOnly;
    return {failure, fmt::format("{}: {}", doing, message)};
}

// The connection and its prepared statements. Statements are prepared once per connection;
// every value reaches SQLite as a bound parameter.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }

    sqlite3* db() const { return db_; }
    sqlite3_stmt* upsert() const { return upsert_; }
    sqlite3_stmt* remove() const { return remove_; }
    sqlite3_stmt* removeAll() const { return removeAll_; }

    Problem Open(const fs::path& path, bool create) {
        Close();
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
        int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            Problem p = ProblemFrom(db_, rc, "cannot open");
            Close();
            return p;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        return {};
    }

    Problem Prepare() {
        const std::pair<const char*, sqlite3_stmt**> statements[] = {
            {kUpsert, &upsert_}, {kDelete, &remove_}, {kDeleteAll, &removeAll_}};
        for (auto [sql, stmt] : statements) {
            const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK) return ProblemFrom(db_, rc, "cannot prepare statements");
        }
        return {};
    }

    void Close() {
        for (sqlite3_stmt** stmt : {&upsert_, &remove_, &removeAll_}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        if (db_) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
        }
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
};

// Runs statements that carry no outside data (pragmas, schema).
Problem Exec(sqlite3* db, const char* sql, std::string_view doing) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return ProblemFrom(db, rc, doing);
    return {};
}

// Reads the first column of the first row of a statement without parameters as text.
Problem QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
    }
    Problem p = rc == SQLITE_OK ? Problem{} : ProblemFrom(db, rc, fmt::format("cannot run \"{}\"", sql));
    sqlite3_finalize(stmt);
    return p;
}

Problem SetJournal(sqlite3* db) {
    std::string mode;
    if (Problem p = QueryText(db, "PRAGMA journal_mode = WAL", mode); p.failure != Failure::None) return p;
    if (mode != "wal") return {Failure::Damaged, fmt::format("cannot use a write-ahead log (journal mode {})", mode)};
    return Exec(db, "PRAGMA synchronous = NORMAL", "cannot set synchronous mode");
}

// Loads every row, checking that each one is well formed. A malformed row means the file was
// changed by something other than this store: the file is treated as damaged.
Problem LoadAll(sqlite3* db, ValueMap& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return ProblemFrom(db, rc, "cannot read entries");
    Problem problem;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* keyData = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyData ? keyData : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        const int kind = sqlite3_column_int(stmt, 1);
        const int type = sqlite3_column_type(stmt, 2);
        if (kind == kKindInt && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                problem = {Failure::Damaged, fmt::format("integer entry out of range for key \"{}\"", key)};
                break;
            }
            out[std::move(key)] = static_cast<std::int32_t>(v);
        } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
            out[std::move(key)] = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                      : static_cast<float>(sqlite3_column_double(stmt, 2));
        } else if (kind == kKindText && type == SQLITE_TEXT) {
            const char* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            out[std::move(key)] = std::string(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
        } else {
            problem = {Failure::Damaged, fmt::format("malformed entry for key \"{}\"", key)};
            break;
        }
    }
    if (problem.failure == Failure::None && rc != SQLITE_DONE) problem = ProblemFrom(db, rc, "cannot read entries");
    sqlite3_finalize(stmt);
    return problem;
}

Problem OpenExisting(Connection& conn, const fs::path& path, ValueMap& values) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return {Failure::Damaged, "a directory is in its place"};
    if (Problem p = conn.Open(path, false); p.failure != Failure::None) return p;
    sqlite3* db = conn.db();

    std::string applicationId, version, tables;
    if (Problem p = QueryText(db, "PRAGMA application_id", applicationId); p.failure != Failure::None) return p;
    if (Problem p = QueryText(db, "PRAGMA user_version", version); p.failure != Failure::None) return p;
    if (Problem p = QueryText(db, "SELECT count(*) FROM sqlite_master", tables); p.failure != Failure::None) return p;
    if (applicationId == "0" && version == "0" && tables == "0") {
        // A first start killed before its schema transaction committed leaves an empty database
        // (or a 0-byte file): nothing was stored yet, so it simply becomes the fresh store.
        if (sqlite3_db_readonly(db, "main") == 1) return {Failure::ReadOnly, "the file is read-only"};
        if (Problem p = SetJournal(db); p.failure != Failure::None) return p;
        if (Problem p = Exec(db, kCreateSchema, "cannot create the schema"); p.failure != Failure::None) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return p;
        }
        Exec(db, "PRAGMA cell_size_check = ON", "cannot set cell size check");
        return conn.Prepare();
    }
    if (applicationId != std::to_string(kApplicationId) || version != std::to_string(kSchemaVersion)) {
        return {Failure::Damaged, fmt::format("not a preferences store (application id {}, schema version {})",
                                              applicationId, version)};
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        if (Problem p = LoadAll(db, values); p.failure != Failure::None) return p;
        return {Failure::ReadOnly, "the file is read-only"};
    }
    if (Problem p = SetJournal(db); p.failure != Failure::None) return p;
    Exec(db, "PRAGMA cell_size_check = ON", "cannot set cell size check");

    std::string check;
    if (Problem p = QueryText(db, "PRAGMA quick_check", check); p.failure != Failure::None) return p;
    if (check != "ok") return {Failure::Damaged, fmt::format("integrity check failed: {}", check)};

    if (Problem p = LoadAll(db, values); p.failure != Failure::None) return p;
    return conn.Prepare();
}

Problem CreateFresh(Connection& conn, const fs::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (Problem p = conn.Open(path, true); p.failure != Failure::None) return p;
    sqlite3* db = conn.db();
    if (Problem p = SetJournal(db); p.failure != Failure::None) return p;
    if (Problem p = Exec(db, kCreateSchema, "cannot create the schema"); p.failure != Failure::None) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return p;
    }
    Exec(db, "PRAGMA cell_size_check = ON", "cannot set cell size check");
    return conn.Prepare();
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// Renames the damaged file and its SQLite companions to one free "<file>.damaged-<time>" name.
// Returns the new name of the main file, or nullopt with `error` set.
std::optional<fs::path> MoveAside(const fs::path& path, std::string& error) {
    const std::string base = path.string() + ".damaged-" + UtcStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path companion = path.string() + suffix;
        if (fs::exists(fs::symlink_status(companion, ec))) {
            fs::rename(companion, target.string() + suffix, ec);
            if (ec) fs::remove(companion, ec);
        }
    }
    return target;
}

// The outcome of one write: SQLite's result code and, on failure, its message.
struct StepResult {
    int rc = SQLITE_DONE;
    std::string message;
    bool ok() const { return rc == SQLITE_DONE; }
};

StepResult StepAndReset(sqlite3_stmt* stmt) {
    StepResult r;
    r.rc = sqlite3_step(stmt);
    if (r.rc != SQLITE_DONE) {
        r.rc = sqlite3_extended_errcode(sqlite3_db_handle(stmt));
        r.message = sqlite3_errmsg(sqlite3_db_handle(stmt));
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return r;
}

StepResult BindAndStep(sqlite3_stmt* stmt, std::string_view key, const PrefValue* value) {
    sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (value) {
        if (const auto* i = std::get_if<std::int32_t>(value)) {
            sqlite3_bind_int(stmt, 2, kKindInt);
            sqlite3_bind_int(stmt, 3, *i);
        } else if (const auto* f = std::get_if<float>(value)) {
            sqlite3_bind_int(stmt, 2, kKindFloat);
            if (std::isnan(*f)) sqlite3_bind_null(stmt, 3);
            else sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(*value);
            sqlite3_bind_int(stmt, 2, kKindText);
            sqlite3_bind_text64(stmt, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
    }
    return StepAndReset(stmt);
}

// "file:" URI of `path` for sqlite3_open_v2, with the characters a URI gives meaning escaped.
std::string FileUri(const fs::path& path) {
    std::string uri = "file:";
    for (const unsigned char c : fs::absolute(path).string()) {
        if (c == '?' || c == '#' || c == '%' || c < 0x21 || c >= 0x7f) uri += fmt::format("%{:02X}", c);
        else uri += static_cast<char>(c);
    }
    return uri;
}

// What a file that cannot be written still holds: a plain read-only open first, then an
// immutable one, which needs no shared-memory file beside it (for a folder that cannot be
// written). False when neither can read it as our store.
bool LoadReadable(const fs::path& path, ValueMap& out) {
    for (const bool immutable : {false, true}) {
        sqlite3* db = nullptr;
        const std::string name = immutable ? FileUri(path) + "?immutable=1" : path.string();
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (immutable ? SQLITE_OPEN_URI : 0);
        bool loaded = false;
        if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
            ValueMap values;
            std::string id;
            if (QueryText(db, "PRAGMA application_id", id).failure == Failure::None &&
                id == std::to_string(kApplicationId) && LoadAll(db, values).failure == Failure::None) {
                out = std::move(values);
                loaded = true;
            }
        }
        sqlite3_close_v2(db);
        if (loaded) return true;
    }
    return false;
}

// The first commit after an existing file is opened creates its write-ahead log, and SQLite
// syncs the log's header and the folder it is created in: milliseconds under disk load, which
// would fall inside whichever frame first sets a value (a run's first). This commits one
// harmless change (the schema version, rewritten unchanged) through a connection of its own, so
// that the log stands ready before the game writes. It holds no lock of the store's: the game's
// own commits wait for it through the busy timeout, and a failure changes nothing (the next
// commit starts the log itself).
void StartLog(const fs::path& path) {
    Connection conn;
    if (conn.Open(path, false).failure != Failure::None) return;
    Exec(conn.db(), "PRAGMA synchronous = NORMAL", "cannot set synchronous mode");
    Exec(conn.db(), ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str(), "cannot start the log");
}

struct Store {
    std::mutex mutex;
    ValueMap values;
    Connection conn;
    // The store's file; empty while in memory only. Kept while the file cannot be written, so
    // that every later write, Save and Close tries again.
    fs::path path;
    // Keys whose latest change (a value, or a deletion when the key is absent from `values`) is
    // not in the file yet, and a DeleteAll not in the file yet.
    std::set<std::string, std::less<>> pending;
    bool pendingClear = false;
    // The latest attempt to write failed; the player has not been told of this failure yet.
    bool failing = false;
    bool notice = false;
    // Starts the write-ahead log of a file just opened (StartLog), off the caller's thread.
    std::thread logStarter;

    ~Store() { JoinLogStarter(); }
    void JoinLogStarter() {
        if (logStarter.joinable()) logStarter.join();
    }

    bool IsOpenLocked() const { return conn.db() != nullptr; }

    void CloseLocked() {
        conn.Close();
        path.clear();
        pending.clear();
        pendingClear = false;
        failing = false;
        notice = false;
    }

    // A failed write starts an episode: one Error line and one notice for the player, however many
    // writes fail before one works again.
    void NoteFailure(const std::string& message) {
        if (!failing) {
            Log::Error(fmt::format("Prefs: cannot write {} ({}); keeping changes in memory and writing them when "
                                   "it works again",
                                   path.string(), message));
            notice = true;
        }
        failing = true;
    }

    void NoteSuccess() {
        if (failing) Log::Info(fmt::format("Prefs: {} can be written again; every kept change is saved", path.string()));
        failing = false;
    }

    // Replaces the damaged file at `path` by a fresh store. On success the connection is open on
    // it. When the damaged file cannot be moved aside, the store stays in memory for the run.
    bool StartFreshLocked(const std::string& reason) {
        conn.Close();
        const fs::path target = path;
        std::string error;
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec))) {
            const std::optional<fs::path> aside = MoveAside(target, error);
            if (!aside) {
                path.clear();
                Log::Error(fmt::format("Prefs: the preferences file {} is damaged ({}) and cannot be moved aside "
                                       "({}); keeping preferences in memory only for this run",
                                       target.string(), reason, error));
                return false;
            }
            Log::Error(fmt::format("Prefs: the preferences file {} is damaged ({}); moved it to {} and started "
                                   "a fresh store",
                                   target.string(), reason, aside->string()));
        }
        if (Problem p = CreateFresh(conn, target); p.failure != Failure::None) {
            conn.Close();
            if (!failing) {
                Log::Error(fmt::format("Prefs: cannot create the preferences file {} ({}); keeping preferences in "
                                       "memory only until it can be written",
                                       target.string(), p.reason));
                notice = true;
            }
            failing = true;
            return false;
        }
        return true;
    }

    // Opens the file again after a failure. Entries the file holds that this run has not touched
    // are loaded too (the file may not have been readable at start).
    bool ConnectLocked() {
        if (IsOpenLocked()) return true;
        if (path.empty()) return false;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(path, ec))) {
            if (!StartFreshLocked({})) return false;
            pendingClear = true;   // everything in memory goes into the fresh file
            return true;
        }
        ValueMap loaded;
        const Problem p = OpenExisting(conn, path, loaded);
        if (p.failure == Failure::Damaged) {
            if (!StartFreshLocked(p.reason)) return false;
            pendingClear = true;
            return true;
        }
        if (p.failure != Failure::None) {
            conn.Close();
            return false;
        }
        if (!pendingClear)
            for (auto& [key, value] : loaded)
                if (!values.contains(key) && !pending.contains(key)) values.emplace(key, std::move(value));
        return true;
    }

    // Writes every pending change, in one transaction when there are several.
    StepResult WritePendingLocked() {
        sqlite3* db = conn.db();
        const bool several = pendingClear || pending.size() > 1;
        auto failure = [db] { return StepResult{sqlite3_extended_errcode(db), sqlite3_errmsg(db)}; };
        if (several && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failure();
        StepResult r;
        if (pendingClear) {
            r = StepAndReset(conn.removeAll());
            for (auto it = values.begin(); r.ok() && it != values.end(); ++it) r = BindAndStep(conn.upsert(), it->first, &it->second);
        } else {
            for (auto key = pending.begin(); r.ok() && key != pending.end(); ++key) {
                const auto it = values.find(*key);
                r = it == values.end() ? BindAndStep(conn.remove(), *key, nullptr)
                                       : BindAndStep(conn.upsert(), *key, &it->second);
            }
        }
        if (several) {
            if (r.ok() && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) r = failure();
            if (!r.ok()) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return r;
    }

    // Brings the file up to date with memory. A file found corrupt is replaced by a fresh one
    // holding the whole in-memory store, so the change still lands; any other failure keeps the
    // changes pending for the next write, Save or Close.
    bool FlushLocked() {
        if (path.empty() || (pending.empty() && !pendingClear)) return true;
        if (!ConnectLocked()) {
            NoteFailure("cannot open it");
            return false;
        }
        StepResult r = WritePendingLocked();
        if (!r.ok() && IsCorruption(r.rc) && StartFreshLocked(r.message)) {
            pendingClear = true;
            r = WritePendingLocked();
        }
        if (!r.ok()) {
            // Reopened by the next attempt: a file whose access changed needs a new descriptor.
            conn.Close();
            NoteFailure(r.message);
            return false;
        }
        pending.clear();
        pendingClear = false;
        NoteSuccess();
        return true;
    }

    bool Set(std::string_view key, PrefValue value) {
        std::lock_guard lock(mutex);
        auto it = values.find(key);
        if (it == values.end()) it = values.emplace(std::string(key), std::move(value)).first;
        else it->second = std::move(value);
        if (path.empty()) return true;
        pending.emplace(key);
        return FlushLocked();
    }

    template <class T>
    std::optional<T> Get(std::string_view key) {
        std::lock_guard lock(mutex);
        const auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        return std::nullopt;
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

// Closes the current file (after a last attempt at what is still pending) and forgets every value.
void CloseAndClear(Store& s) {
    s.JoinLogStarter();
    if (s.FlushLocked() && s.IsOpenLocked())
        sqlite3_wal_checkpoint_v2(s.conn.db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    s.CloseLocked();
    s.values.clear();
}

}  // namespace

bool Prefs::Open(const fs::path& path) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    CloseAndClear(s);
    s.path = path;

    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return s.StartFreshLocked({});
    ValueMap loaded;
    const Problem p = OpenExisting(s.conn, path, loaded);
    if (p.failure == Failure::None) {
        s.values = std::move(loaded);
        s.logStarter = std::thread([path] { StartLog(path); });
        return true;
    }
    s.conn.Close();
    if (p.failure == Failure::Damaged) return s.StartFreshLocked(p.reason);
    // A sound file that cannot be written now (read-only, a full disk, an I/O error) or is held
    // by another process: keep it, load what can be read, and write when it works again.
    if (loaded.empty()) LoadReadable(path, loaded);
    s.values = std::move(loaded);
    s.failing = s.notice = true;
    Log::Error(fmt::format("Prefs: the preferences file {} cannot be written ({}); its values are loaded and "
                           "changes are kept in memory until it can be written",
                           path.string(), p.reason));
    return false;
}

void Prefs::Close() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    CloseAndClear(s);
}

bool Prefs::IsOpen() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.IsOpenLocked();
}

fs::path Prefs::path() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.IsOpenLocked() ? s.path : fs::path();
}

bool Prefs::TakeCannotSaveNotice() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.notice, false);
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    return TheStore().Get<std::int32_t>(key).value_or(defaultValue);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return TheStore().Get<float>(key).value_or(defaultValue);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(defaultValue);
}

bool Prefs::SetInt(std::string_view key, std::int32_t value) { return TheStore().Set(key, value); }

bool Prefs::SetFloat(std::string_view key, float value) { return TheStore().Set(key, value); }

bool Prefs::SetString(std::string_view key, std::string_view value) {
    return TheStore().Set(key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.values.find(key) != s.values.end();
}

bool Prefs::DeleteKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const auto it = s.values.find(key);
    if (it == s.values.end() && !s.pending.contains(key)) return s.FlushLocked();
    if (it != s.values.end()) s.values.erase(it);
    if (s.path.empty()) return true;
    s.pending.emplace(key);
    return s.FlushLocked();
}

bool Prefs::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.values.clear();
    if (s.path.empty()) return true;
    s.pending.clear();
    s.pendingClear = true;
    return s.FlushLocked();
}

void Prefs::Save() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (!s.FlushLocked() || !s.IsOpenLocked()) return;
    const int rc = sqlite3_wal_checkpoint_v2(s.conn.db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Warn(fmt::format("Prefs: cannot checkpoint {}: {}", s.path.string(), sqlite3_errmsg(s.conn.db())));
    }
}

std::vector<PrefEntry> Prefs::Entries() {
    Store& s = TheStore();
    std::vector<PrefEntry> entries;
    {
        std::lock_guard lock(s.mutex);
        entries.reserve(s.values.size());
        for (const auto& [key, value] : s.values) entries.push_back({key, value});
    }
    std::sort(entries.begin(), entries.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return entries;
}

}  // namespace engine
