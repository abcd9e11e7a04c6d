// One pass over an argument's text that validates it and indexes its members, and the few
// routines that read a value out of the validated text. The rules are at the top of the header.

#include "net/json_index.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace vd::net::json_index {

namespace {

// Only the four white space characters JSON allows; a vertical tab or form feed between tokens
// makes the text malformed.
constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What a byte inside a string literal asks of the scanner.
enum StringByte : std::uint8_t { kPlain, kQuote, kEscape, kControl, kHigh };

// Entries not set here stay 0, which is kPlain, so the scanner's inner loop passes ordinary ASCII
// with one lookup a byte.
constexpr auto kStringBytes = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = kControl;
    table['"'] = kQuote;
    table['\\'] = kEscape;
    for (int c = 0x80; c < 0x100; ++c) table[c] = kHigh;
    return table;
}();

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of the four hex digits at p (known to be there and valid).
unsigned HexUnit(const char* p) {
    // "00e9" gives 0 | 0 | 14 << 4 | 9 = 0xE9.
    return unsigned(HexDigit(p[0]) << 12 | HexDigit(p[1]) << 8 | HexDigit(p[2]) << 4 | HexDigit(p[3]));
}

// A recursive descent over the text in which p_ only moves forward. Each parsing method starts
// with p_ on the first byte of its item and leaves it just past the end, or returns false, which
// ends the whole scan. canonical_ starts true and is cleared by whatever AppendCompact would write
// differently, so that a text already compact can later be copied as it is.
class Scanner {
public:
    Scanner(std::string_view text, Target target, Scan& scan)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), target_(target), scan_(scan) {}

    // The Scan may be reused from an earlier parse, so its results are reset first; clear() keeps
    // the vector's capacity. On false the Scan may be half filled and must not be used.
    bool Run() {
        scan_.members.clear();
        scan_.repeatedKeys = false;
        scan_.elements = 0;
        scan_.firstEscaped = false;
        SkipSpace();
        const char* start = p_;
        const bool whole = target_ == Target::Whole;
        // White space before the value is not part of its span, so it must not count against it.
        if (whole) canonical_ = true;
        if (!Value(0, whole)) return false;
        scan_.top = SpanOf(start);
        if (whole) {
            // Taken before the trailing white space is skipped, for the same reason.
            scan_.target = scan_.top;
            scan_.canonical = canonical_;
        }
        SkipSpace();
        // Anything but white space after the value, as in "{} x", makes the text malformed.
        return p_ == end_;
    }

