/*
 * Turns raw request text into checked values and builds the answers. ParseForm cuts a body into
 * pairs and runs PercentDecode on both halves, and FormValue searches the result. FromThisMachine
 * joins two separate tests, on the peer's address and on the Host header. The functions keep no
 * state between calls, and a broken escape comes back as nullopt rather than as a partial result.
 */
#include "server/transport/http_forms.h"

#include <algorithm>

namespace vd::server {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// One pass, and decoded text is not read again: "%2541" gives "%41", not "A". With `plusIsSpace` a
// literal plus has to arrive as "%2B".
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsSpace) {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 refuses it,
            // while "%41" has size 3 and passes.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<Form> ParseForm(std::string_view body) {
    Form form;
    while (!body.empty()) {
        const auto amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        // Splitting comes before decoding, so an escaped separator stays data: "a%26b=c%3Dd" gives
        // the key "a&b" and the value "c=d". A pair without '=' gets an empty value, and one
        // broken escape refuses the whole form.
        auto key = PercentDecode(pair.substr(0, eq));
        auto value = PercentDecode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        if (!key || !value) return std::nullopt;
        form.emplace_back(std::move(*key), std::move(*value));
    }
    return form;
}

std::optional<std::string> FormValue(const Form& form, std::string_view key) {
    for (const auto& [k, v] : form)
        if (k == key) return v;
    return std::nullopt;
}

// A single pass, so the ampersands it writes are not escaped again. Both kinds of quote are
// covered, which lets the result stand inside a quoted attribute value too.
std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

bool IsLoopbackAddress(std::string_view address) {
    if (address == "::1") return true;
    if (address.starts_with("::ffff:")) address.remove_prefix(7);
    return address.starts_with("127.");
}

bool IsLoopbackHost(std::string_view host) {
    if (host.starts_with("[")) {
        const auto end = host.find(']');
        if (end == std::string_view::npos) return false;
        const auto rest = host.substr(end + 1);
        if (!rest.empty() && (rest[0] != ':' || rest.size() == 1)) return false;
        return host.substr(1, end - 1) == "::1";
    }
    // An unbracketed "::1" ends here: its first colon leaves ":1" as the port, which is not all
    // digits.
    if (const auto colon = host.find(':'); colon != std::string_view::npos) {
        const auto port = host.substr(colon + 1);
        if (port.empty() || port.find_first_not_of("0123456789") != std::string_view::npos) return false;
        host = host.substr(0, colon);
    }
    if (host == "localhost") return true;
    // A dotted 127.x.y.z of digits only, so that "127.0.0.1.example.com" is not taken for it.
    if (!host.starts_with("127.") || host.find_first_not_of("0123456789.") != std::string_view::npos) return false;
    return std::count(host.begin(), host.end(), '.') == 3 && !host.ends_with(".");
}

// The client writes the Host header itself, so that alone proves nothing about where it runs; the
// peer address alone would let in a rebound name.
bool FromThisMachine(const Request& request) {
    return IsLoopbackAddress(request.remoteAddress) && IsLoopbackHost(request.host);
}

Response HtmlPage(int status, std::string_view title, std::string_view bodyHtml) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
    page += HtmlEscape(title);
    page += "</title><style>body{font-family:sans-serif;max-width:36em;margin:2em auto;padding:0 1em;line-height:1.5}"
            "button{font-size:1.2em;padding:.5em 2em}</style></head><body><h1>";
    page += HtmlEscape(title);
    page += "</h1>\n";
    // Goes in unescaped, unlike the title, so callers must pass outside text through HtmlEscape
    // first.
    page += bodyHtml;
    page += "\n</body></html>\n";
    return {status, "text/html; charset=utf-8", std::move(page)};
}

Response JsonResponse(int status, std::string body) { return {status, "application/json", std::move(body)}; }

}  // namespace vd::server
