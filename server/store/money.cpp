/*
 * Converts rupees, given as a double or as text, into whole paise, and turns paise back into text.
 * Both parsers test against the same upper limit and answer nullopt instead of clamping, so an
 * amount they return lies between 0 and kMaxAmount. The text path works digit by digit and never
 * passes through a double. RupeesText also accepts negative amounts, which neither parser yields.
 */
#include "server/store/money.h"

#include <cmath>

namespace vd::server {

std::optional<Paise> PaiseFromRupees(double rupees) {
    // NaN compares false with any number, so the sign test alone would let it through.
    if (!std::isfinite(rupees) || rupees < 0) return std::nullopt;
    // The product can land just under a whole paisa: 0.29 * 100 gives 28.999..., which a plain
    // cast would cut to 28 and rounding makes 29.
    const double paise = std::round(rupees * 100);
    // Compared as doubles before the cast, because casting a double outside the integer's range is
    // undefined.
    if (paise > static_cast<double>(kMaxAmount)) return std::nullopt;
    return static_cast<Paise>(paise);
}

std::optional<Paise> ParseRupees(std::string_view text) {
    const auto dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    // Nine digits keep the sum far inside 64 bits: at most 99,999,999,999 paise before the limit
    // is tested. Leading zeros count towards the nine.
    if (whole.empty() || whole.size() > 9) return std::nullopt;
    if (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 2)) return std::nullopt;
    Paise value = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    Paise cents = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        // A missing digit counts as zero, so "12.5" builds cents as 5, then 50, and the result is
        // 1250.
        const char c = i < fraction.size() ? fraction[i] : '0';
        if (c < '0' || c > '9') return std::nullopt;
        cents = cents * 10 + (c - '0');
    }
    value = value * 100 + cents;
    if (value > kMaxAmount) return std::nullopt;
    return value;
}

std::string RupeesText(Paise amount) {
    std::string out;
    if (amount < 0) {
        out += '-';
        amount = -amount;
    }
    out += std::to_string(amount / 100);
    const Paise cents = amount % 100;
    if (cents != 0) {
        out += '.';
        out += static_cast<char>('0' + cents / 10);
        // Only a trailing zero is dropped; the tens digit is written even when it is zero, so 1250
        // gives "12.5" but 1205 gives "12.05".
        if (cents % 10 != 0) out += static_cast<char>('0' + cents % 10);
    }
    return out;
}

}  // namespace vd::server
