/*
 * Turns numbers into text and back, escapes text for addresses, and measures UTF-8 text in UTF-16
 * units. The functions share no state and none calls another. Unusable input shows in the result:
 * the parser gives nullopt, and the length count charges one unit per bad byte.
 */
#include "core/format.h"

#include <charconv>
#include <cmath>

namespace vd {

std::string FormatNumber(double value, int significantDigits) {
    if (value == 0) return "0";  // also turns -0 into 0
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    // With 15 digits the longest result is 22 characters, sign and exponent included, so the
    // buffer suffices and the error code goes unread; a much larger digit count needs a larger
    // buffer. At 7 digits 12345678 becomes "1.234568e+07".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, significantDigits);
    return std::string(buffer, result.ptr);
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative and would index kHex out of
        // bounds.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<long long> ParseWholeNumber(std::string_view text) {
    // from_chars takes a minus sign itself; a plus sign is ours to skip, and only before digits.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        // Without this, "+-5" would be read as -5.
        if (text.starts_with('-')) return std::nullopt;
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects "12.5", where parsing stops at the point; empty text and overflow
    // arrive as error codes.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 1;
        std::size_t produces = 1;
        unsigned minimum = 0;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, produces = 2, minimum = 0x10000;
        } else if (lead >= 0xE0) {
            length = lead <= 0xEF ? 3 : 1, minimum = 0x800;
        } else if (lead >= 0xC2) {
            length = 2, minimum = 0x80;
        }
        // Validate the continuation bytes and the decoded range; anything wrong is one unit.
        if (length > 1 && i + length <= n) {
            // The mask keeps the lead byte's payload bits: E2 82 B9 starts with 2 and builds
            // 0x20B9, one unit.
            unsigned code = lead & (0x7F >> length);
            bool ok = true;
            for (std::size_t k = 1; k < length && ok; ++k) {
                const auto c = static_cast<unsigned char>(utf8[i + k]);
                ok = (c & 0xC0) == 0x80;
                code = (code << 6) | (c & 0x3F);
            }
            // The minimum rejects overlong forms, such as E0 80 80 for zero.
            ok = ok && code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
            if (ok) {
                units += produces;
                i += length;
                continue;
            }
        }
        // ASCII lands here too. Advancing a single byte after a failure means a text cut off after
        // E2 82 counts two units.
        units += 1;
        i += 1;
    }
    return units;
}

}  // namespace vd