private:
    // Must be called right after the value is read, while p_ is at its end. The casts lose nothing
    // because ScanText refuses texts whose size does not fit 32 bits.
    Span SpanOf(const char* start) const {
        return {std::uint32_t(start - begin_), std::uint32_t(p_ - start), KindOf(*start)};
    }
    // The first byte is enough because the value has already been validated: what is left for the
    // default is a digit or a minus sign.
    static Kind KindOf(char c) {
        switch (c) {
        case '"': return Kind::String;
        case '{': return Kind::Object;
        case '[': return Kind::Array;
        case 't': return Kind::True;
        case 'f': return Kind::False;
        case 'n': return Kind::Null;
        default: return Kind::Number;
        }
    }

    void SkipSpace() {
        while (p_ != end_ && IsSpace(*p_)) {
            ++p_;
            canonical_ = false;
        }
    }

    // `index`: this value is the target, whose members (when an object) are recorded.
    bool Value(int depth, bool index) {
        if (p_ == end_) return false;
        switch (*p_) {
        case '"': return String(nullptr);
        // The limit bounds the recursion, so deeply nested input fails instead of exhausting the
        // stack. The outermost container has depth 1 and one at depth kMaxDepth is still accepted.
        case '{': return depth < kMaxDepth && Object(depth + 1, index);
        case '[': return depth < kMaxDepth && Array(depth + 1);
        case 't': return Word("true");
        case 'f': return Word("false");
        case 'n': return Word("null");
        default: return Number();
        }
    }

    bool Word(std::string_view word) {
        // The length is checked first so that memcmp stays inside the text. "truex" passes here
        // and fails in the caller, which finds x where a comma, a bracket or the end must stand.
        if (std::size_t(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) return false;
        p_ += word.size();
        return true;
    }

    // p_ at the opening quote; leaves p_ past the closing one. `escaped` learns whether the
    // literal holds an escape.
    bool String(bool* escaped) {
        // The loop below stops only at bytes that need a decision. A raw control character is an
        // error, as is a byte sequence that is not valid UTF-8; valid non-ASCII text leaves
        // canonical_ alone, since it is written back unchanged.
        ++p_;
        for (;;) {
            while (p_ != end_ && kStringBytes[static_cast<unsigned char>(*p_)] == kPlain) ++p_;
            if (p_ == end_) return false;
            switch (kStringBytes[static_cast<unsigned char>(*p_)]) {
            case kQuote: ++p_; return true;
            case kControl: return false;
            case kHigh: {
                const std::size_t length = Utf8SequenceLength({p_, static_cast<std::size_t>(end_ - p_)});
                if (length == 0) return false;
                p_ += length;
                break;
            }
            default:  // an escape
                if (escaped) *escaped = true;
                if (!Escape()) return false;
            }
        }
    }

    bool Escape() {
        if (end_ - p_ < 2) return false;
        const char c = p_[1];
        switch (c) {
        // AppendJsonString writes these seven escapes back in the same form, so the text stays
        // canonical.
        case '"': case '\\': case 'b': case 'f': case 'n': case 'r': case 't': p_ += 2; return true;
        // Written back as a plain slash, so a copy of the text would not be compact.
        case '/': canonical_ = false; p_ += 2; return true;
        case 'u':
            if (end_ - p_ < 6) return false;
            // Only the digits are checked, not whether surrogates come in pairs; AppendUnescaped
            // settles that later.
            for (int i = 2; i < 6; ++i)
                if (HexDigit(p_[i]) < 0) return false;
            canonical_ = false;  // written back out as the character itself
            p_ += 6;
            return true;
        default: return false;
        }
    }

    bool Number() {
        const char* start = p_;
        if (*p_ == '-') ++p_;
        if (p_ == end_) return false;
        if (*p_ == '0') {
            // A zero ends the integer part, so "01" stops at the 1 and the caller rejects it.
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        } else {
            return false;
        }
        bool integer = true;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return false;
            while (p_ != end_ && IsDigit(*p_)) ++p_;
            integer = false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return false;
            while (p_ != end_ && *p_ == '0') ++p_;
            // Leading zeros of the exponent are not counted: 1e0000000005 is accepted, while
            // 1e1234567890, with ten significant digits, is malformed.
            int significant = 0;
            while (p_ != end_ && IsDigit(*p_)) ++p_, ++significant;
            if (significant >= 10) return false;
            integer = false;
        }
        // An integer of up to 18 digits is written back as it came; "-0" and the rest are not.
        const std::size_t digits = std::size_t(p_ - start) - (*start == '-');
        // Eighteen digits always fit a signed 64-bit integer. "-0" would be read as the integer 0
        // and written "0", and 1.50 would become 1.5, so neither may be copied as it stands.
        if (!integer || digits > 18 || (*start == '-' && start[1] == '0')) canonical_ = false;
        return true;
    }

    // Only the outermost array, at depth 1, records its first element, its element count and the
    // target; nested arrays are just validated. For ["ev",{"a":1}] the first element is at offset
    // 1 with length 4 and the target at offset 6 with length 7.
    bool Array(int depth) {
        const bool top = depth == 1;
        ++p_;
        SkipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (std::uint32_t element = 0;; ++element) {
            SkipSpace();
            const char* start = p_;
            const bool target = top && element == 1 && target_ == Target::SecondElement;
            if (top && element == 0 && p_ != end_ && *p_ == '"') {
                // A string in first place is read directly rather than through Value, which would
                // not report whether it holds escapes.
                if (!String(&scan_.firstEscaped)) return false;
                scan_.first = SpanOf(start);
            } else if (target) {
                // The target's compactness is measured on its own: a space elsewhere in the array
                // must not force the target to be rewritten. Afterwards both findings are joined
                // for the text as a whole.
                const bool outer = canonical_;
                canonical_ = true;
                if (!Value(depth, true)) return false;
                scan_.target = SpanOf(start);
                scan_.canonical = canonical_;
                canonical_ = outer && canonical_;
            } else {
                if (!Value(depth, false)) return false;
                if (top && element == 0) scan_.first = SpanOf(start);
            }
            if (top) scan_.elements = element + 1;
            SkipSpace();
            if (p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            // After a comma a value must follow: in "[1,]" the next round meets the bracket, which
            // Number rejects.
            ++p_;
        }
    }

    bool Object(int depth, bool index) {
        // Make copies only the target's text, so member offsets count from its opening brace and
        // not from the start of the whole text.
        const char* base = index ? p_ : nullptr;  // offsets of the target's members start here
        ++p_;
        SkipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (p_ == end_ || *p_ != '"') return false;
            const char* key = p_;
            bool keyEscaped = false;
            if (!String(&keyEscaped)) return false;
            const char* keyEnd = p_;
            SkipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            SkipSpace();
            const char* value = p_;
            // Members of nested objects are validated but not recorded; reading them takes another
            // parse of the value's text.
            if (!Value(depth, false)) return false;
            if (index) {
                Member& m = scan_.members.emplace_back();
                // The span leaves out the quotes. In {"a":1} the key literal starts at 1 and ends
                // before 4, so keyBegin is 2 and keyLength is 4 - 1 - 2 = 1; the value begins at
                // 5.
                m.keyBegin = std::uint32_t(key + 1 - base);
                m.keyLength = std::uint32_t(keyEnd - key - 2);
                m.keyEscaped = keyEscaped;
                // The raw bytes of an escaped key are not the key itself, so no prefix is taken
                // and Find unescapes it instead.
                if (!keyEscaped) m.keyPrefix = KeyPrefix({key + 1, m.keyLength});
                m.value = {std::uint32_t(value - base), std::uint32_t(p_ - value), KindOf(*value)};
            }
            SkipSpace();
            if (p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                if (index) scan_.repeatedKeys = HasRepeatedKey(base);
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
        }
    }

    // Whether a key of the indexed members comes twice: compared pairwise among a few members,
    // and among more exactly where a filter of the keys says it may. A key written with escapes
    // counts as a repeat, rather than being compared unescaped.
    bool HasRepeatedKey(const char* base) const {
        const std::vector<Member>& members = scan_.members;
        // Length and prefix settle most pairs without touching the text.
        const auto same = [base](const Member& a, const Member& b) {
            return a.keyLength == b.keyLength && a.keyPrefix == b.keyPrefix &&
                   std::memcmp(base + a.keyBegin, base + b.keyBegin, a.keyLength) == 0;
        };
        for (const Member& m : members)
            if (m.keyEscaped) return true;
        // Eight members make at most 28 pairs, so no filter is needed.
        if (members.size() <= 8) {
            for (std::size_t i = 1; i < members.size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (same(members[i], members[j])) return true;
            return false;
        }
        // A filter of 2048 bits. The upper five bits of h choose the word and the lower six the
        // bit: h = 130 is bit 2 of word 2. Equal keys have equal prefix and length and so the same
        // h, which means a clear bit proves the key new. A set bit may be mere coincidence, so the
        // earlier keys are then compared exactly.
        std::uint64_t seen[32] = {};
        for (std::size_t i = 0; i < members.size(); ++i) {
            const Member& m = members[i];
            const std::uint64_t h = (m.keyPrefix ^ m.keyLength) * 0x9E3779B97F4A7C15ull >> 53;  // 11 bits
            const std::uint64_t bit = std::uint64_t(1) << (h & 63);
            if (seen[h >> 6] & bit)
                for (std::size_t j = 0; j < i; ++j)
                    if (same(m, members[j])) return true;
            seen[h >> 6] |= bit;
        }
        return false;
    }

    const char* const begin_;
    const char* p_;
    const char* const end_;
    const Target target_;
    Scan& scan_;
    bool canonical_ = true;
};

// Expects a code point up to 0x10FFFF that is no surrogate; AppendUnescaped sees to both. 0xE9
// becomes the bytes C3 A9.
void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | cp >> 6);
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | cp >> 12);
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | cp >> 18);
        out += char(0x80 | (cp >> 12 & 0x3F));
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Index just past the string literal that opens at s[i]; the text is validated.
std::size_t SkipString(std::string_view s, std::size_t i) {
    for (++i; i < s.size(); ++i) {
        if (s[i] == '\\') ++i;
        else if (s[i] == '"') return i + 1;
    }
    return s.size();
}

}  // namespace

