#include "server/areas/roulette.h"

#include <string>

#include "engine/log.h"

namespace vd::server {
namespace {

std::string Reference(std::int64_t sessionId) { return "roulette " + std::to_string(sessionId); }

}  // namespace

void RouletteSessions::Register(Dispatcher& dispatcher) {
    static constexpr EventRow<RouletteSessions> kEvents[] = {
        {"VerifyChips", Access::SignedIn, &RouletteSessions::OnVerifyChips},
        {"GameWin", Access::SignedIn, &RouletteSessions::OnGameWin},
        {"GameEnd", Access::SignedIn, &RouletteSessions::OnGameEnd},
    };
    dispatcher.AddTable(*this, kEvents);
}

std::optional<RouletteSessions::Session> RouletteSessions::OpenSession(std::int64_t accountId) {
    auto lapse = s_.store().Prepare(
        "UPDATE roulette_entries SET state = 'lapsed' WHERE account_id = ?1 AND state = 'open' AND last_report_at < ?2");
    lapse.Bind(1, accountId).Bind(2, s_.Now() - kRouletteIdleSeconds);
    if (lapse.Run() && s_.store().Changes() > 0) log::Warn("roulette: an idle session lapsed with its credit");

    auto st = s_.store().Prepare("SELECT id, chips FROM roulette_entries WHERE account_id = ?1 AND state = 'open'");
    st.Bind(1, accountId);
    if (!st.Next()) return std::nullopt;
    return Session{st.Int(0), accountId, st.Int(1)};
}

bool RouletteSessions::Report(std::int64_t sessionId, std::string_view kind, Paise amount) {
    auto st = s_.store().Prepare(
        "INSERT INTO roulette_reports (session_id, kind, amount, at) VALUES (?1, ?2, ?3, ?4)");
    st.Bind(1, sessionId).Bind(2, kind).Bind(3, amount).Bind(4, s_.Now());
    if (!st.Run()) return false;
    auto touch = s_.store().Prepare("UPDATE roulette_entries SET last_report_at = ?1 WHERE id = ?2");
    touch.Bind(1, s_.Now()).Bind(2, sessionId);
    return touch.Run();
}

void RouletteSessions::OnVerifyChips(const Call& call) {
    const auto text = call.fields.Text("entryFee", 16);
    const auto chips = text ? ParseRupees(*text) : std::nullopt;
    if (!chips) return call.Refuse("bad entryFee field");
    const auto account = s_.FindAccount(call.account);
    if (!account) return call.Refuse("the account is gone");
    if (*chips == 0) return;  // a free game: nothing to hold, nothing will be reported
    if (OpenSession(account->id)) return call.Refuse("a roulette session is already open");

    Transaction tx(s_.store());
    auto st = s_.store().Prepare(
        "INSERT INTO roulette_entries (account_id, chips, at, state, last_report_at) VALUES (?1, ?2, ?3, 'open', ?3)");
    st.Bind(1, account->id).Bind(2, *chips).Bind(3, s_.Now());
    if (!st.Run()) return call.Refuse("the store failed");
    const std::int64_t session = s_.store().LastInsertId();
    if (!s_.ChangeBalance({account->id, Purse::Chips, -*chips, "roulette_entry", Reference(session)})) {
        call.Refuse("the chips balance is below the roulette entry");
        return s_.PushBalance(call.account, Purse::Chips);  // the client's balance was stale
    }
    if (!tx.Commit()) return call.Refuse("the store failed");
    s_.PushBalance(call.account, Purse::Chips);
}

void RouletteSessions::OnGameWin(const Call& call) {
    const auto text = call.fields.Text("cash", 16);
    const auto win = text ? ParseRupees(*text) : std::nullopt;
    if (!win || *win == 0) return call.Refuse("bad cash field");
    const auto account = s_.FindAccount(call.account);
    if (!account) return call.Refuse("the account is gone");
    const auto session = OpenSession(account->id);
    if (!session) return call.Refuse("no roulette session is open");
    if (*win > session->credit * kRouletteTopMultiplier)
        return call.Refuse("the claim is more than one spin can pay");

    Transaction tx(s_.store());
    if (!Report(session->id, "win", *win) ||
        !s_.ChangeBalance({account->id, Purse::Cash, *win, "roulette_win", Reference(session->id)}) ||
        !tx.Commit())
        return call.Refuse("the store failed");
    s_.PushBalance(call.account, Purse::Cash);
}

void RouletteSessions::OnGameEnd(const Call& call) {
    const auto text = call.fields.Text("credit", 16);
    const auto left = text ? ParseRupees(*text) : std::nullopt;
    if (!left) return call.Refuse("bad credit field");
    const auto account = s_.FindAccount(call.account);
    if (!account) return call.Refuse("the account is gone");
    const auto session = OpenSession(account->id);
    if (!session) return call.Refuse("no roulette session is open");
    if (*left > session->credit) return call.Refuse("the credit left is more than the session's credit");

    Transaction tx(s_.store());
    auto close = s_.store().Prepare("UPDATE roulette_entries SET state = 'closed' WHERE id = ?1");
    close.Bind(1, session->id);
    if (!close.Run() || !Report(session->id, "end", *left)) return call.Refuse("the store failed");
    if (*left > 0 && !s_.ChangeBalance({account->id, Purse::Chips, *left, "roulette_return", Reference(session->id)}))
        return call.Refuse("the store failed");
    if (!tx.Commit()) return call.Refuse("the store failed");
    s_.PushBalance(call.account, Purse::Chips);
}

}  // namespace vd::server
