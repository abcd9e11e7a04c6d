#pragma once
// Tournament rows as the server sends them in "GetDocuments", for the lobby's tests and
// benchmarks: a row with plausible values that a case overrides key by key.

#include <map>
#include <string>
#include <string_view>

namespace vd::test {

class LobbyRow {
public:
    explicit LobbyRow(int slot) {
        values_ = {
            {"status", "\"yes\""},       {"tCount", std::to_string(slot)},
            {"running", "\"running\""},  {"name", "\"1 Winners\""},
            {"entry", "10"},             {"chJoined", "\"no\""},
            {"chJoined2", "\"no\""},     {"pricePool", "18"},
            {"cMinutes", "\"04:59\""},   {"cMinutes2", "299"},
            {"bot", "\"Yes\""},          {"totalPlayers", "\"3\""},
            {"realTotalPlayers", "\"1\""}, {"tournamentID", "\"t" + std::to_string(slot) + "\""},
            {"firstprize", "\"18\""},    {"secondprize", "\"0\""},
            {"thirdprize", "\"0\""},     {"players", "2"},
        };
    }

    // Sets `key` to a JSON value written as is: Json("entry", "12.5"), Json("entry", "\"12\"").
    LobbyRow& Json(std::string_view key, std::string value) {
        values_[std::string(key)] = std::move(value);
        return *this;
    }
    // Sets `key` to a text.
    LobbyRow& Text(std::string_view key, std::string_view text) {
        return Json(key, "\"" + std::string(text) + "\"");
    }
    LobbyRow& Drop(std::string_view key) {
        values_.erase(std::string(key));
        return *this;
    }

    std::string str() const {
        std::string out = "{";
        for (const auto& [key, value] : values_) {
            if (out.size() > 1) out += ',';
            out += '"' + key + "\":" + value;
        }
        return out + '}';
    }
    operator std::string() const { return str(); }

private:
    std::map<std::string, std::string> values_;
};

// The closing message after `rows` rows.
inline std::string LobbyClosing(int rows) {
    return R"({"status":"complete","tCount":)" + std::to_string(rows) + "}";
}

}  // namespace vd::test