// The length of the valid UTF-8 sequence at the start of s, or 0 if there is none. s must not be
// empty, and an ASCII byte also gives 0, so callers ask only about bytes from 0x80 up.
std::size_t Utf8SequenceLength(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    std::size_t length = 0;
    // Four lead bytes narrow this range: after E0 and F0 it shuts out overlong forms, after ED the
    // surrogates, and after F4 anything above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead >= 0xE1 && lead <= 0xEC) length = 3;
    else if (lead == 0xED) length = 3, high = 0x9F;
    else if (lead >= 0xEE && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else if (lead == 0xF4) length = 4, high = 0x8F;
    else return 0;
    if (s.size() < length) return 0;
    if (b(1) < low || b(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return length;
}

// The first eight bytes of a key, padded with zeros, as one integer. It serves only for equality,
// so the machine's byte order does not matter. Lengths must be compared as well, since a short key
// and the same key followed by a zero byte share a prefix.
std::uint64_t KeyPrefix(std::string_view key) {
    std::uint64_t prefix = 0;
    if (!key.empty()) std::memcpy(&prefix, key.data(), std::min<std::size_t>(key.size(), sizeof prefix));
    return prefix;
}

bool ScanText(std::string_view text, Target target, Scan& scan) {
    if (text.size() > UINT32_MAX) return false;
    // Cleared here because Run sets a target only when it meets one; an array with fewer than two
    // elements leaves this empty span.
    scan.target = {};
    scan.canonical = false;
    return Scanner(text, target, scan).Run();
}

// Needs text that ScanText accepted: it reads the character after a backslash, and the four after
// a "u", without checking that they exist. The result is appended, so a reused buffer must be
// cleared by the caller.
void AppendUnescaped(std::string& out, std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t slash = s.find('\\', i);
        if (slash == std::string_view::npos) break;
        out.append(s.data() + i, slash - i);
        i = slash + 2;
        switch (s[slash + 1]) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            unsigned unit = HexUnit(s.data() + slash + 2);
            i = slash + 6;
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 6 <= s.size() && s[i] == '\\' && s[i + 1] == 'u') {
                const unsigned low = HexUnit(s.data() + i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    i += 6;
                }
            }
            // When the second escape is not a low surrogate, i still points at it, so it is
            // decoded on its own in the next round.
            if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;  // half of a pair, alone
            AppendUtf8(out, unit);
            break;
        }
        default: out += s[slash + 1]; break;  // " \ /
        }
    }
    out.append(s.data() + i, s.size() - i);
}

