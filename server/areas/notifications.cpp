/*
 * Serves the notification lists and keeps the client's bell in step with the unread personal notes
 * in the store. Requests answer the asking connection through RingIfUnread, while Tick and the
 * read request go through PushAlarm to the account. Both look up the unread state at the moment of
 * sending, so no copy of it is kept here.
 */
#include "server/areas/notifications.h"

#include "server/transport/json_writer.h"
#include "server/store/notification_store.h"

namespace vd::server {

void Notifications::Register(Dispatcher& dispatcher) {
    static constexpr EventRow<Notifications> kEvents[] = {
        {"GetNotifications", Access::SignedIn, &Notifications::OnGetNotifications},
        {"NotificationsRead", Access::SignedIn, &Notifications::OnNotificationsRead},
        {"InsertDeposit", Access::SignedIn, &Notifications::OnInsertDeposit},
    };
    dispatcher.AddTable(*this, kEvents);
}

// Sends one event per row and no closing event, so an empty list sends no rows. The account is
// needed even for the general list: a signed-in caller whose account is gone is refused.
void Notifications::OnGetNotifications(const Call& call) {
    const auto status = call.fields.Text("status", 8);
    if (!status || (*status != "other" && *status != "you")) return call.Refuse("bad status field");
    const bool personal = *status == "you";
    const auto account = s_.FindAccount(call.account);
    if (!account) return call.Refuse("the account is gone");
    const std::vector<NotificationRecord> rows = personal
                                                     ? PersonalNotifications(s_.store(), account->id, kNotificationsPerRequest)
                                                     : GeneralNotifications(s_.store(), kNotificationsPerRequest);
    for (const NotificationRecord& row : rows) {
        s_.Emit(call.from, "GetNotifications",
                JsonObject()
                    .Text("status", "yes")
                    .Int("id", row.id)
                    .Text("message", row.message)
                    .Text("created_at", NotificationTime(row.createdAt))
                    .Text("forYou", row.personal ? "you" : "other")
                    .Close());
    }
    // A known player's client asks for its personal notes right after each sign-in.
    if (personal) RingIfUnread(call, account->id);
}

// The notes are marked before the alarm is sent, because PushAlarm reads the store again; in the
// other order it would still find them unread.
void Notifications::OnNotificationsRead(const Call& call) {
    const auto account = s_.FindAccount(call.account);
    if (!account) return call.Refuse("the account is gone");
    if (!MarkPersonalRead(s_.store(), account->id, s_.Now())) return call.Refuse("the store failed");
    PushAlarm(account->email, account->id);
}

// A new player's client asks for its first balance instead; its welcome waits unread.
void Notifications::OnInsertDeposit(const Call& call) {
    // A missing account is passed over silently, as this handler only adds the bell to an event
    // answered elsewhere.
    if (const auto account = s_.FindAccount(call.account)) RingIfUnread(call, account->id);
}

// Stays silent when nothing is unread, where PushAlarm would send "no".
void Notifications::RingIfUnread(const Call& call, std::int64_t accountId) {
    if (HasUnreadPersonal(s_.store(), accountId))
        s_.Emit(call.from, "NotificationsAlarm", JsonObject().Text("alarm", "yes").Close());
}

void Notifications::Tick() {
    // Taking the noted accounts hands them over to this tick. An account without an e-mail to
    // address is skipped.
    for (const std::int64_t accountId : s_.TakeNotedAccounts())
        if (const auto email = AccountEmail(s_.store(), accountId)) PushAlarm(*email, accountId);
}

void Notifications::PushAlarm(std::string_view email, std::int64_t accountId) {
    // Checked now rather than when the note was written, so a player who has read it in the
    // meantime gets "no".
    const bool unread = HasUnreadPersonal(s_.store(), accountId);
    s_.EmitToAccount(email, "NotificationsAlarm", JsonObject().Text("alarm", unread ? "yes" : "no").Close());
}

}  // namespace vd::server
