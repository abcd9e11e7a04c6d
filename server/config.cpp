/*
 * Turns TOML text into a ServerConfig, or into one error text that names the place.
 * LoadServerConfig reads the file and passes it to ParseServerConfig, which parses it and gives
 * the root table to ReadFile, and that calls a reader for each section. A reader returns nullopt
 * on success and stops at the first error. Values go straight into the caller's object, so after
 * an error in a section it may already hold some of the new values.
 */
#include "server/config.h"

#include <fstream>
#include <sstream>

#include <toml++/toml.h>

namespace vd::server {
namespace {

using Error = std::optional<std::string>;

std::string Where(std::string_view section, std::string_view key) {
    return "[" + std::string(section) + "] " + std::string(key);
}

struct IntKey {
    std::string_view name;
    // Lets ReadMatch store any of the integer settings through one line, without a branch for each
    // key.
    int MatchConfig::*member;
    long long min;
    long long max;
};
// Both limits are allowed values. ReadMatch looks keys up here, so a setting without a row is
// reported as unknown.
constexpr IntKey kMatchKeys[] = {
    {"duration_seconds", &MatchConfig::duration_seconds, 10, 24 * 3600},
    {"turn_seconds", &MatchConfig::turn_seconds, 1, 600},
    {"skips_out", &MatchConfig::skips_out, 1, 100},
    {"search_seconds", &MatchConfig::search_seconds, 0, 600},
    {"bot_min_delay_ms", &MatchConfig::bot_min_delay_ms, 0, 60'000},
    {"bot_max_delay_ms", &MatchConfig::bot_max_delay_ms, 0, 60'000},
};

Error ReadInt(const toml::node& node, std::string_view section, std::string_view key, long long min, long long max,
              long long& out) {
    // Null unless the node is a TOML integer: 10.0 and "10" are errors, not converted.
    const auto* i = node.as_integer();
    const std::string range = "expected an integer from " + std::to_string(min) + " to " + std::to_string(max);
    if (!i) return Where(section, key) + ": " + range;
    if (i->get() < min || i->get() > max) return Where(section, key) + ": " + range + ", got " + std::to_string(i->get());
    out = i->get();
    return std::nullopt;
}

// An amount in rupees, integer or decimal.
Error ReadMoney(const toml::node& node, std::string_view section, std::string_view key, Paise& out) {
    // Stays empty when the node is neither kind of number; a node has one type, so at most one of
    // the two lines sets it.
    std::optional<double> value;
    if (const auto* i = node.as_integer()) value = static_cast<double>(i->get());
    if (const auto* f = node.as_floating_point()) value = f->get();
    // A wrong type and an amount that PaiseFromRupees turns down end in the same message.
    const auto paise = value ? PaiseFromRupees(*value) : std::nullopt;
    if (!paise) return Where(section, key) + ": expected an amount of rupees from 0 to " + RupeesText(kMaxAmount);
    out = *paise;
    return std::nullopt;
}

Error ReadMatch(const toml::table& table, MatchConfig& out) {
    for (const auto& [keyNode, node] : table) {
        const std::string_view key = keyNode.str();
        const IntKey* row = nullptr;
        for (const auto& r : kMatchKeys)
            if (r.name == key) row = &r;
        if (!row) return Where("match", key) + ": unknown key";
        long long v = 0;
        if (auto e = ReadInt(node, "match", key, row->min, row->max, v)) return e;
        // The cast loses nothing, as the largest limit in kMatchKeys is 86400.
        out.*row->member = static_cast<int>(v);
    }
    // Compared after the loop because either key may come first or be absent. Setting only
    // bot_min_delay_ms to 3000 fails against the default maximum of 2000.
    if (out.bot_min_delay_ms > out.bot_max_delay_ms)
        return Where("match", "bot_min_delay_ms") + ": must not exceed bot_max_delay_ms";
    return std::nullopt;
}

Error ReadAccount(const toml::table& table, AccountConfig& out) {
    for (const auto& [keyNode, node] : table) {
        const std::string_view key = keyNode.str();
        if (key == "signup_bonus") {
            if (auto e = ReadMoney(node, "account", key, out.signup_bonus)) return e;
        } else if (key == "mail_suffix") {
            const auto* s = node.as_string();
            // The size is tested before the first character is read. The lower limit of 2 turns
            // down a lone at-sign.
            if (!s || s->get().size() < 2 || s->get().size() > 64 || s->get()[0] != '@')
                return Where("account", key) + ": expected an at-sign followed by a mail domain";
            out.mail_suffix = s->get();
        } else {
            return Where("account", key) + ": unknown key";
        }
    }
    return std::nullopt;
}

Error ReadTournament(const toml::table& table, std::string_view section, TournamentConfig& out) {
    // These two remember which keys were seen: the name is required, and the period may be given
    // once, in one of its two units.
    bool named = false;
    bool period = false;
    for (const auto& [keyNode, node] : table) {
        const std::string_view key = keyNode.str();
        long long v = 0;
        if (key == "name") {
            const auto* s = node.as_string();
            if (!s || s->get().empty() || s->get().size() > 40)
                return Where(section, key) + ": expected a text of 1 to 40 bytes";
            out.name = s->get();
            named = true;
        } else if (key == "players") {
            if (auto e = ReadInt(node, section, key, 2, 4, v)) return e;
            // The range check lets 3 through, so it is turned down here.
            if (v != 2 && v != 4) return Where(section, key) + ": expected 2 or 4";
            out.players = static_cast<int>(v);
        } else if (key == "entry") {
            if (auto e = ReadMoney(node, section, key, out.entry)) return e;
        } else if (key == "prizes") {
            const auto* array = node.as_array();
            if (!array) return Where(section, key) + ": expected an array of amounts";
            // The file's list replaces what was there and is not appended to it.
            out.prizes.clear();
            for (const auto& prize : *array) {
                Paise p = 0;
                if (auto e = ReadMoney(prize, section, key, p)) return e;
                out.prizes.push_back(p);
            }
        } else if (key == "start_every_minutes" || key == "start_every_seconds") {
            if (period) return Where(section, key) + ": give start_every_minutes or start_every_seconds, not both";
            // Both spellings have the same upper limit of one day: 1440 minutes or 86400 seconds.
            // The value is stored in seconds, so 5 minutes become 300.
            const long long unit = key == "start_every_minutes" ? 60 : 1;
            if (auto e = ReadInt(node, section, key, 1, 24 * 3600 / unit, v)) return e;
            out.start_every_seconds = static_cast<int>(v * unit);
            period = true;
        } else if (key == "bots") {
            const auto* b = node.as_boolean();
            if (!b) return Where(section, key) + ": expected true or false";
            out.bots = b->get();
        } else {
            return Where(section, key) + ": unknown key";
        }
    }
    if (!named) return std::string(section) + ": a name is required";
    // Waits for the end of the table because players may be read after prizes or left at its
    // default of 2, in which case three prizes are too many.
    if (out.prizes.size() > static_cast<std::size_t>(out.players))
        return Where(section, "prizes") + ": more prizes than players";
    return std::nullopt;
}

Error ReadFile(const toml::table& root, ServerConfig& out) {
    for (const auto& [keyNode, node] : root) {
        const std::string_view key = keyNode.str();
        if (key == "match" || key == "account") {
            if (!node.is_table()) return std::string(key) + ": expected a section [" + std::string(key) + "]";
            auto e = key == "match" ? ReadMatch(*node.as_table(), out.match) : ReadAccount(*node.as_table(), out.account);
            if (e) return e;
        } else if (key == "tournament") {
            const auto* list = node.as_array();
            // Having checked that every element is a table, the loop below can use as_table()
            // without a null test.
            if (!list || !list->is_array_of_tables()) return "tournament: expected [[tournament]] tables";
            if (list->size() > kMaxTournaments)
                return "[[tournament]]: at most " + std::to_string(kMaxTournaments) + " tournaments";
            // One [[tournament]] in the file replaces the whole default list; a file with none
            // keeps it.
            out.tournaments.clear();
            for (std::size_t i = 0; i < list->size(); ++i) {
                TournamentConfig t;
                // The id follows the position, counting from 1. GameOf in wallet.cpp finds
                // tournament names by these ids, so reordering the tables changes the names shown
                // for older ledger rows.
                t.id = "t" + std::to_string(i + 1);
                const std::string section = "tournament " + std::to_string(i + 1);
                if (auto e = ReadTournament(*list->get(i)->as_table(), section, t)) return e;
                out.tournaments.push_back(std::move(t));
            }
        } else {
            return "[" + std::string(key) + "]: unknown section";
        }
    }
    return std::nullopt;
}

// Takes rupees and minutes and stores paise and seconds: for "t2" an entry of 10 becomes 1000, the
// prize of 18 becomes 1800, and 5 minutes become 300.
TournamentConfig Tournament(std::string id, std::string name, int players, int entry, std::vector<Paise> prizes,
                            int everyMinutes) {
    TournamentConfig t;
    t.id = std::move(id);
    t.name = std::move(name);
    t.players = players;
    t.entry = entry * 100;
    for (auto& p : prizes) p *= 100;
    t.prizes = std::move(prizes);
    t.start_every_seconds = everyMinutes * 60;
    return t;
}

}  // namespace

// One of each category, a free one among them, on short cycles so a new player soon plays.
std::vector<TournamentConfig> ServerConfig::DefaultTournaments() {
    return {
        Tournament("t1", "1v1 Battle", 2, 0, {5}, 2),
        Tournament("t2", "1v1 Battle", 2, 10, {18}, 5),
        Tournament("t3", "1 Winners", 4, 20, {70}, 5),
        Tournament("t4", "2 Winners", 4, 25, {60, 30}, 10),
        Tournament("t5", "3 Winners", 4, 50, {100, 50, 30}, 15),
    };
}

std::optional<std::string> ParseServerConfig(std::string_view text, std::string_view fileName, ServerConfig& out) {
    toml::table root;
    try {
        // The text is parsed as a whole before any value is taken over, so a syntax error leaves
        // `out` as it was.
        root = toml::parse(text, fileName);
    } catch (const toml::parse_error& e) {
        std::ostringstream msg;
        msg << fileName << ':' << e.source().begin.line << ':' << e.source().begin.column << ": " << e.description();
        return msg.str();
    }
    if (auto e = ReadFile(root, out)) return std::string(fileName) + ": " + *e;
    return std::nullopt;
}

std::optional<std::string> LoadServerConfig(const std::string& path, ServerConfig& out) {
    // Binary mode hands the parser the file's bytes without line-end conversion.
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot read the settings file";
    std::ostringstream text;
    text << in.rdbuf();
    return ParseServerConfig(text.str(), path, out);
}

}  // namespace vd::server