void AppendCompact(std::string& out, std::string_view v) {
    std::string scratch;
    std::size_t i = 0;
    while (i < v.size()) {
        const char c = v[i];
        if (IsSpace(c)) {
            ++i;
        } else if (c == '"') {
            const std::size_t end = SkipString(v, i);
            const std::string_view contents = v.substr(i + 1, end - i - 2);
            // The scan has already ruled out control characters and bad UTF-8, so a literal
            // without a backslash has nothing left to rewrite.
            if (contents.find('\\') == std::string_view::npos) {
                out.append(v.data() + i, end - i);  // nothing to resolve: it is written as it came
            } else {
                scratch.clear();
                AppendUnescaped(scratch, contents);
                AppendJsonString(out, scratch);
            }
            i = end;
        } else if (c == '-' || IsDigit(c)) {
            std::size_t end = i + 1;
            // This may be looser than a number's grammar, because in validated text none of these
            // characters can directly follow a number.
            while (end < v.size() && (IsDigit(v[end]) || v[end] == '.' || v[end] == 'e' || v[end] == 'E' ||
                                      v[end] == '+' || v[end] == '-'))
                ++end;
            AppendNumber(out, ReadNumber(v.substr(i, end - i)));
            i = end;
        } else {
            out += c;  // brackets, commas, colons and the letters of true, false and null
            ++i;
        }
    }
}

