#pragma once
// The reader behind a JsonArgs: one validating pass over the text, which keeps the text and a flat
// index of the top-level object's members, so that a handler's read looks at one value and
// nothing else is ever built. For the parsers in net/ only; nothing outside net/ includes this.
//
// Rules:
//   - the text accepted is RFC 8259 JSON in valid UTF-8, nested at most kMaxDepth deep, as the
//     standard parsers take it (no comments, no trailing commas, no NaN), with two allowances:
//     a lone surrogate escape (a sender that cut a string inside an emoji) reads as U+FFFD, and
//     an exponent of ten digits or more is refused rather than overflowed;
//   - when a key comes twice, the last one counts, in every read;
//   - an argument and its index come in one allocation, so handing an event on costs one;
//   - a value is written back out compactly: no white space, strings escaped as AppendJsonString
//     escapes them, numbers in their shortest exact form (an integer as its digits).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/json.h"

namespace vd::net::json_index {

inline constexpr int kMaxDepth = 32;

enum class Kind : std::uint8_t { String, Number, True, False, Null, Object, Array };

// Where a value lies in the text: its first byte and its length, quotes and brackets included.
struct Span {
    std::uint32_t begin = 0;
    std::uint32_t length = 0;
    Kind kind = Kind::Null;
};

// One member of the indexed object. The key's bytes lie between its quotes; `keyPrefix` holds
// its first eight bytes (zero-padded) so that a look-up rejects other keys without touching the
// text. A key written with escapes is compared unescaped, on the slow path.
struct Member {
    std::uint64_t keyPrefix = 0;
    std::uint32_t keyBegin = 0;
    std::uint32_t keyLength = 0;
    Span value;
    bool keyEscaped = false;
};

std::uint64_t KeyPrefix(std::string_view key);

// What one pass over a text found. Offsets are into the text scanned; a member's are relative
// to `target`, the value whose text an argument keeps.
struct Scan {
    Span top;                   // the whole value
    Span target;                // the value indexed: the whole value, or an event's argument
    std::uint32_t elements = 0; // of a top-level array
    Span first;                 // a top-level array's first element (an event's name)
    bool firstEscaped = false;  // the first element, a string, holds escapes
    bool canonical = false;     // the target's text is already compact (see the rules above)
    bool repeatedKeys = false;  // some key of the target may come twice (one written with escapes, say)
    std::vector<Member> members;  // of the target, when it is an object; kept between scans
};

enum class Target { Whole, SecondElement };

// Validates `text` as one JSON value and fills `scan`; false when it is not JSON by the rules
// above. With SecondElement, the target is a top-level array's second element (when there is one).
bool ScanText(std::string_view text, Target target, Scan& scan);

// Length of the well-formed UTF-8 sequence of two or more bytes at the start of `s`, or 0 when
// there is none there (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF,
// or cut short).
std::size_t Utf8SequenceLength(std::string_view s);

// Appends the value of a string literal's contents (the bytes between its quotes), escapes
// resolved and lone surrogates read as U+FFFD.
void AppendUnescaped(std::string& out, std::string_view contents);

// The compact text of a validated value.
void AppendCompact(std::string& out, std::string_view value);

// A validated JSON number as the standard tree holds it: an integer that fits 64 bits as one,
// anything else as a double (infinite when too large, zero when too small).
struct Number {
    enum class Type : std::uint8_t { Int64, Uint64, Double } type = Type::Int64;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
};
Number ReadNumber(std::string_view text);
void AppendNumber(std::string& out, const Number& n);
double NumberAsDouble(const Number& n);
// What a well-formed unsigned decimal text that does not fit a double stands for: an infinity
// when its magnitude is too large, zero when too small.
double OutOfRangeMagnitude(std::string_view unsignedText);

}  // namespace vd::net::json_index

namespace vd::net {

// An argument: its text and the index of its members, in one block.
struct alignas(json_index::Member) JsonArgs::Impl {
    static std::unique_ptr<Impl> Make(std::string_view text, const json_index::Scan& scan);
    static void operator delete(void* p) { ::operator delete(p); }

    std::string_view text() const { return {reinterpret_cast<const char*>(members() + count), size}; }
    const json_index::Member* members() const { return reinterpret_cast<const json_index::Member*>(this + 1); }
    std::string_view Of(const json_index::Span& s) const { return text().substr(s.begin, s.length); }
    // The member whose key is `key` (the last of them), or null.
    const json_index::Member* Find(std::string_view key) const;

    std::uint32_t size = 0;   // of the text
    std::uint32_t count = 0;  // members
    json_index::Kind kind = json_index::Kind::Null;
    bool canonical = false;
    bool repeatedKeys = false;  // searched from the end, where the last of a key is

private:
    Impl() = default;
};
static_assert(alignof(JsonArgs::Impl) >= alignof(json_index::Member));

}  // namespace vd::net
