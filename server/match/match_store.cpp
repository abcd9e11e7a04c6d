/*
 * Answers the match engine's requests from the server's sessions, accounts and store. SettleMatch
 * closes the match's book entry, pays the prizes and counts the played matches inside one
 * transaction. Its early returns all leave before Commit, and the new balances go back only once
 * that succeeds.
 */
#include "server/match/match_store.h"

#include "engine/log.h"
#include "server/store/match_book.h"
#include "server/store/match_stream_store.h"

namespace vd::server {

std::optional<TablePlayer> StoreMatchServices::AccountOf(ConnectionId connection) {
    const std::string_view email = s_.sessions().AccountOf(connection);
    // Both a connection without a session account and a session whose account is not found end as
    // nullopt.
    if (email.empty()) return std::nullopt;
    const auto account = s_.FindAccount(email);
    if (!account) return std::nullopt;
    return TablePlayer{connection, account->email, account->name, account->avatar};
}

std::optional<std::map<std::string, Paise>> StoreMatchServices::SettleMatch(const std::string& matchId,
                                                                           const std::vector<Prize>& prizes,
                                                                           const std::vector<std::string>& players) {
    std::map<std::string, Paise> cash;
    const auto booked = MatchIdOf(matchId);
    if (!booked) {
        vd::log::Error("match " + matchId + ": not a booked match; nothing is paid");
        return std::nullopt;
    }
    Transaction tx(s_.store());
    if (!tx.ok()) return std::nullopt;
    // Closing comes before any balance changes, so a match the book does not hold as playing ends
    // here with nobody paid.
    if (!CloseSettled(s_.store(), *booked, s_.Now())) {
        vd::log::Error("match " + matchId + ": not playing in the match book; nothing is paid");
        return std::nullopt;
    }
    for (const Prize& prize : prizes) {
        const auto account = s_.FindAccount(prize.email);
        if (!account) return std::nullopt;
        const auto after = s_.ChangeBalance({account->id, Purse::Cash, prize.amount, "prize", matchId});
        // One prize that cannot be paid ends the whole settlement, including those already handled
        // in this loop.
        if (!after) return std::nullopt;
        // An account with two prizes receives both, and its entry ends up with the balance after
        // the later one.
        cash[prize.email] = *after;
    }
    for (const std::string& email : players) {
        // The statement raises the stored count itself, so no value read earlier can overwrite a
        // newer one.
        auto st = s_.store().Prepare("UPDATE accounts SET played = played + 1 WHERE email = ?1");
        st.Bind(1, email);
        if (!st.Run()) return std::nullopt;
    }
    if (!tx.Commit()) return std::nullopt;
    return cash;
}

std::optional<std::int64_t> StoreMatchServices::BookMatch() {
    Transaction tx(s_.store());
    if (!tx.ok()) return std::nullopt;
    // The qualifier is needed: a plain BookMatch would find this method instead of the free
    // function.
    const auto id = server::BookMatch(s_.store(), MatchKind::Quick, "", {}, {}, s_.Now());
    if (!id || !tx.Commit()) return std::nullopt;
    return id;
}

int StoreMatchServices::PlayedCount(const std::string& email) {
    const auto account = s_.FindAccount(email);
    // An account that is not found counts as having played none.
    return account ? account->played : 0;
}

void StoreMatchServices::KeepMatchStream(const std::string& matchId, const std::string& stream) {
    KeepStream(s_.store(), matchId, stream, s_.Now());
}

}  // namespace vd::server
