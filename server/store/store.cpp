/*
 * Wraps a SQLite connection, its prepared statements and its transactions in objects that release
 * them on destruction. Open configures the connection and then runs the missing migrations, each
 * in its own Transaction. Prepare hands out Statements that point back to their Store to report
 * failures, so the Store must outlive them. SQLite errors do not throw: they come back as false or
 * as a Statement whose failed_ is set.
 */
#include "server/store/store.h"

#include <sqlite3.h>

#include <utility>

#include "engine/log.h"

namespace vd::server {

// The source is left with a null statement, so only one of the two objects finalizes it;
// finalizing null does nothing.
Statement::Statement(Statement&& other) noexcept
    : store_(other.store_), statement_(std::exchange(other.statement_, nullptr)), failed_(other.failed_) {}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before the
    // statement runs.
    if (statement_ && sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                        SQLITE_TRANSIENT) != SQLITE_OK)
        failed_ = true;
    return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (statement_ && sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) failed_ = true;
    return *this;
}

Statement& Statement::BindNull(int index) {
    if (statement_ && sqlite3_bind_null(statement_, index) != SQLITE_OK) failed_ = true;
    return *this;
}

bool Statement::Next() {
    // After a failed bind the statement is not stepped: SQLite would treat the unbound parameter
    // as NULL and could write a wrong row.
    if (!statement_ || failed_) {
        failed_ = true;
        return false;
    }
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        failed_ = true;
        store_->NoteFailure("step");
    }
    return false;
}

bool Statement::Run() {
    while (Next()) {
    }
    return !failed_;
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Statement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // SQL NULL becomes an empty string; IsNull tells the two apart. Taking the length from SQLite
    // keeps text with zero bytes inside whole.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

Store::~Store() { Close(); }

bool Store::Open(const std::string& path, std::string* error) {
    Close();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. It carries the message and
        // still has to be closed, so Close comes after the text is built.
        if (error) *error = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        Close();
        return false;
    }
    // Another process (a second server on the same folder) may hold the write lock for a moment.
    sqlite3_busy_timeout(db_, 5000);
    // SQLite keeps foreign_keys per connection and ignores changes to it inside a transaction, so
    // it is set on every open and before Migrate.
    const bool ok = Exec("PRAGMA journal_mode=WAL") && Exec("PRAGMA synchronous=NORMAL") &&
                    Exec("PRAGMA foreign_keys=ON");
    if (!ok || !Migrate(error)) {
        if (error && error->empty()) *error = "cannot prepare " + path + ": " + lastError();
        Close();
        return false;
    }
    return true;
}

void Store::Close() {
    // With sqlite3_close_v2 a connection that still has unfinalized statements lingers until the
    // last of them is finalized.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

Statement Store::Prepare(std::string_view sql) {
    ++statements_;
    sqlite3_stmt* statement = nullptr;
    if (db_ && sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        NoteFailure("prepare");
        statement = nullptr;
    }
    Statement st(*this, statement);
    if (!statement) st.failed_ = true;
    return st;
}

bool Store::Exec(std::string_view sql) {
    ++statements_;
    if (!db_) return false;
    // sqlite3_exec needs zero-terminated text, which a string_view does not promise.
    const std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) NoteFailure("exec");
    return rc == SQLITE_OK;
}

std::int64_t Store::LastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }
int Store::Changes() const { return db_ ? sqlite3_changes(db_) : 0; }

int Store::schemaVersion() const {
    if (!db_) return 0;
    sqlite3_stmt* st = nullptr;
    int version = 0;
    // A new database reports version 0, so all migrations run on it.
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return version;
}

bool Store::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

std::string Store::lastError() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }

void Store::NoteFailure(std::string_view where) {
    // SQLite's messages name tables and constraints, never bound values.
    vd::log::Warn("server: store " + std::string(where) + " failed: " + lastError());
}

bool Store::Migrate(std::string* error) {
    const auto all = Migrations();
    const int current = schemaVersion();
    if (current > static_cast<int>(all.size())) {
        if (error) *error = "the data was written by a newer server (schema " + std::to_string(current) + ")";
        return false;
    }
    // With five migrations and a database at version 2, elements 2, 3 and 4 run and the version
    // ends at 5.
    for (int v = current; v < static_cast<int>(all.size()); ++v) {
        Transaction tx(*this);
        // The version number changes in the same transaction as the schema, so a failed step
        // leaves both as they were and the next open tries it again.
        const bool ok = tx.ok() && Exec(all[v].sql) &&
                        Exec("PRAGMA user_version = " + std::to_string(v + 1)) && tx.Commit();
        if (!ok) {
            // The message is built before tx goes out of scope, because its ROLLBACK would replace
            // SQLite's last error.
            if (error) *error = std::string("migration to schema ") + std::to_string(v + 1) + " (" + all[v].what +
                                ") failed: " + lastError();
            return false;
        }
    }
    return true;
}

// IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
// halfway through the work.
Transaction::Transaction(Store& store) : store_(store) { begun_ = store_.Exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    // When BEGIN failed, as it does inside an open transaction, nothing is rolled back, so the
    // outer transaction survives.
    if (begun_ && !done_) store_.Exec("ROLLBACK");
}

bool Transaction::Commit() {
    if (!begun_ || done_) return false;
    // A failed COMMIT leaves done_ false, so the destructor still rolls back.
    done_ = store_.Exec("COMMIT");
    return done_;
}

}  // namespace vd::server
