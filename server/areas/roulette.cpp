/*
 * Moves a roulette entry from chips into a session, pays reported wins to cash, and returns unused
 * credit to chips. The three handlers look for the account's session through OpenSession, which
 * first lapses one that sat idle; Tick does the same for sessions nobody touches. The rule
 * functions decide what a claim costs and what may go back, and they count in credits while the
 * ledger counts in paise. Each change of session, report and balance is committed together.
 */
#include "server/areas/roulette.h"

#include <string>

#include "engine/log.h"
#include "server/store/notification_store.h"
#include "server/store/roulette_rule.h"

namespace vd::server {
namespace {

constexpr Paise kPaisePerCredit = 100;
// Sessions lapsed on one tick at most; the rest wait for the next.
constexpr int kLapsesPerTick = 50;

// The entry, wins, return and lapse of a session share this text in the ledger, which ties them
// together.
std::string Reference(std::int64_t sessionId) { return "roulette " + std::to_string(sessionId); }

// Only the chips are divided: they are stored in paise, while `charged` is already in credits.
RouletteTally TallyOf(const RouletteSessionRow& session) {
    return {session.chips / kPaisePerCredit, session.charged};
}

// Whole credits of a report, or nullopt for a text that names none.
std::optional<std::int64_t> Credits(const std::optional<std::string>& text) {
    const auto paise = text ? ParseRupees(*text) : std::nullopt;
    // 1200 paise gives 12 credits; 1250 leaves 50 over and is refused. Zero passes, and each
    // caller decides what it means.
    if (!paise || *paise % kPaisePerCredit != 0) return std::nullopt;
    return *paise / kPaisePerCredit;
}

}  // namespace

void RouletteSessions::Register(Dispatcher& dispatcher) {
    static constexpr EventRow<RouletteSessions> kEvents[] = {
        {"VerifyChips", Access::SignedIn, &RouletteSessions::OnVerifyChips},
        {"GameWin", Access::SignedIn, &RouletteSessions::OnGameWin},
        {"GameEnd", Access::SignedIn, &RouletteSessions::OnGameEnd},
    };
    dispatcher.AddTable(*this, kEvents);
}

void RouletteSessions::Tick() {
    // A session that fails to lapse stays open and is picked up again on a later tick.
    for (const auto& session : IdleRouletteSessions(s_.store(), s_.Now() - kRouletteIdleSeconds, kLapsesPerTick))
        Lapse(session);
}

bool RouletteSessions::Lapse(const RouletteSessionRow& session) {
    // No report says what was left, so the whole entry is offered and the rule cuts it down: 50
    // credits with 20 charged return 30, or 3000 paise.
    const Paise back = CreditReturned(TallyOf(session), session.chips / kPaisePerCredit) * kPaisePerCredit;
    {
        Transaction tx(s_.store());
        // The chain stops at the first failure and nothing is committed. With 0 to return there is
        // no ledger change to make, so the note is added by itself.
        const bool done = tx.ok() && CloseRouletteSession(s_.store(), session.id, "lapsed") &&
                          AddRouletteReport(s_.store(), session.id, "end", back, s_.Now()) &&
                          (back > 0 ? s_.ChangeBalance({session.accountId, Purse::Chips, back, "roulette_lapse",
                                                        Reference(session.id)})
                                          .has_value()
                                    : AddNotification(s_.store(), session.accountId, RouletteLapseNote(0), s_.Now()));
        if (!done || !tx.Commit()) {
            vd::log::Error("roulette: an idle session could not be lapsed: " + s_.store().lastError());
            return false;
        }
    }
    vd::log::Info("roulette: an idle session lapsed; what its credit had left went back to the chips");
    // The session row holds only the account id, while the balance push goes by email.
    if (const auto email = AccountEmail(s_.store(), session.accountId)) s_.PushBalance(*email, Purse::Chips);
    return true;
}

std::optional<RouletteSessionRow> RouletteSessions::OpenSession(std::int64_t accountId) {
    auto session = FindOpenRouletteSession(s_.store(), accountId);
    // A last report exactly kRouletteIdleSeconds old still counts as live. If the lapse fails, the
    // session is returned as open, which keeps a second one from being started beside it. Lapse
    // runs its own transaction, so callers use this before beginning theirs.
    if (session && session->lastReportAt < s_.Now() - kRouletteIdleSeconds && Lapse(*session)) return std::nullopt;
    return session;
}

void RouletteSessions::OnVerifyChips(const Call& call) {
    const auto text = call.fields.Text("entryFee", 16);
    const auto credits = Credits(text);
    if (!credits) return call.Refuse("bad entryFee field");
    const auto account = s_.FindAccount(call.account);
    if (!account) return call.Refuse("the account is gone");
    if (*credits == 0) return;  // a free game: nothing to hold, nothing will be reported
    if (OpenSession(account->id)) return call.Refuse("a roulette session is already open");

    const Paise chips = *credits * kPaisePerCredit;
    Transaction tx(s_.store());
    // The session is made before the chips are taken because the ledger reference needs its id.
    // Leaving before the commit keeps neither.
    const auto session = OpenRouletteSession(s_.store(), account->id, chips, s_.Now());
    if (!session) return call.Refuse("the store failed");
    if (!s_.ChangeBalance({account->id, Purse::Chips, -chips, "roulette_entry", Reference(*session)})) {
        call.Refuse("the chips balance is below the roulette entry");
        return s_.PushBalance(call.account, Purse::Chips);  // the client's balance was stale
    }
    if (!tx.Commit()) return call.Refuse("the store failed");
    s_.PushBalance(call.account, Purse::Chips);
}

void RouletteSessions::OnGameWin(const Call& call) {
    const auto win = Credits(call.fields.Text("cash", 16));
    if (!win || *win == 0) return call.Refuse("bad cash field");
    const auto account = s_.FindAccount(call.account);
    if (!account) return call.Refuse("the account is gone");
    const auto session = OpenSession(account->id);
    if (!session) return call.Refuse("no roulette session is open");
    // Worked out in credits from the charges so far; an empty result means the claim does not fit,
    // and the session stays open unchanged.
    const auto charge = ChargeForClaim(TallyOf(*session), *win);
    if (!charge) return call.Refuse("the claim is more than what is left of the session's credit could have won");

    const Paise paise = *win * kPaisePerCredit;
    Transaction tx(s_.store());
    // The charge, the report and the payout stand or fall together, so a win cannot be paid
    // without using up credit. A win of 35 credits adds 3500 paise to cash, not to chips.
    if (!ChargeRouletteSession(s_.store(), session->id, *charge) ||
        !AddRouletteReport(s_.store(), session->id, "win", paise, s_.Now()) ||
        !s_.ChangeBalance({account->id, Purse::Cash, paise, "roulette_win", Reference(session->id)}) || !tx.Commit())
        return call.Refuse("the store failed");
    s_.PushBalance(call.account, Purse::Cash);
}

void RouletteSessions::OnGameEnd(const Call& call) {
    const auto left = Credits(call.fields.Text("credit", 16));
    if (!left) return call.Refuse("bad credit field");
    const auto account = s_.FindAccount(call.account);
    if (!account) return call.Refuse("the account is gone");
    const auto session = OpenSession(account->id);
    if (!session) return call.Refuse("no roulette session is open");
    const std::int64_t returned = CreditReturned(TallyOf(*session), *left);
    // This refusal does not end the call. With 50 credits bought and 20 charged, a report of 40 is
    // cut to 30 and the session still closes.
    if (returned < *left) call.Refuse("the credit left is more than the session's claims leave; returning what they leave");

    const Paise back = returned * kPaisePerCredit;
    Transaction tx(s_.store());
    if (!CloseRouletteSession(s_.store(), session->id, "closed") ||
        !AddRouletteReport(s_.store(), session->id, "end", back, s_.Now()))
        return call.Refuse("the store failed");
    // With nothing to return the ledger is left alone, but the session is still closed and its end
    // report kept.
    if (back > 0 && !s_.ChangeBalance({account->id, Purse::Chips, back, "roulette_return", Reference(session->id)}))
        return call.Refuse("the store failed");
    if (!tx.Commit()) return call.Refuse("the store failed");
    s_.PushBalance(call.account, Purse::Chips);
}

}  // namespace vd::server
