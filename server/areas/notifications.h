#pragma once
// The notification inbox on the server. "GetNotifications" answers one event per notification,
// newest first: the general ones for status "other", the connection's own personal ones for
// "you". "NotificationsRead" (the player opened a personal one) marks the account's personal
// ones read and stops the bell. "NotificationsAlarm" {"alarm":"yes"} reaches a player while
// unread personal ones exist: after the requests that follow every sign-in (the personal
// notifications a known player asks for, the first balance of a new one), and on the tick
// after a new note.
//
// The notes themselves are written where their causes are (notification_store.h).

#include <cstdint>
#include <string_view>

#include "server/transport/dispatch.h"
#include "server/services.h"

namespace vd::server {

// The most rows one request answers.
constexpr int kNotificationsPerRequest = 50;

class Notifications {
public:
    explicit Notifications(Services& services) : s_(services) {}
    // After the accounts' table: its "InsertDeposit" answers first.
    void Register(Dispatcher& dispatcher);

    void OnGetNotifications(const Call& call);
    void OnNotificationsRead(const Call& call);
    void OnInsertDeposit(const Call& call);

    // Once a second: the alarm to the accounts noted since the last tick.
    void Tick();

private:
    // "yes" to the account's connection while it has unread personal notes, else "no".
    void PushAlarm(std::string_view email, std::int64_t accountId);

    // "yes" to this connection when its account has unread personal notes.
    void RingIfUnread(const Call& call, std::int64_t accountId);

    Services& s_;
};

}  // namespace vd::server
