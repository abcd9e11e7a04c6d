/*
 * Cuts pieces out of JSON text by scanning characters, without building a tree, so what the caller
 * gets is exactly what was written. Every scan steps over string literals with StringEnd, which
 * keeps quotes, commas and braces inside strings from being taken for structure. Input that does
 * not fit ends in nullopt, not an exception.
 */
#include "json_text.h"

#include <cctype>

namespace vd::test {

namespace {

// The end of the string literal that starts at text[i] == '"', or npos when it is not closed.
std::size_t StringEnd(std::string_view text, std::size_t i) {
    // A backslash skips the character after it, so an escaped quote does not end the literal.
    for (++i; i < text.size(); ++i) {
        if (text[i] == '\\') ++i;
        else if (text[i] == '"') return i + 1;
    }
    return std::string_view::npos;
}

// Returns the position just past the scalar, or npos for an object, an array or white space. What
// follows is left to FlatMembers: `trueX` passes here but fails there, where a comma or brace must
// come next.
std::size_t ScalarEnd(std::string_view text, std::size_t i) {
    if (i < text.size() && text[i] == '"') return StringEnd(text, i);
    for (std::string_view literal : {"true", "false", "null"}) {
        if (text.substr(i, literal.size()) == literal) return i + literal.size();
    }
    if (i < text.size() && text[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' ||
                               text[i] == 'e' || text[i] == 'E' || text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const bool number = i > digits && std::isdigit(static_cast<unsigned char>(text[digits]));
    return number ? i : std::string_view::npos;
}

}  // namespace

std::optional<std::vector<Member>> FlatMembers(std::string_view object) {
    if (object.size() < 2 || object.front() != '{' || object.back() != '}') return std::nullopt;
    std::vector<Member> members;
    std::size_t i = 1;
    if (object[i] == '}') return i + 1 == object.size() ? std::optional(members) : std::nullopt;
    for (;;) {
        if (object[i] != '"') return std::nullopt;
        const std::size_t keyEnd = StringEnd(object, i);
        if (keyEnd == std::string_view::npos || keyEnd >= object.size() || object[keyEnd] != ':') return std::nullopt;
        const std::size_t valueEnd = ScalarEnd(object, keyEnd + 1);
        if (valueEnd == std::string_view::npos || valueEnd >= object.size()) return std::nullopt;
        // For {"k":12} i is 1, keyEnd 4 and valueEnd 7: the key is one character from 2, the value
        // two characters from 5.
        members.push_back({std::string(object.substr(i + 1, keyEnd - i - 2)),
                           std::string(object.substr(keyEnd + 1, valueEnd - keyEnd - 1))});
        i = valueEnd;
        if (object[i] == '}') return i + 1 == object.size() ? std::optional(members) : std::nullopt;
        if (object[i] != ',') return std::nullopt;
        // Stays inside the text, because the last character is known to be a brace and so cannot
        // be this comma.
        ++i;
    }
}

std::optional<std::string_view> EventArgument(std::string_view packet, std::string_view name) {
    const std::string head = "2[\"" + std::string(name) + "\"";
    if (packet.substr(0, head.size()) != head || packet.back() != ']') return std::nullopt;
    // The result is a view into `packet`, which must outlive it.
    std::string_view rest = packet.substr(head.size(), packet.size() - head.size() - 1);
    if (rest.empty()) return rest;
    if (rest.front() != ',') return std::nullopt;
    return rest.substr(1);
}

std::optional<std::string> ObjectHolding(std::string_view document, std::string_view member) {
    std::vector<std::size_t> open;  // where each enclosing object starts
    std::size_t wanted = std::string_view::npos;
    char previous = 0;  // the last character outside strings
    for (std::size_t i = 0; i < document.size(); ++i) {
        const char c = document[i];
        if (c == '"') {
            // Only a string right after a brace or comma can be a key, so the same text inside a
            // value is not matched. The first match wins.
            if (wanted == std::string_view::npos && !open.empty() && (previous == '{' || previous == ',') &&
                document.substr(i, member.size()) == member) {
                wanted = open.back();
            }
            i = StringEnd(document, i);
            if (i == std::string_view::npos) return std::nullopt;
            --i;
            previous = '"';
            continue;
        }
        if (c == '{') open.push_back(i);
        if (c == '}') {
            if (open.empty()) return std::nullopt;
            // Objects nested in the wanted one close and are popped first, so this brace is its
            // own.
            if (open.back() == wanted) return std::string(document.substr(wanted, i - wanted + 1));
            open.pop_back();
        }
        if (!std::isspace(static_cast<unsigned char>(c))) previous = c;
    }
    return std::nullopt;
}

}  // namespace vd::test
