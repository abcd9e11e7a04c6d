#pragma once
// Inbound events to the areas. Each area keeps one table of the events it answers; the
// dispatcher parses each event's argument once, checks who may send it, and calls the row.
//
//   static constexpr EventRow<Accounts> kEvents[] = {
//       {"UserRegister", Access::Anyone, &Accounts::OnUserRegister},
//       {"GetDeposit", Access::SignedIn, &Accounts::OnGetDeposit},
//   };
//   dispatcher.AddTable(accounts, kEvents);
//
// Access::SignedIn refuses, with one log line, an event from a connection that has not signed
// in and one whose `email` names another account than the connection's own. Log lines name the
// event and the field, never a value: payloads carry account keys and codes.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/json.h"
#include "server/transport/sessions.h"
#include "server/transport/transport.h"

namespace vd::server {

// The fields of one inbound record, read strictly.
class Fields {
public:
    // An object, or "" (an event sent without data); nullopt for anything else.
    static std::optional<Fields> Parse(std::string_view data);
    static Fields Empty() { return Fields(std::nullopt); }

    // Absent reads as ""; a JSON number reads as its text. nullopt for any other kind of value,
    // a text longer than maxBytes, or one holding control characters.
    std::optional<std::string> Text(std::string_view key, std::size_t maxBytes) const;

private:
    explicit Fields(std::optional<net::JsonArgs> args) : args_(std::move(args)) {}
    std::optional<net::JsonArgs> args_;
};

enum class Access { Anyone, SignedIn };

struct Call {
    ConnectionId from = 0;
    std::string_view event;
    const Fields& fields;
    std::string_view account;  // the connection's account; "" when it has not signed in
    std::string_view data = {};  // the argument's JSON text as it came ("" when none)
    int ackId = -1;              // >= 0: the sender waits for an acknowledgement

    // One log line: the event was refused and why (no values).
    void Refuse(std::string_view why) const;
};

template <class Area>
struct EventRow {
    const char* event;
    Access access;
    void (Area::*handler)(const Call&);
};

class Dispatcher {
public:
    explicit Dispatcher(const SessionRegistry& sessions) : sessions_(sessions) {}

    using Handler = std::function<void(const Call&)>;
    // Handlers of one name run in the order they were added. Not while events are handled on
    // another thread: the server's areas add theirs before it starts.
    void Add(std::string name, Access access, Handler handler);

    template <class Area, std::size_t N>
    void AddTable(Area& area, const EventRow<Area> (&rows)[N]) {
        for (const auto& row : rows)
            Add(row.event, row.access, [&area, handler = row.handler](const Call& c) { (area.*handler)(c); });
    }

    // "connection" and "disconnect" (raised by the transport) reach their handlers with no fields.
    // Names nobody handles are dropped here.
    void Handle(ConnectionId from, std::string_view name, std::string_view data, int ackId = -1) const;
    std::vector<std::string> names() const;

private:
    struct Entry {
        Access access;
        Handler handler;
    };
    const SessionRegistry& sessions_;
    std::unordered_map<std::string, std::vector<Entry>> handlers_;
};

}  // namespace vd::server
