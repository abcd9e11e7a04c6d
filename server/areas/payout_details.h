#pragma once
// What a payout detail must look like before the server keeps it or pays to it. Each check
// takes the text as the player typed it and gives the form that is stored (trimmed, and the
// bank code in capitals), or nullopt when it is not a plausible detail of its kind.

#include <optional>
#include <string>
#include <string_view>

namespace vd::server {

// A name as a bank holds it: 2 to 64 bytes once trimmed; letters (any script), blanks, "." "'" "-".
std::optional<std::string> AccountHolderName(std::string_view text);
// 9 to 18 digits.
std::optional<std::string> BankAccountNumber(std::string_view text);
// An Indian bank branch code: four letters, a zero, six letters or digits ("SBIN0001234").
std::optional<std::string> IfscCode(std::string_view text);
// A UPI address: "name@handle", the name of letters, digits and "." "_" "-", the handle of
// letters and digits starting with a letter.
std::optional<std::string> UpiAddress(std::string_view text);
// A ten-digit mobile number.
std::optional<std::string> PaytmNumber(std::string_view text);

}  // namespace vd::server
