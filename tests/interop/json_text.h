#pragma once
// Reading JSON as text, for checks that a parsed tree would hide: the order of keys, white space,
// and the exact bytes a peer wrote.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd::test {

struct Member {
    std::string key;    // as written between the quotes
    std::string value;  // the value's text: a string with its quotes, a number, true, false, null
};

// The members of a flat object written with no white space anywhere outside strings, in order;
// nullopt for anything else (nested values, white space, trailing text, bad literals).
std::optional<std::vector<Member>> FlatMembers(std::string_view object);

// The argument text of the Socket.IO event packet 2["name",ARG] ("" for 2["name"]), or nullopt
// when `packet` is not that event with one argument or none.
std::optional<std::string_view> EventArgument(std::string_view packet, std::string_view name);

// The text of the innermost object in `document` that holds `member` (e.g. "path":"a/b") as one
// of its own members, or nullopt.
std::optional<std::string> ObjectHolding(std::string_view document, std::string_view member);

}  // namespace vd::test
