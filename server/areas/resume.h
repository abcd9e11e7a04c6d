#pragma once
// A player coming back after a drop. The client asks with "JoinSocket" (after "JoinSocketTest"
// when its heartbeat had lapsed). On a signed-in connection the match engine gives the seat the
// new connection: "SaveSocket", then "SocketActive" with the turn to restore, or with the match
// over, or "active" "no" when no table holds a place for the player. On a connection that has
// not signed in, the rejoin waits and "connectMonogo" asks the client to verify its account;
// its answer "VerifyUser" is the sign-in request once more (account key and device, under the
// one-device rule), and a connection it signs in gets its waiting rejoin answered.
//
// Everything runs on the game's thread, but for the answer to a rejoin whose seat was found: that
// goes out from the seat's match thread, followed there by the board, so the two keep their order.

#include <unordered_set>

#include "server/transport/dispatch.h"
#include "server/services.h"

namespace vd::server {

class Resume {
public:
    explicit Resume(Services& services) : s_(services) {}
    // After the accounts' table: the account check goes through their sign-in.
    void Register(Dispatcher& dispatcher);

    void OnJoinSocketTest(const Call& call);
    void OnJoinSocket(const Call& call);
    void OnVerifyUser(const Call& call);
    void OnDisconnect(const Call& call);

private:
    void Rejoin(ConnectionId connection, std::string_view email);
    static void Answer(Services& services, ConnectionId connection, Rejoined where);

    Services& s_;
    Dispatcher* dispatcher_ = nullptr;
    std::unordered_set<ConnectionId> waiting_;  // rejoins asked for before a sign-in
};

}  // namespace vd::server
