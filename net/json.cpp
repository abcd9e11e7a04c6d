// Reading the server's JSON arguments, and writing JSON string literals.
//
// A handler must never be able to crash or misbehave on what the server sends: every read is
// total (absent keys, wrong types and out-of-range numbers all have a defined result), numbers
// that arrive as text are accepted in the forms a numeric parse of the server's own language
// takes, and text written for the server is always valid JSON and valid UTF-8.

#include "net/json.h"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "net/json_tree.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace vd::net {

namespace json = boost::json;

JsonArgs::JsonArgs() = default;
JsonArgs::JsonArgs(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
JsonArgs::JsonArgs(JsonArgs&&) noexcept = default;
JsonArgs& JsonArgs::operator=(JsonArgs&&) noexcept = default;
JsonArgs::~JsonArgs() = default;

std::optional<JsonArgs> JsonArgs::Parse(std::string_view text) {
    auto args = ParseValue(text);
    if (!args || !args->IsObject()) return std::nullopt;
    return args;
}

std::optional<JsonArgs> JsonArgs::ParseValue(std::string_view text) {
    std::string mended;
    text = MendLoneSurrogates(text, mended);
    auto impl = Impl::ForText(text.size());
    if (!impl->Parse(text)) return std::nullopt;
    return JsonArgs(std::move(impl));
}

namespace {

const json::value* Find(const std::unique_ptr<JsonArgs::Impl>& impl, std::string_view key) {
    if (!impl || !impl->doc.is_object()) return nullptr;
    return impl->doc.get_object().if_contains(json::string_view(key.data(), key.size()));
}

void AppendDouble(std::string& out, double d) {
    if (!std::isfinite(d)) {  // not JSON; the parser never yields one, but stay total
        out += '0';
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    out.append(buffer, result.ptr);
}

template <class Integer>
void AppendInteger(std::string& out, Integer n) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    out.append(buffer, result.ptr);
}

// Compact JSON text of a value. Doubles are written in their shortest exact form (12.5, not
// 1.25E1) so that a number read as text looks the way the server wrote it.
void AppendValue(std::string& out, const json::value& v) {
    switch (v.kind()) {
    case json::kind::null: out += "null"; break;
    case json::kind::bool_: out += v.get_bool() ? "true" : "false"; break;
    case json::kind::int64: AppendInteger(out, v.get_int64()); break;
    case json::kind::uint64: AppendInteger(out, v.get_uint64()); break;
    case json::kind::double_: AppendDouble(out, v.get_double()); break;
    case json::kind::string: {
        const json::string& s = v.get_string();
        AppendJsonString(out, std::string_view(s.data(), s.size()));
        break;
    }
    case json::kind::array: {
        out += '[';
        bool first = true;
        for (const json::value& element : v.get_array()) {
            if (!first) out += ',';
            first = false;
            AppendValue(out, element);
        }
        out += ']';
        break;
    }
    case json::kind::object: {
        out += '{';
        bool first = true;
        for (const json::key_value_pair& member : v.get_object()) {
            if (!first) out += ',';
            first = false;
            AppendJsonString(out, std::string_view(member.key().data(), member.key().size()));
            out += ':';
            AppendValue(out, member.value());
        }
        out += '}';
        break;
    }
    }
}

constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What a well-formed unsigned decimal text that does not fit a double stands for: an infinity
// when its magnitude is too large (the reads clamp it), zero when too small.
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
        exponent = -zeros - 1;
    }
    while (i < s.size() && (IsDigit(s[i]) || s[i] == '.')) ++i;
    if (i < s.size()) {  // the exponent part, saturated rather than overflowed
        ++i;
        const bool minus = s[i] == '-';
        if (s[i] == '+' || s[i] == '-') ++i;
        long long e = 0;
        for (; i < s.size(); ++i) e = std::min<long long>(e * 10 + (s[i] - '0'), 1'000'000'000);
        exponent += minus ? -e : e;
    }
    return exponent > 0 ? HUGE_VAL : 0.0;
}

// A number written as text: surrounding white space, an optional sign, digits with an optional
// decimal point (at least one digit in all), an optional exponent. Anything else is not a number.
std::optional<double> NumberFromText(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j == s.size() || !IsDigit(s[j])) return std::nullopt;
        while (j < s.size() && IsDigit(s[j])) ++j;
        i = j;
    }
    if (i != s.size()) return std::nullopt;

    // from_chars takes no '+', and reads ".5" and "5." as plain decimal numbers.
    double value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) value = OutOfRangeMagnitude(s);
    else if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return negative ? -value : value;
}

int ClampToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);  // truncates toward zero
}

std::optional<double> NumberOf(const json::value& v) {
    switch (v.kind()) {
    case json::kind::int64: return static_cast<double>(v.get_int64());
    case json::kind::uint64: return static_cast<double>(v.get_uint64());
    case json::kind::double_: return v.get_double();
    case json::kind::string: {
        const json::string& s = v.get_string();
        return NumberFromText(std::string_view(s.data(), s.size()));
    }
    default: return std::nullopt;
    }
}

}  // namespace

bool JsonArgs::Has(std::string_view key) const { return Find(impl_, key) != nullptr; }

std::string JsonArgs::String(std::string_view key) const {
    const json::value* v = Find(impl_, key);
    if (!v || v->is_null()) return {};
    if (v->is_string()) return std::string(v->get_string());
    std::string out;
    AppendValue(out, *v);
    return out;
}

int JsonArgs::Int(std::string_view key) const {
    const json::value* v = Find(impl_, key);
    if (!v) return 0;
    // Integers are clamped as integers: a conversion to double first would round 2^63-1 up.
    if (v->is_int64()) {
        const std::int64_t n = v->get_int64();
        return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
    }
    if (v->is_uint64()) return v->get_uint64() > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(v->get_uint64());
    const auto number = NumberOf(*v);
    return number ? ClampToInt(*number) : 0;
}

double JsonArgs::Double(std::string_view key) const {
    const json::value* v = Find(impl_, key);
    if (!v) return 0;
    const auto number = NumberOf(*v);
    if (!number || std::isnan(*number)) return 0.0;
    return std::clamp(*number, -DBL_MAX, DBL_MAX);
}

bool JsonArgs::Bool(std::string_view key) const {
    const json::value* v = Find(impl_, key);
    if (!v) return false;
    if (v->is_bool()) return v->get_bool();
    if (v->is_string()) {
        const json::string& s = v->get_string();
        if (s.size() == 4 && (s[0] | 0x20) == 't' && (s[1] | 0x20) == 'r' && (s[2] | 0x20) == 'u' && (s[3] | 0x20) == 'e')
            return true;
    }
    const auto number = NumberOf(*v);
    return number && *number != 0 && !std::isnan(*number);
}

bool JsonArgs::IsObject() const { return impl_ && impl_->doc.is_object(); }

std::string JsonArgs::Text() const {
    std::string out;
    AppendText(out);
    return out;
}

void JsonArgs::AppendText(std::string& out) const {
    if (impl_) AppendValue(out, impl_->doc);
}

std::string JsonArgs::Raw(std::string_view key) const {
    const json::value* v = Find(impl_, key);
    if (!v) return {};
    std::string out;
    AppendValue(out, *v);
    return out;
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is not one
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, or cut short).
std::size_t Utf8SequenceLength(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    std::size_t length = 0;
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

// The UTF-16 code unit of the escape "\uXXXX" at s[i], or -1 when there is none there.
int EscapedUnit(std::string_view s, std::size_t i) {
    if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return -1;
    int unit = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        const char c = s[k];
        int digit = 0;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

constexpr bool IsHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string_view MendLoneSurrogates(std::string_view text, std::string& scratch) {
    bool copied = false;
    for (std::size_t i = text.find('\\'); i != std::string_view::npos; i = text.find('\\', i)) {
        const int unit = EscapedUnit(text, i);
        if (unit < 0) {
            i += 2;  // any other escape, "\\" included, is two characters long
            continue;
        }
        if (IsHighSurrogate(unit) && IsLowSurrogate(EscapedUnit(text, i + 6))) {
            i += 12;
            continue;
        }
        if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            if (!copied) {
                scratch.assign(text.data(), text.size());
                text = scratch;
                copied = true;
            }
            scratch.replace(i + 2, 4, "FFFD");
        }
        i += 6;
    }
    return text;
}

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;  // start of the pending stretch that needs no escaping
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (const std::size_t length = Utf8SequenceLength(text.substr(i))) {
                i += length;
                continue;
            }
        }
        out.append(text.data() + run, i - run);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no valid sequence
            }
        }
        run = ++i;
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

}  // namespace vd::net