// Tells overflow from underflow after from_chars has reported only "out of range". s carries no
// sign. 0.001e400 has its first significant digit at exponent -3, and -3 + 400 is positive, so the
// result is infinite; 1e-400 gives 0.
double OutOfRangeMagnitude(std::string_view s) {
    // The decimal exponent of the first significant digit decides: digits before the point
    // count up, zeros right after it count down.
    long long exponent = 0;
    std::size_t i = 0;
    while (i < s.size() && s[i] == '0') ++i;
    long long integerDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++integerDigits;
    if (integerDigits > 0) {
        exponent = integerDigits - 1;
    } else {
        if (i == s.size() || s[i] != '.') return 0.0;
        ++i;
        long long zeros = 0;
        while (i < s.size() && s[i] == '0') ++i, ++zeros;
        if (i == s.size() || !IsDigit(s[i])) return 0.0;
        // For 0.001 two zeros are counted, giving -2 - 1 = -3.
        exponent = -zeros - 1;
    }
    while (i < s.size() && (IsDigit(s[i]) || s[i] == '.')) ++i;
    if (i < s.size()) {  // the exponent part, saturated rather than overflowed
        ++i;
        const bool minus = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        long long e = 0;
        // Capping at every digit keeps e * 10 far from overflow however long the exponent is.
        for (; i < s.size(); ++i) e = std::min<long long>(e * 10 + (s[i] - '0'), 1'000'000'000);
        exponent += minus ? -e : e;
    }
    // The sign is enough: a value whose exponent is near 0 fits a double and never gets here.
    return exponent > 0 ? HUGE_VAL : 0.0;
}

// Tries the narrowest exact form first: signed 64-bit, then unsigned, then double.
// 9223372036854775808 is one too large for the signed type and is read as Uint64, while an integer
// too large for that as well falls through to the double.
Number ReadNumber(std::string_view s) {
    Number n;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (s.find_first_of(".eE") == std::string_view::npos) {
        if (const auto r = std::from_chars(first, last, n.i); r.ec == std::errc() && r.ptr == last) return n;
        if (s[0] != '-') {
            if (const auto r = std::from_chars(first, last, n.u); r.ec == std::errc() && r.ptr == last) {
                n.type = Number::Type::Uint64;
                return n;
            }
        }
    }
    n.type = Number::Type::Double;
    const auto r = std::from_chars(first, last, n.d, std::chars_format::general);
    // from_chars leaves n.d untouched in this case, so a value has to be supplied.
    if (r.ec == std::errc::result_out_of_range) {
        const bool negative = s[0] == '-';
        n.d = OutOfRangeMagnitude(negative ? s.substr(1) : s);
        if (negative) n.d = -n.d;
    }
    return n;
}

double NumberAsDouble(const Number& n) {
    switch (n.type) {
    // Above 2^53 this may round: 9007199254740993 becomes 9007199254740992. JsonArgs::Int
    // therefore reads integers without coming through here.
    case Number::Type::Int64: return static_cast<double>(n.i);
    case Number::Type::Uint64: return static_cast<double>(n.u);
    default: return n.d;
    }
}

void AppendNumber(std::string& out, const Number& n) {
    // Enough for every case: the longest shortest-form double, such as -2.2250738585072014e-308,
    // takes 24 characters.
    char buffer[32];
    std::to_chars_result r{};
    switch (n.type) {
    case Number::Type::Int64: r = std::to_chars(buffer, buffer + sizeof buffer, n.i); break;
    case Number::Type::Uint64: r = std::to_chars(buffer, buffer + sizeof buffer, n.u); break;
    default:
        if (!std::isfinite(n.d)) {  // not JSON: a number too large for a double is written as 0
            out += '0';
            return;
        }
        // Without a format or precision, to_chars writes the shortest text that reads back as the
        // same double.
        r = std::to_chars(buffer, buffer + sizeof buffer, n.d);
    }
    out.append(buffer, r.ptr);
}

}  // namespace vd::net::json_index

