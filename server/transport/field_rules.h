#pragma once
// The shapes of the fields the areas accept from clients.

#include <cstddef>
#include <string_view>

namespace vd::server {

constexpr std::size_t kMaxEmailBytes = 100;
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMaxDeviceIdBytes = 128;
constexpr std::size_t kMaxReferralBytes = 32;
constexpr std::size_t kMaxAvatarBytes = 1 << 19;  // Base64 of a small PNG

// Exactly `count` ASCII digits.
inline bool Digits(std::string_view s, std::size_t count) {
    if (s.size() != count) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Something before the first at-sign, something after it, and no blanks.
inline bool PlausibleEmail(std::string_view s) {
    const auto at = s.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 >= s.size()) return false;
    for (char c : s)
        if (c == ' ') return false;
    return true;
}

inline std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Letters, digits, '+', '/' and '=' padding: the Base64 alphabet.
inline bool Base64Text(std::string_view s) {
    for (char c : s) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '/' || c == '=';
        if (!ok) return false;
    }
    return true;
}

}  // namespace vd::server
