/*
 * Builds the settings in layers on top of the values already in the output: the TOML text, then
 * the server address, then the SMS key from the environment, each later layer winning.
 * LoadSettings gathers these raw sources; BuildSettings applies them without touching files or the
 * environment itself. Small tables pair key names with member pointers, so the section readers are
 * loops over what the file holds, and a key absent from the file keeps its earlier value. Each
 * reader returns nullopt on success or a message at the first problem, by which time the output
 * may be partly filled.
 */
#include "app/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <toml++/toml.h>

namespace vd {
namespace {

using Error = std::optional<std::string>;

// Where("server", "port") gives "[server] port", the start of the messages about a single key.
std::string Where(std::string_view section, std::string_view key) {
    std::string s = "[";
    s += section;
    s += "] ";
    s += key;
    return s;
}

// The integer keys of a link section with the values that make sense for them.
struct IntKey {
    std::string_view name;
    // A member pointer lets one loop in ReadLink store any of these keys.
    int net::LinkSettings::*member;
    // Both bounds are inclusive, and they must fit an int because ReadLink narrows the value after
    // the check.
    long long min;
    long long max;
    // Appended straight after the maximum, so a unit that isn't empty begins with a blank.
    std::string_view unit;
};
constexpr IntKey kLinkInts[] = {
    {"port", &net::LinkSettings::port, 0, 65535, ""},
    {"reconnectTime", &net::LinkSettings::reconnectTime, 1, 3'600'000, " milliseconds"},
    {"pingTimeout", &net::LinkSettings::pingTimeout, 1, 3'600, " seconds"},
    {"pingInterval", &net::LinkSettings::pingInterval, 1, 3'600'000, " milliseconds"},
    {"timeToDropAck", &net::LinkSettings::timeToDropAck, 1, 86'400, " seconds"},
};

// ReadTexts needs rows with exactly these two member names; AccountKey has the same shape for its
// own group.
struct AddressKey {
    std::string_view name;
    std::string Addresses::*member;
};
constexpr AddressKey kAddressKeys[] = {
    {"domain_url", &Addresses::domain_url},     {"app_url", &Addresses::app_url},
    {"apk_url", &Addresses::apk_url},           {"probe_url", &Addresses::probe_url},
    {"sms_send_url", &Addresses::sms_send_url}, {"terms_url", &Addresses::terms_url},
    {"privacy_url", &Addresses::privacy_url},   {"refund_url", &Addresses::refund_url},
};

struct AccountKey {
    std::string_view name;
    std::string AccountSettings::*member;
};
constexpr AccountKey kAccountKeys[] = {
    {"mail_suffix", &AccountSettings::mail_suffix},
    {"support_phone", &AccountSettings::support_phone},
    {"sms_api_key", &AccountSettings::sms_api_key},
};

// The names are compared exactly, so "GPU" is refused. A new renderer also needs its name in
// ReadWindow's message.
constexpr std::pair<std::string_view, WindowSettings::Renderer> kRenderers[] = {
    {"auto", WindowSettings::Renderer::Auto},
    {"gpu", WindowSettings::Renderer::Gpu},
    {"software", WindowSettings::Renderer::Software},
};

// Plain ASCII ranges, independent of the locale. A colon or bracket is refused, so an IPv6 literal
// can't be used as a host.
bool HostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

// What the link puts between "ws://" and the port: no scheme, user, port, path or blanks.
bool HostName(std::string_view host) {
    if (host.empty()) return false;
    for (char c : host)
        if (!HostCharacter(c)) return false;
    return true;
}

// Null when the section is absent, which callers take as "keep the current values".
const toml::table* Section(const toml::table& root, std::string_view name) {
    const toml::node* node = root.get(name);
    return node ? node->as_table() : nullptr;
}

// Leaves `out` untouched on a wrong type. The message names the key and never the value, which
// matters for sms_api_key.
Error ReadString(const toml::node& node, std::string_view section, std::string_view key,
                 std::string& out) {
    const auto* s = node.as_string();
    if (!s) return Where(section, key) + ": expected a string";
    out = s->get();
    return std::nullopt;
}

// Changes only the keys present in the table, so `link` must come in holding its defaults or the
// values it inherits.
Error ReadLink(const toml::table& table, std::string_view section, const std::string& baseDir,
               net::LinkSettings& link) {
    for (const auto& [keyNode, node] : table) {
        const std::string_view key = keyNode.str();
        if (key == "url") {
            if (auto e = ReadString(node, section, key, link.url)) return e;
            if (!HostName(link.url)) return Where(section, key) + ": expected a host name or address";
            continue;
        }
        if (key == "secure") {
            const auto* b = node.as_boolean();
            if (!b) return Where(section, key) + ": expected true or false";
            link.secure = b->get();
            continue;
        }
        if (key == "caFile") {
            std::string path;
            if (auto e = ReadString(node, section, key, path)) return e;
            const std::filesystem::path p(path);
            // A relative file is taken from the settings file's folder, not the working directory:
            // with baseDir "conf", "ca.pem" becomes "conf/ca.pem". An empty value stays empty
            // instead of turning into the folder itself.
            link.caFile = (p.is_relative() && !path.empty() && !baseDir.empty())
                              ? (std::filesystem::path(baseDir) / p).string()
                              : path;
            continue;
        }
        const IntKey* row = nullptr;
        for (const auto& r : kLinkInts)
            if (r.name == key) row = &r;
        // Unknown keys are errors, so a misspelt name can't silently leave a default in force.
        if (!row) return Where(section, key) + ": unknown key";
        const auto* i = node.as_integer();
        // Built before the type check because both messages below use it. For port = 70000 the
        // result is "[server] port: expected an integer from 0 to 65535, got 70000".
        const std::string range = "expected an integer from " + std::to_string(row->min) + " to " +
                                  std::to_string(row->max) + std::string(row->unit);
        if (!i) return Where(section, key) + ": " + range;
        // Kept as long long until the range is checked; narrowing first could turn a huge number
        // into one that passes.
        const long long v = i->get();
        if (v < row->min || v > row->max)
            return Where(section, key) + ": " + range + ", got " + std::to_string(v);
        link.*row->member = static_cast<int>(v);
    }
    return std::nullopt;
}

// Reads a section made up of strings only. The row type supplies the names and members, and N is
// deduced from the table, so a new key needs just a new row.
template <class Group, class Row, std::size_t N>
Error ReadTexts(const toml::table& table, std::string_view section, const Row (&rows)[N], Group& out) {
    for (const auto& [keyNode, node] : table) {
        const std::string_view key = keyNode.str();
        const Row* row = nullptr;
        for (const auto& r : rows)
            if (r.name == key) row = &r;
        if (!row) return Where(section, key) + ": unknown key";
        if (auto e = ReadString(node, section, key, out.*row->member)) return e;
    }
    return std::nullopt;
}

Error ReadWindow(const toml::table& table, WindowSettings& out) {
    for (const auto& [keyNode, node] : table) {
        const std::string_view key = keyNode.str();
        if (key != "renderer") return Where("window", key) + ": unknown key";
        std::string name;
        if (auto e = ReadString(node, "window", key, name)) return e;
        const auto* row = std::find_if(std::begin(kRenderers), std::end(kRenderers),
                                       [&](const auto& r) { return r.first == name; });
        if (row == std::end(kRenderers))
            return Where("window", key) + ": expected \"auto\", \"gpu\" or \"software\", got \"" + name + "\"";
        out.renderer = row->second;
    }
    return std::nullopt;
}

bool TenDigits(std::string_view s) {
    if (s.size() != 10) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Expects `out` to hold the defaults. Sets hasRouletteSection only when that section exists;
// BuildSettings needs it to decide whether the roulette link follows the server link.
Error ReadFile(const toml::table& root, const std::string& baseDir, Settings& out,
               bool& hasRouletteSection) {
    constexpr std::string_view kSections[] = {"server", "roulette_server", "addresses", "account", "window"};
    // The top level is checked in full before any section is read. A stray `port = 1` outside a
    // section gives "[port]: unknown section", and `server = 1` gives "server: expected a section
    // [server]".
    for (const auto& [keyNode, node] : root) {
        const std::string_view key = keyNode.str();
        bool known = false;
        for (auto s : kSections) known = known || s == key;
        if (!known) return "[" + std::string(key) + "]: unknown section";
        if (!node.is_table()) return std::string(key) + ": expected a section [" + std::string(key) + "]";
    }

    // [server] first: the roulette section starts from its values.
    if (const auto* server = Section(root, "server")) {
        if (auto e = ReadLink(*server, "server", baseDir, out.server)) return e;
        // Set by the section's presence, even if it is empty.
        out.serverConfigured = true;
    }
    // Copied before the roulette section is read, so that section lists only its differences. If
    // [server] has secure = true and port 9000, and [roulette_server] has just port = 9001, the
    // roulette link is secure on 9001.
    out.roulette_server = out.server;
    if (const auto* roulette = Section(root, "roulette_server")) {
        hasRouletteSection = true;
        if (auto e = ReadLink(*roulette, "roulette_server", baseDir, out.roulette_server)) return e;
    }
    if (const auto* addresses = Section(root, "addresses")) {
        if (auto e = ReadTexts(*addresses, "addresses", kAddressKeys, out.addresses)) return e;
        // Tests the resulting value, so it also covers a domain_url that was there before, once an
        // [addresses] section exists.
        if (out.addresses.domain_url.find("://") != std::string::npos)
            return Where("addresses", "domain_url") + ": host and path only, without a scheme";
    }
    if (const auto* account = Section(root, "account")) {
        if (auto e = ReadTexts(*account, "account", kAccountKeys, out.account)) return e;
        // Runs whenever [account] is present, even without a support_phone key; the value already
        // in `out` must then have ten digits too.
        if (!TenDigits(out.account.support_phone))
            return Where("account", "support_phone") + ": expected ten digits";
    }
    if (const auto* window = Section(root, "window"))
        if (auto e = ReadWindow(*window, out.window)) return e;
    return std::nullopt;
}

}  // namespace

// Works on local copies and writes `link` only after every check, so a refused address leaves it
// unchanged.
Error ApplyServerUrl(std::string_view address, net::LinkSettings& link) {
    const std::string usage = "--server: expected ws://HOST:PORT or wss://HOST:PORT, got \"" +
                              std::string(address) + "\"";
    bool secure;
    std::string_view rest = address;
    if (rest.starts_with("ws://")) {
        secure = false;
        rest.remove_prefix(5);
    } else if (rest.starts_with("wss://")) {
        secure = true;
        rest.remove_prefix(6);
    } else {
        return usage;
    }
    // Drops a single slash. Any other slash stays and fails the port or host check, which is how
    // paths are refused.
    if (rest.ends_with('/')) rest.remove_suffix(1);

    std::string_view host = rest;
    int port = 0;
    // Splits at the last colon: "a:b:80" gives host "a:b", which HostName then refuses.
    if (const auto colon = rest.rfind(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        const std::string_view digits = rest.substr(colon + 1);
        // from_chars stops at the first character that isn't a digit, so `end` must reach the end
        // of the text: "80x" parses as 80 but is refused. A number too large for int is reported
        // through `ec`.
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || digits[0] == '+' ||
            port < 1 || port > 65535)
            return "--server: the port must be a number from 1 to 65535, got \"" + std::string(address) + "\"";
    }
    if (!HostName(host)) return usage;

    link.url = std::string(host);
    link.port = port;
    link.secure = secure;
    return std::nullopt;
}

// The order of the steps is the order of precedence. File errors get the file name in front; those
// from --server already name the option.
Error BuildSettings(const SettingsSources& sources, Settings& out) {
    bool hasRouletteSection = false;
    if (sources.fileText) {
        toml::table root;
        try {
            // The parser throws on bad syntax; catching it here turns it into the same kind of
            // message as other errors, with line and column.
            root = toml::parse(*sources.fileText, sources.fileName);
        } catch (const toml::parse_error& e) {
            std::ostringstream msg;
            msg << sources.fileName << ':' << e.source().begin.line << ':' << e.source().begin.column
                << ": " << e.description();
            return msg.str();
        }
        // A bare file name has no parent, so baseDir is empty and a relative caFile is left as
        // written.
        const std::string baseDir = std::filesystem::path(sources.fileName).parent_path().string();
        if (auto e = ReadFile(root, baseDir, out, hasRouletteSection)) return sources.fileName + ": " + *e;
    }
    if (!sources.serverUrl.empty()) {
        if (auto e = ApplyServerUrl(sources.serverUrl, out.server)) return e;
        out.serverConfigured = true;
    }
    // Repeats the copy made in ReadFile because --server may have changed the server link since,
    // and because ReadFile doesn't run without a file. A roulette section of its own is kept as
    // read.
    if (!hasRouletteSection) out.roulette_server = out.server;
    if (!sources.smsApiKeyEnv.empty()) out.account.sms_api_key = sources.smsApiKeyEnv;
    return std::nullopt;
}

Error LoadSettings(const std::string& configPath, const std::string& serverUrl, Settings& out) {
    SettingsSources sources;
    if (!configPath.empty()) {
        std::ifstream in(configPath, std::ios::binary);
        // Only a path that was given can fail here; with no path, fileText stays unset and
        // BuildSettings skips the parsing.
        if (!in) return configPath + ": cannot read the settings file";
        std::ostringstream text;
        text << in.rdbuf();
        sources.fileText = text.str();
        sources.fileName = configPath;
    }
    sources.serverUrl = serverUrl;
    // getenv returns null for an unset variable, and a std::string must not be assigned from null.
    if (const char* key = std::getenv("VANDORO_SMS_API_KEY")) sources.smsApiKeyEnv = key;
    return BuildSettings(sources, out);
}

}  // namespace vd