namespace vd::net {

// Puts the header, the member index and a copy of the target's text into one allocation, in that
// order. The text comes last because characters need no alignment. Since it is a copy, the
// caller's buffer may go once this returns.
std::unique_ptr<JsonArgs::Impl> JsonArgs::Impl::Make(std::string_view text, const json_index::Scan& scan) {
    const std::size_t count = scan.target.kind == json_index::Kind::Object ? scan.members.size() : 0;
    const std::string_view target = text.substr(scan.target.begin, scan.target.length);
    void* memory = ::operator new(sizeof(Impl) + count * sizeof(json_index::Member) + target.size());
    auto impl = std::unique_ptr<Impl>(new (memory) Impl);
    impl->size = std::uint32_t(target.size());
    impl->count = std::uint32_t(count);
    impl->kind = scan.target.kind;
    impl->canonical = scan.canonical;
    impl->repeatedKeys = scan.repeatedKeys;
    auto* members = reinterpret_cast<json_index::Member*>(impl.get() + 1);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count) std::memcpy(static_cast<void*>(members), scan.members.data(), count * sizeof(json_index::Member));
    std::memcpy(reinterpret_cast<char*>(members + count), target.data(), target.size());
    return impl;
}

// Returns the member for key, or null. The pointer leads into this object's own block, so it lives
// no longer than the Impl.
const json_index::Member* JsonArgs::Impl::Find(std::string_view key) const {
    const std::uint64_t prefix = json_index::KeyPrefix(key);
    const std::string_view all = text();
    const auto matches = [&](const json_index::Member& m) {
        // The prefix already covers the first eight bytes, so only the rest is compared in the
        // text: for "pingInterval" that is "rval".
        if (!m.keyEscaped)
            return m.keyLength == key.size() && m.keyPrefix == prefix &&
                   (key.size() <= 8 || std::memcmp(all.data() + m.keyBegin + 8, key.data() + 8, key.size() - 8) == 0);
        // An escaped key is resolved at each lookup; the scan marks such objects as having
        // repeated keys, so they take the backward search below.
        std::string unescaped;
        json_index::AppendUnescaped(unescaped, all.substr(m.keyBegin, m.keyLength));
        return unescaped == key;
    };
    if (!repeatedKeys) {  // every key once: the first match is the one
        for (const json_index::Member* m = members(); m != members() + count; ++m)
            if (matches(*m)) return m;
        return nullptr;
    }
    // Searching from the end makes the last of several equal keys count. The comparison uses m
    // before the decrement, so the body sees the members from count - 1 down to 0.
    for (const json_index::Member* m = members() + count; m-- != members();)
        if (matches(*m)) return m;
    return nullptr;
}

}  // namespace vd::net
