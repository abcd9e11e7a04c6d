#pragma once
// How numbers become text, for the screen and for the server, how a typed amount becomes a
// number, and how long a text is when the rules count it in 16-bit code units (the ten-digit
// number, the six-digit code).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vd {

// General format, the shortest form with up to `significantDigits` digits and a point as the
// decimal separator: 250, 12.5, 0.1. Balances and amounts use 7 digits; the referral
// commission is computed in double precision and written with 15.
std::string FormatNumber(double value, int significantDigits = 7);
inline std::string FormatCommission(double value) { return FormatNumber(value, 15); }
// "₹" followed by the number, as every chips text shows it: Rupees(100) is "₹100".
inline std::string Rupees(double amount) { return "\u20B9" + FormatNumber(amount); }

// A whole number as an amount field holds it: an optional sign and decimal digits, nothing
// else (no blanks, no point); nullopt for anything else or a number out of range.
std::optional<long long> ParseWholeNumber(std::string_view text);
// What an amount field says when its text is not a whole number of rupees.
inline constexpr std::string_view kWholeRupees = "Enter a whole number of rupees";

// A query value for an address: every byte but the unreserved letters, digits and "-._~" as
// %XX, so a text can never add keys or end the address ("Hello!! Vandoro" becomes
// "Hello%21%21%20Vandoro").
std::string PercentEncode(std::string_view text);

// Length of a UTF-8 text in UTF-16 code units: 1 per character of the basic plane, 2 above it.
// A byte that starts no valid sequence counts as one unit, as a decoder's replacement would.
std::size_t Utf16Length(std::string_view utf8);

}  // namespace vd
