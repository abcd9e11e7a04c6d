/*
 * Writes, lists, marks and deletes notification rows, and words the notes the server sends itself.
 * A row's account_id decides its kind: NULL makes it general, an id makes it personal, and the
 * queries here split on that. NoteBalanceChange and NoteWelcome build their text and hand it to
 * AddNotification, the one insert here. None of these functions opens a transaction, so a note
 * stands or falls with whatever the caller commits.
 */
#include "server/store/notification_store.h"

#include <ctime>

namespace vd::server {
namespace {

// Columns are taken by position, so both list queries must select id, message, created_at in that
// order. The personal flag is not read from the row: the caller passes it, as its WHERE clause
// already settles it.
std::vector<NotificationRecord> Read(Statement& st, bool personal) {
    std::vector<NotificationRecord> out;
    while (st.Next()) out.push_back({st.Int(0), st.Text(1), st.Int(2), personal});
    return out;
}

}  // namespace

std::vector<NotificationRecord> GeneralNotifications(Store& store, int limit) {
    auto st = store.Prepare(
        "SELECT id, message, created_at FROM notifications WHERE account_id IS NULL ORDER BY id DESC LIMIT ?1");
    // Ordering by id descending makes the limit cut off the oldest rows, and keeps notes written
    // in the same second in insertion order.
    st.Bind(1, limit);
    return Read(st, false);
}

std::vector<NotificationRecord> PersonalNotifications(Store& store, std::int64_t accountId, int limit) {
    auto st = store.Prepare(
        "SELECT id, message, created_at FROM notifications WHERE account_id = ?1 ORDER BY id DESC LIMIT ?2");
    st.Bind(1, accountId).Bind(2, limit);
    return Read(st, true);
}

bool AddNotification(Store& store, std::optional<std::int64_t> accountId, std::string_view message,
                     std::int64_t now) {
    auto st = store.Prepare("INSERT INTO notifications (account_id, message, created_at) VALUES (?1, ?2, ?3)");
    // An empty account must be stored as NULL, since GeneralNotifications looks for IS NULL and a
    // placeholder id would hide the row from it.
    if (accountId) st.Bind(1, *accountId);
    else st.BindNull(1);
    st.Bind(2, message).Bind(3, now);
    return st.Run();
}

// These four reasons must match the branches of NoteBalanceChange. A reason listed only here would
// make that function return nullopt, which its caller would take for a store failure.
bool EarnsNote(std::string_view reason) {
    return reason == "prize" || reason == "payment" || reason == "withdrawal" || reason == "roulette_lapse";
}

std::string RouletteLapseNote(Paise returned) {
    // Nothing returned gets its own wording, so the player never reads of ₹0 coming back.
    if (returned <= 0) return "Your roulette table sat idle, so the session closed; no credits were left to return.";
    return "Your roulette table sat idle, so the session closed: \u20B9" + RupeesText(returned) +
           " came back to your chips.";
}

// Returns nullopt both for a reason without a note and for a failed insert; asking EarnsNote first
// tells the two apart.
std::optional<std::int64_t> NoteBalanceChange(Store& store, const BalanceChange& change, std::int64_t now) {
    // The sign is dropped because the wording already gives the direction: a withdrawal of -5000
    // paise reads "₹50".
    const std::string amount = "\u20B9" + RupeesText(change.amount < 0 ? -change.amount : change.amount);
    std::string message;
    if (change.reason == "prize") message = "Congratulations! You won " + amount + ". It is in your winnings.";
    else if (change.reason == "payment") message = amount + " added to your chips. Good luck at the tables!";
    else if (change.reason == "withdrawal") message = "Your withdrawal of " + amount + " is on its way.";
    else if (change.reason == "roulette_lapse") message = RouletteLapseNote(change.amount);
    else return std::nullopt;
    if (!AddNotification(store, change.accountId, message, now)) return std::nullopt;
    // Must directly follow the insert, before another one on this store replaces the last id.
    return store.LastInsertId();
}

// Works on general and personal rows alike. The number of changed rows is not looked at, so the
// result does not tell whether the id existed.
bool DeleteNotification(Store& store, std::int64_t id) {
    auto st = store.Prepare("DELETE FROM notifications WHERE id = ?1");
    st.Bind(1, id);
    return st.Run();
}

bool NoteWelcome(Store& store, std::int64_t accountId, std::string_view name, std::int64_t now) {
    std::string message = "Welcome to Vandoro, ";
    message += name;
    message += "! Join a tournament from the lobby or invite your friends to a private room.";
    return AddNotification(store, accountId, message, now);
}

// General rows never count: their account_id is NULL, which equals no bound id. One matching row
// settles the answer, hence LIMIT 1.
bool HasUnreadPersonal(Store& store, std::int64_t accountId) {
    auto st = store.Prepare("SELECT 1 FROM notifications WHERE account_id = ?1 AND read_at IS NULL LIMIT 1");
    st.Bind(1, accountId);
    return st.Next();
}

std::optional<std::string> AccountEmail(Store& store, std::int64_t accountId) {
    auto st = store.Prepare("SELECT email FROM accounts WHERE id = ?1");
    st.Bind(1, accountId);
    if (!st.Next()) return std::nullopt;
    return st.Text(0);
}

bool MarkPersonalRead(Store& store, std::int64_t accountId, std::int64_t now) {
    // The read_at IS NULL test keeps the time of the first reading when the inbox is opened again.
    auto st = store.Prepare("UPDATE notifications SET read_at = ?1 WHERE account_id = ?2 AND read_at IS NULL");
    st.Bind(1, now).Bind(2, accountId);
    return st.Run();
}

std::string NotificationTime(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    // gmtime_r fails when the year does not fit its int field; the time is then an empty string.
    if (!gmtime_r(&t, &utc)) return {};
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &utc);
    return std::string(text, n);
}

}  // namespace vd::server
