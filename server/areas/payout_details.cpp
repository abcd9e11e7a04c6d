/*
 * Checks and tidies payout details typed by a player. Each public function trims blanks, tests the
 * length and characters, and returns its own copy of the accepted text, or nothing. The checks
 * cover form only; whether an account exists is not looked up.
 */
#include "server/areas/payout_details.h"

#include "server/transport/field_rules.h"

namespace vd::server {
namespace {

// Plain range tests do not depend on the locale and accept negative char values, unlike the
// standard isalpha.
bool AsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool AsciiDigit(char c) { return c >= '0' && c <= '9'; }

// True for empty text, so the caller must check the length itself.
bool AllDigits(std::string_view s) {
    for (char c : s)
        if (!AsciiDigit(c)) return false;
    return true;
}

}  // namespace

std::optional<std::string> AccountHolderName(std::string_view text) {
    const std::string_view name = TrimBlanks(text);
    // The size counts bytes, not letters: in UTF-8 a Devanagari letter takes three, so fewer of
    // them fit.
    if (name.size() < 2 || name.size() > 64) return std::nullopt;
    bool letter = false;
    for (char c : name) {
        // The cast is needed because char may be signed, and a byte such as 0xE0 would then
        // compare as negative.
        const bool other = static_cast<unsigned char>(c) >= 0x80;  // a letter of another script
        if (AsciiLetter(c) || other) letter = true;
        else if (c != ' ' && c != '.' && c != '\'' && c != '-') return std::nullopt;
    }
    // Refuses names made of punctuation alone, such as "-.-".
    if (!letter) return std::nullopt;
    return std::string(name);
}

std::optional<std::string> BankAccountNumber(std::string_view text) {
    const std::string_view number = TrimBlanks(text);
    if (number.size() < 9 || number.size() > 18 || !AllDigits(number)) return std::nullopt;
    return std::string(number);
}

// "abcd0001234" becomes "ABCD0001234": four letters, a zero, then six letters or digits.
std::optional<std::string> IfscCode(std::string_view text) {
    const std::string_view code = TrimBlanks(text);
    if (code.size() != 11) return std::nullopt;
    std::string out(code);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (int i = 0; i < 4; ++i)
        if (!AsciiLetter(out[i])) return std::nullopt;
    if (out[4] != '0') return std::nullopt;
    for (int i = 5; i < 11; ++i)
        if (!AsciiLetter(out[i]) && !AsciiDigit(out[i])) return std::nullopt;
    return out;
}

std::optional<std::string> UpiAddress(std::string_view text) {
    const std::string_view address = TrimBlanks(text);
    // Splits at the first "@"; a second one lands in the handle and is refused there.
    const auto at = address.find('@');
    if (at == std::string_view::npos || address.size() > 100) return std::nullopt;
    const std::string_view name = address.substr(0, at), handle = address.substr(at + 1);
    // "ab@bank1" passes, while "a@bank1" and "ab@1bank" do not.
    if (name.size() < 2 || handle.size() < 2 || !AsciiLetter(handle.front())) return std::nullopt;
    for (char c : name)
        if (!AsciiLetter(c) && !AsciiDigit(c) && c != '.' && c != '_' && c != '-') return std::nullopt;
    for (char c : handle)
        if (!AsciiLetter(c) && !AsciiDigit(c)) return std::nullopt;
    return std::string(address);
}

std::optional<std::string> PaytmNumber(std::string_view text) {
    const std::string_view number = TrimBlanks(text);
    // Ten digits with no country code, so "+91" in front is refused.
    if (!Digits(number, 10)) return std::nullopt;
    return std::string(number);
}

}  // namespace vd::server
