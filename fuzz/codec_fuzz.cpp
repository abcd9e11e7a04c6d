// The link's packet codec, the client's JSON reading rules and the server's strict field and form
// readers, on one text. Outputs are read back so a parse that lies about its results shows.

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

void Json(std::string_view text, std::string_view key) {
    std::string scratch;
    const std::string_view mended = vd::net::MendLoneSurrogates(text, scratch);
    if (mended.size() != text.size()) __builtin_trap();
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
