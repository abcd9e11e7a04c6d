/*
 * Routes a named event to the handlers added under that name. Handle parses the data once, looks
 * up the connection's account and passes the same Call to each handler in turn, after a sign-in
 * check where the entry asks for one. A refused event is logged and goes no further.
 */
#include "server/transport/dispatch.h"

#include "engine/log.h"

namespace vd::server {

std::string LoggableName(std::string_view name);  // server.cpp

std::optional<Fields> Fields::Parse(std::string_view data) {
    if (data.empty()) return Empty();
    auto args = net::JsonArgs::Parse(data);
    if (!args) return std::nullopt;
    return Fields(std::move(args));
}

std::optional<std::string> Fields::Text(std::string_view key, std::size_t maxBytes) const {
    // A missing key gives an empty string, while a wrong type, excess length or control character
    // gives nullopt, so callers can tell absent from bad.
    if (!args_ || !args_->Has(key)) return std::string();
    const std::string raw = args_->Raw(key);
    // The first character of the raw JSON value shows its type; true, null, arrays and objects are
    // turned away.
    const bool isString = !raw.empty() && raw[0] == '"';
    const bool isNumber = !raw.empty() && (raw[0] == '-' || (raw[0] >= '0' && raw[0] <= '9'));
    if (!isString && !isNumber) return std::nullopt;
    std::string text = args_->String(key);
    if (text.size() > maxBytes) return std::nullopt;
    // As unsigned char, UTF-8 bytes from 0x80 up are not taken for negative values below 0x20.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    return text;
}

void Call::Refuse(std::string_view why) const {
    vd::log::Warn("server: " + LoggableName(event) + " from connection " + std::to_string(from) + " refused: " +
                  std::string(why));
}

void Dispatcher::Add(std::string name, Access access, Handler handler) {
    // Several handlers may share a name; they run in the order they were added.
    handlers_[std::move(name)].push_back({access, std::move(handler)});
}

void Dispatcher::Handle(ConnectionId from, std::string_view name, std::string_view data, int ackId) const {
    const auto it = handlers_.find(std::string(name));
    if (it == handlers_.end()) return;
    const bool lifecycle = name == "connection" || name == "disconnect";
    // Data sent with these two names is not parsed, so it cannot get the event refused.
    const auto fields = lifecycle ? Fields::Empty() : Fields::Parse(data);
    const std::string_view account = sessions_.AccountOf(from);
    if (!fields) {
        Call{from, name, Fields::Empty(), account}.Refuse("the data is not a JSON object");
        return;
    }
    const Call call{from, name, *fields, account, data, ackId};
    for (const Entry& entry : it->second) {
        // The check is made per entry, so handlers listed before a refused one have already run
        // and those after it do not.
        if (entry.access == Access::SignedIn) {
            if (account.empty()) return call.Refuse("the connection has not signed in");
            const auto email = fields->Text("email", 256);
            if (!email) return call.Refuse("bad email field");
            // An absent email passes, because the account comes from the session; one that is
            // given must match it.
            if (!email->empty() && *email != account) return call.Refuse("the email is not the connection's account");
        }
        entry.handler(call);
    }
}

std::vector<std::string> Dispatcher::names() const {
    std::vector<std::string> out;
    for (const auto& [name, entries] : handlers_) out.push_back(name);
    return out;
}

}  // namespace vd::server
