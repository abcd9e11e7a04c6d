#pragma once
// The server's SQLite store: one database file under the data directory, opened in WAL mode and
// brought to the current schema by ordered migrations (schema.cpp) on open.
//
// Rules: SQL text is always a literal of ours; every value from outside travels as a bound
// parameter. Writes that belong together run inside one Transaction, which commits only when
// asked to and rolls back otherwise. The store is used from one thread at a time (the
// transport's io thread while the server runs).
//
//   Transaction tx(store);
//   auto st = store.Prepare("UPDATE accounts SET name = ?1 WHERE email = ?2");
//   st.Bind(1, name).Bind(2, email);
//   if (!st.Run() || !tx.Commit()) return false;

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vd::server {

class Store;

// One prepared statement. Bind, then Run() (no rows wanted) or Next() once per row.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Statement& BindNull(int index);

    bool Next();  // true while a row is there; false at the end or on an error (see failed())
    bool Run();   // steps to the end; false on an error
    bool failed() const { return failed_; }

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    friend class Store;
    Statement(Store& store, sqlite3_stmt* statement) : store_(&store), statement_(statement) {}
    Store* store_;
    sqlite3_stmt* statement_;
    bool failed_ = false;
};

class Store {
public:
    Store() = default;
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens (creating when needed) and migrates. ":memory:" gives a private database for tests.
    bool Open(const std::string& path, std::string* error = nullptr);
    void Close();
    bool open() const { return db_ != nullptr; }

    // A statement that failed to prepare reports failed() and runs nothing.
    Statement Prepare(std::string_view sql);
    bool Exec(std::string_view sql);  // fixed SQL without parameters
    std::int64_t LastInsertId() const;
    int Changes() const;  // rows changed by the last statement

    int schemaVersion() const;
    // Statements prepared or run since the store was made: tells which turns did store work.
    std::uint64_t statements() const { return statements_; }
    bool inTransaction() const;

    // For one log line: what the last failure was (never carries bound values).
    std::string lastError() const;
    void NoteFailure(std::string_view where);

private:
    bool Migrate(std::string* error);
    sqlite3* db_ = nullptr;
    std::uint64_t statements_ = 0;
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless Commit() succeeded. Not
// nestable: one transaction at a time.
class Transaction {
public:
    explicit Transaction(Store& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool ok() const { return begun_; }
    bool Commit();

private:
    Store& store_;
    bool begun_ = false;
    bool done_ = false;
};

// The ordered migrations: element i brings the schema from version i to version i + 1.
struct Migration {
    const char* what;
    const char* sql;
};
std::span<const Migration> Migrations();

}  // namespace vd::server
