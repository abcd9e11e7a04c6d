#include "server/match/tables.h"

#include "engine/log.h"

namespace vd::server {

TablePlayer SeatFor(Services& services, const AccountRecord& account) {
    TablePlayer p;
    p.connection = services.ConnectionOf(account.email).value_or(0);
    p.email = account.email;
    p.name = account.name;
    p.avatar = account.avatar;
    return p;
}

bool RefundEntries(Services& services, const std::vector<PaidSeat>& paid, std::string_view reference,
                   const std::function<bool(Store&)>& markRefunded) {
    {
        Transaction tx(services.store());
        if (!tx.ok()) return false;
        for (const auto& seat : paid) {
            if (seat.paid <= 0) continue;
            const auto account = services.FindAccount(seat.email);
            if (!account || !services.ChangeBalance({account->id, Purse::Chips, seat.paid, "refund", reference}))
                return false;
        }
        if (markRefunded && !markRefunded(services.store())) return false;
        if (!tx.Commit()) return false;
    }
    for (const auto& seat : paid)
        if (seat.paid > 0) services.PushBalance(seat.email, Purse::Chips);
    return true;
}

bool HandOverTable(Services& services, TableRequest table, const std::vector<PaidSeat>& paid,
                   std::string_view reference, const std::function<bool(Store&)>& markRefunded) {
    MatchHost* host = services.matchHost();
    if (host && host->StartMatch(std::move(table))) return true;

    const std::string why = host ? "the match engine declined it" : "no match engine is running";
    if (!RefundEntries(services, paid, reference, markRefunded)) {
        vd::log::Error("server: table " + std::string(reference) + " could not be refunded: the store failed");
        return false;
    }
    vd::log::Info("server: table " + std::string(reference) + " of " + std::to_string(paid.size()) +
                  " refunded: " + why);
    return false;
}

}  // namespace vd::server
