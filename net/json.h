#pragma once
// Reading server arguments. The rules every handler relies on:
//   - a key that is absent reads as "", 0 or false;
//   - a number may arrive as a JSON number or as a numeric string;
//   - an integer read truncates toward zero and clamps to the int range instead of overflowing;
//   - texts compare exactly ("yes", "no", "complete");
//   - when a key comes twice, the last one counts.
//
// An event's argument is validated once, on the network thread, and handed to its handlers as a
// JsonArgs: its text and an index of its members, so that a read looks at the one value it
// names (net/json_index.h). A JsonArgs that holds no object (absent, malformed, or another JSON
// value) reads every key as absent.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vd::net {

class JsonArgs {
public:
    // An object, or nullopt (logged by the caller) for malformed text or any other JSON value.
    static std::optional<JsonArgs> Parse(std::string_view text);
    // Any JSON value (an acknowledgement's array, say); nullopt for malformed text.
    static std::optional<JsonArgs> ParseValue(std::string_view text);
    JsonArgs();  // holds nothing: an event without an argument
    JsonArgs(JsonArgs&&) noexcept;
    JsonArgs& operator=(JsonArgs&&) noexcept;
    ~JsonArgs();

    bool Has(std::string_view key) const;
    std::string String(std::string_view key) const;  // a number reads as its JSON text
    int Int(std::string_view key) const;
    double Double(std::string_view key) const;
    float Float(std::string_view key) const { return static_cast<float>(Double(key)); }
    bool Bool(std::string_view key) const;            // true, or a non-zero number, or "true"
    std::string Raw(std::string_view key) const;      // the value's JSON text, "" when absent

    bool IsObject() const;
    // The whole value as compact JSON text, "" when it holds nothing: no white space, strings
    // escaped as AppendJsonString escapes them, numbers in their shortest exact form. For the
    // few readers that keep or forward the text.
    std::string Text() const;
    // The same text appended to `out`, whose capacity a reader that keeps the text can reuse.
    void AppendText(std::string& out) const;

    struct Impl;  // defined in net/json_index.h, for the parsers in net/ only
    explicit JsonArgs(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

// `text` with every \uD800-\uDFFF escape that is not half of a high-low pair replaced by
// \uFFFD, so that a string cut inside an emoji by the sender still parses, with U+FFFD in place.
// The length does not change. Returns `text` itself when there is nothing to mend; otherwise the
// mended copy, held in `scratch`.
std::string_view MendLoneSurrogates(std::string_view text, std::string& scratch);

// Appends `text` as a JSON string literal: quotes, backslashes and control characters escaped,
// other UTF-8 passed through unchanged.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace vd::net
