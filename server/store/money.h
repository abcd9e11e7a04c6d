#pragma once
// Amounts of money. The store counts paise (hundredths of a rupee) as integers so that sums
// are exact; the wire and the settings speak rupees.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vd::server {

using Paise = std::int64_t;

// The largest amount any single field may name: ten million rupees.
constexpr Paise kMaxAmount = 10'000'000LL * 100;

// Rounded to the nearest paisa; nullopt for negative, non-finite or too-large values.
std::optional<Paise> PaiseFromRupees(double rupees);

// Decimal text as the client sends it: digits with at most two decimals ("10", "12.5",
// "0.25"), no sign, no blanks. Anything else, or more than kMaxAmount, is nullopt.
std::optional<Paise> ParseRupees(std::string_view text);

// Rupees in the shortest decimal form: 5000 -> "50", 1250 -> "12.5", 5 -> "0.05".
std::string RupeesText(Paise amount);

}  // namespace vd::server
