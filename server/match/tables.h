#pragma once
// Handing a full table to the match engine, shared by the lobby and the private rooms. When no
// engine is plugged in or it cannot make a match of the table, every person's entry goes back
// in one ledger transaction, together with the area's own bookkeeping, and the refund is logged.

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
// reason "refund", `reference`), runs `markRefunded` in the same transaction, pushes the new
// chips balances, logs and returns false.
bool HandOverTable(Services& services, TableRequest table, const std::vector<PaidSeat>& paid,
                   std::string_view reference, const std::function<bool(Store&)>& markRefunded);

// Refunds what each seat paid with `markRefunded` in one transaction, then pushes the
// balances. False, with nothing changed, when the store failed.
bool RefundEntries(Services& services, const std::vector<PaidSeat>& paid, std::string_view reference,
                   const std::function<bool(Store&)>& markRefunded);

// A person for the table: name and avatar from the account, the link they are on now.
TablePlayer SeatFor(Services& services, const AccountRecord& account);

}  // namespace vd::server
