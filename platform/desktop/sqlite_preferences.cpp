// Preferences in SQLite: one row per key, loaded whole at open, written through on each change
// with prepared statements. WAL with synchronous=NORMAL: a committed write survives the process
// dying at any point; Save() checkpoints, which syncs it against power loss as well.

#include "platform/desktop/sqlite_preferences.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace vd {

namespace {

constexpr int kText = 0;
constexpr int kInt = 1;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, text TEXT, num INTEGER)";
constexpr const char* kSelectAll = "SELECT key, kind, text, num FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, text, num) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, text = excluded.text, num = excluded.num";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";

// Why opening failed, and what that means for the file.
enum class Failure {
    None,
    Unusable,     // not our store (corrupt, not a database, foreign schema): move it aside
    Unavailable,  // locked, unreadable, no space: leave it alone, keep values in memory
};

Failure Classify(int code) {
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_MISMATCH:
    case SQLITE_ERROR:  // our fixed statements fail this way only against a foreign schema
        return Failure::Unusable;
    default: return Failure::Unavailable;
    }
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the store and its WAL companions to "<path>.corrupt-<time>[-n]"; false if it cannot.
bool MoveAside(const std::string& path, std::string& movedTo) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string target = path + ".corrupt-" + Timestamp();
    for (int n = 2; fs::exists(target, ec); ++n) target = path + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) return false;
    // A stale WAL next to a fresh file would be replayed into it: it goes with its database.
    for (const char* companion : {"-wal", "-shm"}) {
        if (!fs::exists(path + companion, ec)) continue;
        fs::rename(path + companion, target + companion, ec);
        if (ec) fs::remove(path + companion, ec);
    }
    movedTo = target;
    return true;
}

struct Row {
    std::string key;
    std::variant<std::string, int> value;
};

}  // namespace

struct SqlitePreferences::Db {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    int code = SQLITE_OK;  // the failing result while opening
    std::string message;

    ~Db() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_close(db);  // the last connection checkpoints and removes the WAL
    }

    bool Fail(int rc) {
        code = rc;
        message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return false;
    }

    bool Exec(const char* sql) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK || Fail(rc);
    }

    // Runs a one-row, one-column pragma and returns its text.
    bool Pragma(const char* sql, std::string& answer) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                answer = text ? text : "";
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_OK || Fail(rc);
    }

    bool Open(const std::string& path, std::vector<Row>& rows) {
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        sqlite3_busy_timeout(db, 2000);  // another client on the same data directory
        std::string mode, check;
        if (!Pragma("PRAGMA journal_mode = WAL", mode)) return false;
        // Without WAL (a file system that lacks shared memory) only FULL keeps commits crash-safe.
        if (!Exec(mode == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL")) return false;
        if (!Pragma("PRAGMA quick_check", check)) return false;
        if (check != "ok") {
            code = SQLITE_CORRUPT;
            message = "integrity check: " + check;
            return false;
        }
        if (!Exec(kSchema) || !ReadAll(rows)) return false;
        if ((rc = sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr)) != SQLITE_OK) return Fail(rc);
        if ((rc = sqlite3_prepare_v2(db, kDelete, -1, &remove, nullptr)) != SQLITE_OK) return Fail(rc);
        return true;
    }

    bool ReadAll(std::vector<Row>& rows) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &stmt, nullptr);
        int skipped = 0;
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            rc = SQLITE_OK;
            auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const std::size_t keyLength = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0));
            const int kind = sqlite3_column_int(stmt, 1);
            if (!key) {
                ++skipped;
            } else if (kind == kText) {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
                const std::size_t length = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2));
                rows.push_back({std::string(key, keyLength), std::string(text ? text : "", text ? length : 0)});
            } else if (kind == kInt) {
                const sqlite3_int64 num = sqlite3_column_int64(stmt, 3);
                if (num < INT_MIN || num > INT_MAX) ++skipped;
                else rows.push_back({std::string(key, keyLength), static_cast<int>(num)});
            } else {
                ++skipped;
            }
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_OK) return Fail(rc);
        if (skipped) log::Warn("preferences: skipped " + std::to_string(skipped) + " unreadable stored values");
        return true;
    }

    // Steps a bound write statement and leaves it ready for the next use; empty on success,
    // otherwise what failed.
    std::string Run(sqlite3_stmt* stmt) {
        std::string failure;
        if (sqlite3_step(stmt) != SQLITE_DONE) failure = sqlite3_errmsg(db);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return failure;
    }
};

SqlitePreferences::SqlitePreferences(const std::string& path) {
    std::vector<Row> rows;
    auto db = std::make_unique<Db>();
    if (!db->Open(path, rows)) {
        const Failure failure = Classify(db->code);
        const std::string why = db->message;
        db.reset();
        rows.clear();
        std::string movedTo;
        if (failure == Failure::Unusable && MoveAside(path, movedTo)) {
            log::Warn("preferences: " + path + " is unreadable (" + why + "); moved to " + movedTo +
                      ", starting empty");
            db = std::make_unique<Db>();
            if (!db->Open(path, rows)) {
                log::Error("preferences: cannot create " + path + " (" + db->message + "); keeping values in memory");
                db.reset();
                rows.clear();
            }
        } else {
            log::Error("preferences: cannot use " + path + " (" + why + "); keeping values in memory");
        }
    }
    db_ = std::move(db);
    for (auto& row : rows) Load(std::move(row.key), std::move(row.value));
}

SqlitePreferences::~SqlitePreferences() = default;

bool SqlitePreferences::persistent() const { return db_ != nullptr; }

void SqlitePreferences::Save() {
    if (!db_) return;
    const int rc = sqlite3_wal_checkpoint_v2(db_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) log::Warn(std::string("preferences: checkpoint failed: ") + sqlite3_errmsg(db_->db));
}

void SqlitePreferences::Persist(std::string_view key, const Value* value) {
    if (!db_) return;
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    if (key.size() > INT_MAX || (text && text->size() > INT_MAX)) {
        log::Error("preferences: a value too large to store was kept in memory only");
        return;
    }
    sqlite3_stmt* stmt = value ? db_->upsert : db_->remove;
    // Bound, never spliced into the statement: a key is data whatever characters it holds.
    // (An empty view may have no data pointer, which would bind NULL instead of "".)
    sqlite3_bind_text(stmt, 1, key.data() ? key.data() : "", static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        if (text) {
            sqlite3_bind_int(stmt, 2, kText);
            sqlite3_bind_text(stmt, 3, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_int(stmt, 2, kInt);
            sqlite3_bind_int64(stmt, 4, std::get<int>(*value));
        }
    }
    if (std::string failure = db_->Run(stmt); !failure.empty())
        log::Error("preferences: could not store \"" + std::string(key) + "\": " + failure);
}

}  // namespace vd
