#pragma once
// Stored preferences kept in an SQLite file in the data directory. Each change is written
// through at once in WAL mode, so a value whose Set returned survives the process being killed.
// A file that is not a readable preferences store is moved aside (".corrupt-<time>") and the
// store starts empty; a file that cannot be opened at all (locked, no permission) is left alone
// and the store runs in memory for this run. Either way one line goes to the log.

#include <memory>
#include <string>
#include <string_view>

#include "engine/preferences.h"

namespace vd {

// The store's file name inside the data directory.
inline constexpr std::string_view kPreferencesFile = "prefs.sqlite3";

class SqlitePreferences final : public Preferences {
public:
    explicit SqlitePreferences(const std::string& path);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    // Checkpoints the write-ahead log into the main file (writes are durable already).
    void Save() override;
    // False when the file could not be used and this run keeps its values in memory only.
    bool persistent() const;

protected:
    void Persist(std::string_view key, const Value* value) override;

private:
    struct Db;
    std::unique_ptr<Db> db_;
};

}  // namespace vd
