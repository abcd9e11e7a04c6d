/*
 * Judges an address by its text alone, with no name lookup. IsLoopbackHost cuts the authority down
 * to the bare host, tries the known names, and leaves the rest to the dotted-decimal check.
 */
#include "core/url.h"

#include <charconv>
#include <string>

namespace vd {
namespace {

bool IsIpv4Loopback(std::string_view host) {
    int parts = 0;
    while (true) {
        const auto dot = host.find('.');
        const std::string_view part = host.substr(0, dot);
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || part.size() > 3 || ec != std::errc() || end != part.data() + part.size() || value > 255)
            return false;
        if (parts == 0 && value != 127) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        host.remove_prefix(dot + 1);
    }
    return parts == 4;
}

}  // namespace

bool IsLoopbackHost(std::string_view authority) {
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        if (close == std::string_view::npos) return false;
        host = host.substr(1, close - 1);
        return host == "::1";
    }
    // Tested before the port is cut, since cutting `::1` at its first colon would leave nothing.
    if (host == "::1") return true;
    host = host.substr(0, host.find(':'));
    if (host.size() == 9 || host.size() == 10) {
        std::string lower(host);
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (lower == "localhost" || lower == "localhost.") return true;
    }
    return IsIpv4Loopback(host);
}

}  // namespace vd
