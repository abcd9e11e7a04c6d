/*
 * Hands an address to an outside program, trying one command after another until a process starts.
 * OpenURL first checks with Scheme that the text begins with a usable scheme, then walks the
 * argument vectors from Commands, where Expand turns each BROWSER entry into one. The only state
 * is the browser string, set by the constructors. UrlForLog cuts an address down to what the
 * success line shows.
 */
#include "platform/desktop/url_opener.h"

#include <cctype>
#include <cstdlib>

#include "engine/log.h"
#include "platform/desktop/spawn.h"

namespace vd {

namespace {

std::string_view Scheme(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == 0 || colon == std::string_view::npos) return {};
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    for (const char c : url.substr(0, colon))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    return url.substr(0, colon);
}

// One BROWSER entry as an argument vector, with the address put in.
std::vector<std::string> Expand(std::string_view command, std::string_view url) {
    std::vector<std::string> argv;
    bool placed = false;
    std::size_t i = 0;
    while (i < command.size()) {
        while (i < command.size() && (command[i] == ' ' || command[i] == '\t')) ++i;
        if (i == command.size()) break;
        std::string word;
        for (; i < command.size() && command[i] != ' ' && command[i] != '\t'; ++i) {
            // The address goes in whole and is not scanned again, so blanks or percent signs in it
            // can't split or change the argument. A % before another character, or at the end,
            // stays as it is.
            if (command[i] == '%' && i + 1 < command.size()) {
                if (command[i + 1] == 's') {
                    word += url;
                    placed = true;
                    ++i;
                    continue;
                }
                if (command[i + 1] == '%') {
                    word += '%';
                    ++i;
                    continue;
                }
            }
            word += command[i];
        }
        argv.push_back(std::move(word));
    }
    // A blank entry has to stay empty, so that Commands drops it instead of taking the address for
    // a program.
    if (!argv.empty() && !placed) argv.emplace_back(url);
    return argv;
}

}  // namespace

DesktopUrlOpener::DesktopUrlOpener() {
    if (const char* b = std::getenv("BROWSER")) browser_ = b;
}

DesktopUrlOpener::DesktopUrlOpener(std::string browser) : browser_(std::move(browser)) {}

std::vector<std::vector<std::string>> DesktopUrlOpener::Commands(std::string_view browser,
                                                                 std::string_view url) {
    std::vector<std::vector<std::string>> commands;
    while (!browser.empty()) {
        const auto colon = browser.find(':');
        auto argv = Expand(browser.substr(0, colon), url);
        if (!argv.empty()) commands.push_back(std::move(argv));
        // The last entry must leave here: npos + 1 wraps to 0, so remove_prefix would take nothing
        // and the loop would not end.
        if (colon == std::string_view::npos) break;
        browser.remove_prefix(colon + 1);
    }
    commands.push_back({"xdg-open", std::string(url)});
    return commands;
}

bool DesktopUrlOpener::OpenURL(std::string_view url) {
    if (Scheme(url).empty()) {
        log::Warn("open url: not an address with a scheme, not opened");
        return false;
    }
    for (const auto& argv : Commands(browser_, url)) {
        if (auto pid = Spawn(argv)) {
            ReapInBackground(*pid);
            log::Info("open url: " + UrlForLog(url) + " with " + argv[0]);
            return true;
        }
    }
    // Whole, as the player sees it on screen: the game's addresses carry no secret (the payment
    // page's token lives in the page, not in its address).
    log::Warn("open url: no program could open " + std::string(url));
    return false;
}

std::string UrlForLog(std::string_view url) {
    const std::string_view scheme = Scheme(url);
    if (scheme.empty()) return "(no address)";
    std::string_view rest = url.substr(scheme.size() + 1);
    if (rest.substr(0, 2) != "//") return std::string(scheme) + ":";
    rest.remove_prefix(2);
    // Cut at the path first, or an @ in the path would count as the end of the user part.
    // "u:p@h:80/x" becomes "u:p@h:80", then "h:80", then "h".
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // A bracketed IPv6 host keeps its colons; otherwise a colon starts the port.
    if (!rest.empty() && rest.front() == '[') {
        // Without a closing bracket, npos + 1 is 0 and the host is logged as empty.
        rest = rest.substr(0, rest.find(']') + 1);
    } else {
        rest = rest.substr(0, rest.find(':'));
    }
    return std::string(scheme) + "://" + std::string(rest);
}

}  // namespace vd
