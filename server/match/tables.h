#pragma once
// Handing a full table to the match engine, shared by the lobby and the private rooms, and
// giving entry fees back. The area books the match (store/match_book.h) in the transaction that
// seats its people, so the fees are the match's from then on. When no engine is plugged in or
// it cannot make a match of the table, every person's entry goes back in one ledger
// transaction, together with the area's own bookkeeping and the match's row, and the refund is
// logged. At a start, whatever a stop left holding fees (matches still playing, rooms still
// open) is refunded the same way, one transaction per match or room, each player told.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "server/match/match_host.h"
#include "server/services.h"

namespace vd::server {

// A person at the table and what they paid to sit down.
struct PaidSeat {
    std::string email;
    Paise paid = 0;
};

// True when the match engine took the table. Otherwise refunds what each seat paid (ledger
// reason "refund", referring to the booked match when the table has one, else `reference`),
// runs `markRefunded` in the same transaction, pushes the new chips balances, logs and returns
// false.
bool HandOverTable(Services& services, TableRequest table, const std::vector<PaidSeat>& paid,
                   std::string_view reference, const std::function<bool(Store&)>& markRefunded);

// Refunds what each seat paid with `markRefunded` in one transaction, then pushes the
// balances. With a `note`, each seat that paid gets a personal notification in the same
// transaction, "NOTE: your entry fee of ₹N is back in your chips.", and the bell. False, with
// nothing changed, when the store failed.
bool RefundEntries(Services& services, const std::vector<PaidSeat>& paid, std::string_view reference,
                   const std::function<bool(Store&)>& markRefunded, std::string_view note = {});

// At a start, before any player is let in: every match the book still has playing and every
// room still open is refunded once. Returns how many were.
int RefundWhatAStopLeft(Services& services);

// A person for the table: name and avatar from the account, the link they are on now.
TablePlayer SeatFor(Services& services, const AccountRecord& account);

}  // namespace vd::server
