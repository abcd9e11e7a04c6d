// Reading the server's JSON arguments, and writing JSON string literals.
//
// A handler must never be able to crash or misbehave on what the server sends: every read is
// total (absent keys, wrong types and out-of-range numbers all have a defined result), numbers
// that arrive as text are accepted in the forms a numeric parse of the server's own language
// takes, and text written for the server is always valid JSON and valid UTF-8.

#include "net/json.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

#include "net/json_index.h"

namespace vd::net {

using json_index::Kind;
using json_index::Member;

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
    thread_local json_index::Scan scan;  // keeps its members' capacity from one parse to the next
    if (!json_index::ScanText(text, json_index::Target::Whole, scan)) return std::nullopt;
    return JsonArgs(Impl::Make(text, scan));
}

namespace {

constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
    if (ec == std::errc::result_out_of_range) value = json_index::OutOfRangeMagnitude(s);
    else if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return negative ? -value : value;
}

int ClampToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);  // truncates toward zero
}

// A found value, read out of the argument's text.
struct Value {
    Kind kind;
    std::string_view text;  // as it stands in the argument, quotes included

    std::string_view Contents() const { return text.substr(1, text.size() - 2); }  // of a string
    bool Escaped() const { return Contents().find('\\') != std::string_view::npos; }
    // A string's value, resolved into `scratch` only when it holds escapes.
    std::string_view Unescaped(std::string& scratch) const {
        if (!Escaped()) return Contents();
        json_index::AppendUnescaped(scratch, Contents());
        return scratch;
    }
};

std::optional<Value> Find(const std::unique_ptr<JsonArgs::Impl>& impl, std::string_view key) {
    if (!impl || impl->kind != Kind::Object) return std::nullopt;
    const Member* m = impl->Find(key);
    if (!m) return std::nullopt;
    return Value{m->value.kind, impl->Of(m->value)};
}

std::optional<double> NumberOf(const Value& v) {
    if (v.kind == Kind::Number) return json_index::NumberAsDouble(json_index::ReadNumber(v.text));
    if (v.kind != Kind::String) return std::nullopt;
    std::string scratch;
    return NumberFromText(v.Unescaped(scratch));
}

// The compact text of a value of the argument: the text itself when it is already compact.
void AppendValue(std::string& out, const std::unique_ptr<JsonArgs::Impl>& impl, std::string_view text) {
    if (impl->canonical) out += text;
    else json_index::AppendCompact(out, text);
}

}  // namespace

bool JsonArgs::Has(std::string_view key) const { return Find(impl_, key).has_value(); }

std::string JsonArgs::String(std::string_view key) const {
    const auto v = Find(impl_, key);
    if (!v || v->kind == Kind::Null) return {};
    std::string out;
    switch (v->kind) {
    case Kind::String:
        if (!v->Escaped()) return std::string(v->Contents());
        json_index::AppendUnescaped(out, v->Contents());
        break;
    case Kind::Number: json_index::AppendNumber(out, json_index::ReadNumber(v->text)); break;
    default: AppendValue(out, impl_, v->text); break;
    }
    return out;
}

int JsonArgs::Int(std::string_view key) const {
    const auto v = Find(impl_, key);
    if (!v) return 0;
    if (v->kind == Kind::Number) {
        // Integers are clamped as integers: a conversion to double first would round 2^63-1 up.
        const json_index::Number n = json_index::ReadNumber(v->text);
        switch (n.type) {
        case json_index::Number::Type::Int64: return n.i > INT_MAX ? INT_MAX : n.i < INT_MIN ? INT_MIN : static_cast<int>(n.i);
        case json_index::Number::Type::Uint64: return n.u > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(n.u);
        default: return ClampToInt(n.d);
        }
    }
    const auto number = NumberOf(*v);
    return number ? ClampToInt(*number) : 0;
}

double JsonArgs::Double(std::string_view key) const {
    const auto v = Find(impl_, key);
    if (!v) return 0;
    const auto number = NumberOf(*v);
    if (!number || std::isnan(*number)) return 0.0;
    return std::clamp(*number, -DBL_MAX, DBL_MAX);
}

bool JsonArgs::Bool(std::string_view key) const {
    const auto v = Find(impl_, key);
    if (!v) return false;
    if (v->kind == Kind::True || v->kind == Kind::False) return v->kind == Kind::True;
    if (v->kind == Kind::String) {
        std::string scratch;
        const std::string_view s = v->Unescaped(scratch);
        if (s.size() == 4 && (s[0] | 0x20) == 't' && (s[1] | 0x20) == 'r' && (s[2] | 0x20) == 'u' && (s[3] | 0x20) == 'e')
            return true;
    }
    const auto number = NumberOf(*v);
    return number && *number != 0 && !std::isnan(*number);
}

bool JsonArgs::IsObject() const { return impl_ && impl_->kind == Kind::Object; }

std::string JsonArgs::Text() const {
    std::string out;
    AppendText(out);
    return out;
}

void JsonArgs::AppendText(std::string& out) const {
    if (impl_) AppendValue(out, impl_, impl_->text());
}

std::string JsonArgs::Raw(std::string_view key) const {
    const auto v = Find(impl_, key);
    if (!v) return {};
    std::string out;
    AppendValue(out, impl_, v->text);
    return out;
}

namespace {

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
            if (const std::size_t length = json_index::Utf8SequenceLength(text.substr(i))) {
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
