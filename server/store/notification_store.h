#pragma once
// Notifications as rows of the store. A general one (no account) is for every player; a
// personal one belongs to one account and is unread until the player opens a personal one.
// The notes the server writes itself go in the same transaction as what they tell of: the
// welcome with the new account, a prize, a payment or a withdrawal with its ledger row.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/ledger.h"
#include "server/store/store.h"

namespace vd::server {

struct NotificationRecord {
    std::int64_t id = 0;
    std::string message;
    std::int64_t createdAt = 0;
    bool personal = false;
};

// The newest first, at most `limit`: the general ones, or the personal ones of one account.
std::vector<NotificationRecord> GeneralNotifications(Store& store, int limit);
std::vector<NotificationRecord> PersonalNotifications(Store& store, std::int64_t accountId, int limit);

// A new notification (general when `accountId` is empty); false when the store failed.
bool AddNotification(Store& store, std::optional<std::int64_t> accountId, std::string_view message,
                     std::int64_t now);

// Whether a balance change of this reason earns a note: prizes, payments, withdrawals, the
// chips an idle roulette session gave back.
bool EarnsNote(std::string_view reason);
// The note of a roulette session that lapsed while idle, with what came back to the chips.
std::string RouletteLapseNote(Paise returned);
// Inside the caller's transaction: the note of a change that earns one; its id, or nullopt when
// the store failed.
std::optional<std::int64_t> NoteBalanceChange(Store& store, const BalanceChange& change, std::int64_t now);
bool DeleteNotification(Store& store, std::int64_t id);
// Inside the caller's transaction: the welcome of a new account.
bool NoteWelcome(Store& store, std::int64_t accountId, std::string_view name, std::int64_t now);

bool HasUnreadPersonal(Store& store, std::int64_t accountId);
// The account key of an account id, or nullopt.
std::optional<std::string> AccountEmail(Store& store, std::int64_t accountId);
// Marks every personal notification of the account read; false when the store failed.
bool MarkPersonalRead(Store& store, std::int64_t accountId, std::int64_t now);

// "2024-05-01 10:00", UTC, as the inbox shows a notification's time.
std::string NotificationTime(std::int64_t unixSeconds);

}  // namespace vd::server
