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

// Why an attempt to use the file failed: Busy means another process holds it and ReadOnly that it
// cannot be written (either way the file is fine and must be left alone); Damaged means it cannot
// serve as our store.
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
    return {IsBusy(rc) ? Failure::Busy : Failure::Damaged, fmt::format("{}: {}", doing, message)};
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

    std::string applicationId, version;
    if (Problem p = QueryText(db, "PRAGMA application_id", applicationId); p.failure != Failure::None) return p;
    if (Problem p = QueryText(db, "PRAGMA user_version", version); p.failure != Failure::None) return p;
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

struct Store {
    std::mutex mutex;
    ValueMap values;
    Connection conn;
    fs::path path;

    bool IsOpenLocked() const { return conn.db() != nullptr; }

    void CloseLocked() {
        conn.Close();
        path.clear();
    }

    // Replaces the file at `target` by a fresh store. On success the connection is open on it.
    bool StartFreshLocked(const fs::path& target, const std::string& reason) {
        conn.Close();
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
            path.clear();
            Log::Error(fmt::format("Prefs: cannot create the preferences file {} ({}); keeping preferences in "
                                   "memory only for this run",
                                   target.string(), p.reason));
            return false;
        }
        path = target;
        return true;
    }

    // Writes every in-memory entry in one transaction (after a fresh start mid-run).
    bool WriteAllLocked() {
        sqlite3* db = conn.db();
        if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        for (const auto& [key, value] : values) {
            if (!BindAndStep(conn.upsert(), key, &value).ok()) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
        }
        return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Runs one prepared write (an upsert, or a delete when `value` is null).
    bool WriteLocked(sqlite3_stmt* stmt, std::string_view key, const PrefValue* value, std::string_view what) {
        const StepResult r = BindAndStep(stmt, key, value);
        if (r.ok()) return true;
        return HandleWriteFailure(r, what, /*rewriteAll=*/true);
    }

    // A file found corrupt mid-run is replaced by a fresh one holding the whole in-memory store,
    // so the change still lands; other failures are logged and the change stays in memory.
    bool HandleWriteFailure(const StepResult& r, std::string_view what, bool rewriteAll) {
        const fs::path target = path;
        if (IsCorruption(r.rc) && StartFreshLocked(target, r.message) && (!rewriteAll || WriteAllLocked())) {
            return true;
        }
        Log::Error(fmt::format("Prefs: cannot {} in {}: {}", what, target.string(), r.message));
        return false;
    }

    bool Set(std::string_view key, PrefValue value) {
        std::lock_guard lock(mutex);
        auto it = values.find(key);
        if (it == values.end()) it = values.emplace(std::string(key), std::move(value)).first;
        else it->second = std::move(value);
        if (!IsOpenLocked()) return true;
        return WriteLocked(conn.upsert(), key, &it->second, fmt::format("write key \"{}\"", key));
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

}  // namespace

bool Prefs::Open(const fs::path& path) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.CloseLocked();
    s.values.clear();

    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) {
        ValueMap loaded;
        const Problem p = OpenExisting(s.conn, path, loaded);
        if (p.failure == Failure::None) {
            s.values = std::move(loaded);
            s.path = path;
            return true;
        }
        s.conn.Close();
        if (p.failure == Failure::ReadOnly) {
            s.values = std::move(loaded);
            Log::Error(fmt::format("Prefs: the preferences file {} is read-only; its values are loaded but changes "
                                   "are kept in memory only for this run",
                                   path.string()));
            return false;
        }
        if (p.failure == Failure::Busy) {
            Log::Error(fmt::format("Prefs: the preferences file {} is in use by another process ({}); keeping "
                                   "preferences in memory only for this run",
                                   path.string(), p.reason));
            return false;
        }
        return s.StartFreshLocked(path, p.reason);
    }
    return s.StartFreshLocked(path, {});
}

void Prefs::Close() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.CloseLocked();
    s.values.clear();
}

bool Prefs::IsOpen() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.IsOpenLocked();
}

fs::path Prefs::path() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.path;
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
    if (it == s.values.end()) return true;
    s.values.erase(it);
    if (!s.IsOpenLocked()) return true;
    return s.WriteLocked(s.conn.remove(), key, nullptr, fmt::format("delete key \"{}\"", key));
}

bool Prefs::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.values.clear();
    if (!s.IsOpenLocked()) return true;
    const StepResult r = StepAndReset(s.conn.removeAll());
    if (r.ok()) return true;
    return s.HandleWriteFailure(r, "delete all keys", /*rewriteAll=*/false);
}

void Prefs::Save() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (!s.IsOpenLocked()) return;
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
