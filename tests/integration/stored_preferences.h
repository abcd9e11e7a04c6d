#pragma once
// A client's stored preferences, read from its data folder as another program would, with the
// file's own integrity check: what a kill or a fault must leave as it was.

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

namespace vd::test {

// The stored preferences, read as another program would, with the file's own integrity check.
inline std::map<std::string, std::string> StoredPreferences(const std::filesystem::path& file, std::string* check) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        *check = "cannot open";
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    if (st && sqlite3_step(st) == SQLITE_ROW) *check = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT key, quote(text) || '/' || quote(num) FROM prefs", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace vd::test
