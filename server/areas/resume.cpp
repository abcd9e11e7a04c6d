#include "server/areas/resume.h"

#include "engine/log.h"
#include "server/transport/field_rules.h"
#include "server/transport/json_writer.h"

namespace vd::server {

void Resume::Register(Dispatcher& dispatcher) {
    dispatcher_ = &dispatcher;
    static constexpr EventRow<Resume> kEvents[] = {
        {"JoinSocketTest", Access::Anyone, &Resume::OnJoinSocketTest},
        {"JoinSocket", Access::Anyone, &Resume::OnJoinSocket},
        {"VerifyUser", Access::Anyone, &Resume::OnVerifyUser},
        {"disconnect", Access::Anyone, &Resume::OnDisconnect},
    };
    dispatcher.AddTable(*this, kEvents);
}

// The client's heartbeat had lapsed and came back; its "JoinSocket" follows.
void Resume::OnJoinSocketTest(const Call& call) {
    vd::log::Info("server: connection " + std::to_string(call.from) + " is back after a lapse");
}

void Resume::OnJoinSocket(const Call& call) {
    const auto email = call.fields.Text("email", kMaxEmailBytes);
    if (!email) return call.Refuse("bad email field");
    if (call.account.empty()) {
        // Whoever this is must prove the account first, as at sign-in.
        waiting_.insert(call.from);
        return s_.Emit(call.from, "connectMonogo", "{}");
    }
    if (!email->empty() && *email != call.account) return call.Refuse("the email is not the connection's account");
    Rejoin(call.from, call.account);
}

// The answer to "connectMonogo" carries the account key and the device: it is handled as the
// sign-in request it stands for. The password it also carries is never set by the client and
// proves nothing, so it is not looked at.
void Resume::OnVerifyUser(const Call& call) {
    const auto email = call.fields.Text("email", kMaxEmailBytes);
    const auto device = call.fields.Text("deviceID", kMaxDeviceIdBytes);
    if (!email || !device) return call.Refuse("bad email or deviceID field");
    dispatcher_->Handle(call.from, "UserRegister",
                        JsonObject().Text("email", *email).Text("deviceID", *device).Close());
    const std::string_view account = s_.sessions().AccountOf(call.from);
    if (account.empty() || !waiting_.erase(call.from)) return;
    Rejoin(call.from, account);
}

void Resume::OnDisconnect(const Call& call) { waiting_.erase(call.from); }

void Resume::Rejoin(ConnectionId connection, std::string_view email) {
    waiting_.erase(connection);
    MatchHost* host = s_.matchHost();
    if (!host) return Answer(s_, connection, {});
    host->Rejoin(email, connection, [&services = s_, connection](Rejoined where) { Answer(services, connection, where); });
}

// On the game's thread or on the seat's match thread: it only sends.
void Resume::Answer(Services& services, ConnectionId connection, Rejoined where) {
    switch (where.state) {
    case Rejoined::State::None:
        return services.Emit(connection, "SocketActive", JsonObject().Text("active", "no").Close());
    case Rejoined::State::Over:
        return services.Emit(connection, "SocketActive", JsonObject().Text("active", "yes").Int("gameOver", 1).Close());
    case Rejoined::State::Playing:
        break;
    }
    vd::log::Info("server: connection " + std::to_string(connection) + " took its seat back");
    services.Emit(connection, "SaveSocket", "{}");
    services.Emit(connection, "SocketActive",
                  JsonObject().Text("active", "yes").Int("gameOver", 0).Int("currPlay", where.currPlay).Close());
}

}  // namespace vd::server
