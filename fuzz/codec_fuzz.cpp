// The link's packet codec, the client's JSON reading rules and the server's strict field and form
// readers, on one text. Outputs are read back so a parse that lies about its results shows.

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <climits>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "net/codec.h"
#include "net/json.h"
#include "server/transport/dispatch.h"
#include "server/transport/http_forms.h"

namespace {

void Codec(std::string_view text) {
    using namespace vd::net::codec;
    if (auto eio = ParseEio(text)) {
        if (eio->type == EioType::Open) ParseOpen(eio->data);
        if (eio->type == EioType::Message) {
            std::string why;
            if (auto sio = ParseSio(eio->data, &why)) {
                // What we parsed must encode back to a packet that parses the same.
                if (sio->type == SioType::Event && sio->nsp == "/") {
                    std::string again;
                    AppendEvent(again, sio->name, sio->data, sio->id);
                    auto back = ParseSio(again);
                    if (!back || back->name != sio->name || back->id != sio->id) __builtin_trap();
                }
            }
        }
    }
}

// The one rule where the client's reader and the standard parser part: an exponent of ten
// digits or more is refused outright, where the standard parser takes some of them.
bool HasLongExponent(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != 'e' && text[i] != 'E') continue;
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t digits = 0;
        for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j) digits += digits > 0 || text[j] != '0';
        if (digits >= 10) return true;
    }
    return false;
}

void Json(std::string_view text, std::string_view key) {
    std::string scratch;
    const std::string_view mended = vd::net::MendLoneSurrogates(text, scratch);
    if (mended.size() != text.size()) __builtin_trap();
    // The client's reader takes exactly what the standard parser takes, and reads the same values.
    boost::json::error_code ec;
    const boost::json::value tree = boost::json::parse(boost::json::string_view(mended.data(), mended.size()), ec);
    const auto value = vd::net::JsonArgs::ParseValue(mended);
    if (value.has_value() == bool(ec) && !HasLongExponent(mended)) __builtin_trap();
    if (value) {
        // Its compact text parses again, and from its second writing on reads back to itself (a
        // number that comes to a negative zero is written "-0", which reads as the integer 0).
        const auto again = vd::net::JsonArgs::ParseValue(value->Text());
        if (!again) __builtin_trap();
        const std::string twice = again->Text();
        const auto thrice = vd::net::JsonArgs::ParseValue(twice);
        if (!thrice || thrice->Text() != twice) __builtin_trap();
    }
    if (value && !ec && tree.is_object()) {
        const boost::json::value* member = tree.get_object().if_contains(boost::json::string_view(key.data(), key.size()));
        if (value->Has(key) != (member != nullptr)) __builtin_trap();
        if (member && member->is_string() && value->String(key) != std::string_view(member->get_string())) __builtin_trap();
        if (member && member->is_int64()) {
            const std::int64_t n = member->get_int64();
            if (value->Int(key) != (n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : int(n))) __builtin_trap();
        }
        if (member && member->is_bool() && value->Bool(key) != member->get_bool()) __builtin_trap();
    }
    if (auto args = vd::net::JsonArgs::Parse(mended)) {
        args->Has(key);
        args->String(key);
        args->Int(key);
        args->Double(key);
        args->Bool(key);
        args->Raw(key);
    }
    std::string quoted;
    vd::net::AppendJsonString(quoted, text);
}

void ServerFields(std::string_view text, std::string_view key) {
    if (auto fields = vd::server::Fields::Parse(text)) fields->Text(key, 64);
    if (auto form = vd::server::ParseForm(text)) vd::server::FormValue(*form, key);
    vd::server::PercentDecode(text);
    vd::server::HtmlEscape(text);
    vd::server::IsLoopbackAddress(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vd::fuzz::FuzzInput in(data, size);
    const std::string_view key = in.Text();
    const std::string_view text = in.Rest();
    Codec(text);
    Json(text, key);
    ServerFields(text, key);
    return 0;
}
