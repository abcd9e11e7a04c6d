/*
 * Handles three events on a signed-in account's money: a withdrawal, a page of history and a
 * referral commission. Each handler looks the account up first and refuses the call if there is
 * none. Store changes that belong together share one Transaction, and success is told only after
 * its Commit. PayHeldReferral opens no transaction: its caller holds one, commits, and then calls
 * PushReferralPaid.
 */
#include "server/areas/wallet.h"

#include <ctime>

#include "engine/log.h"
#include "server/transport/field_rules.h"
#include "server/transport/json_writer.h"
#include "server/areas/accounts.h"
#include "server/areas/payout_details.h"
#include "server/store/wallet_store.h"

namespace vd::server {
namespace {

// The two payout methods the withdrawal form offers.
struct PayoutMethod {
    std::string_view wType;  // as the client names it
    std::string_view field;  // the record's field with the detail
    // A pointer to member, so that the chosen row also picks which profile field OnWithdraw
    // compares with the request.
    std::string AccountRecord::*stored;
    std::optional<std::string> (*valid)(std::string_view);
    std::string_view missing, mismatch, invalid;
};
// OnWithdraw takes the checks and texts of a method from its row. A further method needs a row
// here and a case in MethodOf, which names every withdrawal other than PayTM as UPI.
const PayoutMethod kMethods[] = {
    {"UPI", "upi", &AccountRecord::upiId, &UpiAddress, "UPI details not filled",
     "UPI details differ from your profile", "UPI address is not valid"},
    {"PayTM", "paytm", &AccountRecord::paytm, &PaytmNumber, "PayTM details not filled",
     "PayTM details differ from your profile", "PayTM number is not valid"},
};

// A whole number of rupees as the form sends it: digits only, at most seven.
std::optional<Paise> WholeRupees(std::string_view text) {
    // Seven digits cap the amount at 9999999 rupees. Zero is not turned down here; the minimum in
    // OnWithdraw does that.
    if (text.empty() || text.size() > 7 || !Digits(text, text.size())) return std::nullopt;
    return ParseRupees(text);
}

// What a ledger row was, as the history names it.
std::string_view MethodOf(std::string_view reason, std::string_view payoutMethod) {
    static constexpr struct {
        std::string_view reason, method;
    } kReasons[] = {
        {"payment", "Deposit"},        {"signup_bonus", "Bonus"},       {"referral", "Referral bonus"},
        {"referral_commission", "Referral commission"}, {"entry_fee", "Entry fee"},
        {"refund", "Refund"},          {"prize", "Prize"},
        {"roulette_entry", "Roulette chips"}, {"roulette_win", "Roulette win"},
        {"roulette_return", "Roulette chips back"}, {"roulette_lapse", "Roulette chips back"},
    };
    // Handled apart from the table because the name depends on the payout method as well as the
    // reason.
    if (reason == "withdrawal") return payoutMethod == "PayTM" ? "Withdrawal (PayTM)" : "Withdrawal (UPI)";
    for (const auto& r : kReasons)
        if (r.reason == reason) return r.method;
    // A reason without a row is shown as stored. The result is then a view of the argument, valid
    // no longer than the row's own text.
    return reason;
}

// What the row belongs to: the tournament's name for "t2@1700000100", the room, or the wallet.
std::string GameOf(const ServerConfig& config, std::string_view reason, std::string_view reference) {
    if (reason == "entry_fee" || reason == "refund" || reason == "prize") {
        // For "t2@1700000100" the part before the at-sign, "t2", is looked up among the configured
        // tournaments. An id that is no longer configured falls through to "Ludo".
        const auto at = reference.find('@');
        if (at != std::string_view::npos)
            for (const auto& t : config.tournaments)
                if (t.id == reference.substr(0, at)) return t.name;
        if (reference.starts_with("room ")) return "Private room " + std::string(reference.substr(5));
        return "Ludo";
    }
    if (reason.starts_with("roulette_")) return "Roulette";
    return "Wallet";
}

std::string DateOf(std::int64_t at) {
    const std::time_t t = static_cast<std::time_t>(at);
    std::tm tm{};
    // The date is in UTC whatever the server's time zone: 1700000100 gives "14 Nov 2023 22:15" in
    // the C locale.
    gmtime_r(&t, &tm);
    char buffer[32];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%d %b %Y %H:%M", &tm);
    return std::string(buffer, n);
}

std::string SignedRupees(Paise amount) {
    // The sign goes before the currency mark, so RupeesText gets the amount without it: -500 paise
    // is passed on as 500.
    return (amount < 0 ? "-\u20B9" : "+\u20B9") + RupeesText(amount < 0 ? -amount : amount);
}

}  // namespace

void Wallet::Register(Dispatcher& dispatcher) {
    static constexpr EventRow<Wallet> kEvents[] = {
        {"Withdraw", Access::SignedIn, &Wallet::OnWithdraw},
        {"GetHistory", Access::SignedIn, &Wallet::OnGetHistory},
        {"ReferCommission", Access::SignedIn, &Wallet::OnReferCommission},
    };
    dispatcher.AddTable(*this, kEvents);
}

void Wallet::AnswerWithdraw(const Call& call, std::string_view status, Paise cash) {
    s_.Emit(call.from, "Withdraw", JsonObject().Text("status", status).Money("cash", cash).Close());
}

// Malformed requests are refused, while mistakes the player can correct get a status text with the
// unchanged balance. The checks run from the form to the balance to the payout detail, and nothing
// is written until all have passed.
void Wallet::OnWithdraw(const Call& call) {
    const auto account = s_.FindAccount(call.account);
    if (!account) return call.Refuse("the account is gone");
    const auto id = call.fields.Text("_id", 32);
    const auto amountText = call.fields.Text("withdrawAmt", 32);
    const auto wType = call.fields.Text("wTypeStr", 16);
    if (!id || !amountText || !wType) return call.Refuse("bad _id, withdrawAmt or wTypeStr field");
    // An empty _id passes, since the account comes from the call itself; the field can only
    // contradict it.
    if (!id->empty() && *id != std::to_string(account->id)) return call.Refuse("the _id is not the account's");

    const PayoutMethod* method = nullptr;
    for (const auto& m : kMethods)
        if (m.wType == *wType) method = &m;
    if (!method) return AnswerWithdraw(call, "Choose UPI or PayTM", account->cash);
    const auto amount = WholeRupees(*amountText);
    if (!amount) return AnswerWithdraw(call, "Enter a whole number of rupees", account->cash);
    // Both sides are in paise: 5 rupees is 500 and just passes.
    if (*amount < kMinimumWithdrawal) return AnswerWithdraw(call, "Minimum is 5 Rupees", account->cash);
    // Money only leaves an account that has paid money in: made-up accounts hold nothing to take.
    if (!HasDeposited(s_.store(), account->id)) return AnswerWithdraw(call, kNoDepositYet, account->cash);
    // An early answer from the balance read above. The binding check is ChangeBalance inside the
    // transaction, as the balance may have changed by then.
    if (*amount > account->cash) return AnswerWithdraw(call, "Cash not available", account->cash);

    // The payout goes to the detail the profile holds; the request must name the same one.
    const auto sent = call.fields.Text(method->field, 128);
    const std::string& stored = (*account).*method->stored;
    // Tested before the comparison, so that an empty profile is told to fill in the detail and not
    // that it differs.
    if (stored.empty()) return AnswerWithdraw(call, method->missing, account->cash);
    if (!sent || TrimBlanks(*sent) != stored) return AnswerWithdraw(call, method->mismatch, account->cash);
    if (!method->valid(stored)) return AnswerWithdraw(call, method->invalid, account->cash);

    // Declared outside the block so that the new balance outlives the transaction and is sent
    // after the commit.
    std::optional<Paise> after;
    {
        Transaction tx(s_.store());
        if (!tx.ok()) return AnswerWithdraw(call, "The wallet is busy; please try again", account->cash);
        // The payout is recorded first because the ledger row's reference needs its number: payout
        // 17 gives "payout 17".
        const auto payout = AddPendingPayout(s_.store(), account->id, *amount, method->wType, stored, s_.Now());
        if (!payout) return AnswerWithdraw(call, "The withdrawal could not be recorded", account->cash);
        const std::string reference = "payout " + std::to_string(*payout);
        // Refused when the winnings no longer cover it: then nothing of this stays.
        after = s_.ChangeBalance({account->id, Purse::Cash, -*amount, "withdrawal", reference});
        if (!after) return AnswerWithdraw(call, "Cash not available", account->cash);
        // LastInsertId must be read straight after ChangeBalance, whose ledger row it stands for;
        // another insert in between would link the payout to the wrong row.
        if (!LinkPayoutToLedger(s_.store(), *payout, s_.store().LastInsertId()) || !tx.Commit())
            return AnswerWithdraw(call, "The withdrawal could not be recorded", account->cash);
    }
    vd::log::Info("server: a withdrawal was recorded as a pending payout");
    AnswerWithdraw(call, "success", *after);
}

void Wallet::OnGetHistory(const Call& call) {
    const auto account = s_.FindAccount(call.account);
    if (!account) return call.Refuse("the account is gone");
    const auto no = call.fields.Text("no", 9);
    if (!no || no->empty() || !Digits(*no, no->size())) return call.Refuse("bad no field");
    const std::int64_t offset = std::stoll(*no);

    const auto rows = HistoryPage(s_.store(), account->id, kHistoryPage, offset);
    if (!rows) return call.Refuse("the store failed");
    // Rows are numbered by their place in the whole history, not on the page: with "no" 10, a full
    // page carries 10 to 19.
    std::int64_t index = offset;
    for (const HistoryRow& row : *rows) {
        s_.Emit(call.from, "GetHistory",
                JsonObject()
                    .Text("status", "yes")
                    .Int("no", index++)
                    .Text("date", DateOf(row.at))
                    .Text("method", MethodOf(row.reason, row.payoutMethod))
                    .Text("amount", SignedRupees(row.amount))
                    .Text("game_name", GameOf(s_.config(), row.reason, row.reference))
                    .Close());
    }
    // Sent only when the page has no rows at all; a short last page ends without it.
    if (rows->empty()) s_.Emit(call.from, "GetHistory", JsonObject().Text("status", "no").Close());
}

void Wallet::OnReferCommission(const Call& call) {
    const auto account = s_.FindAccount(call.account);
    if (!account) return call.Refuse("the account is gone");
    // The client's own figure is not what is paid: the server works it out from the balance.
    const auto referrer = ReferrerAwaitingCommission(s_.store(), account->id);
    if (!referrer) return;  // nobody referred this player, or the commission was reported
    // Integer division drops the fraction: 12345 paise of chips give 617. Below 20 paise the
    // result is 0 and nothing is recorded, so a later report can still count.
    const Paise commission = account->chips * kReferralCommissionPercent / 100;
    if (commission <= 0) return;
    // Held back until the referred account pays money in (PayHeldReferral).
    const bool payNow = HasDeposited(s_.store(), account->id);
    {
        Transaction tx(s_.store());
        if (!tx.ok()) return call.Refuse("the store is busy");
        const std::string reference = ReferralReference(account->id);
        // The commission is recorded either way, and payNow decides whether the referrer's balance
        // moves too. Any failing step returns before the commit.
        if (!RecordCommission(s_.store(), account->id, referrer->id, commission, payNow, s_.Now()) ||
            (payNow && !s_.ChangeBalance({referrer->id, Purse::Cash, commission, "referral_commission", reference})) ||
            !tx.Commit())
            return call.Refuse("the commission could not be recorded");
    }
    if (!payNow) return;
    // Read again after the commit, so the figure sent includes the commission.
    if (const auto paid = s_.FindAccount(referrer->email))
        s_.EmitToAccount(referrer->email, "UpdateCash", JsonObject().Money("cash", paid->cash).Close());
}

// The same text goes into the ledger rows and into the lookup of a held referral, so a changed
// format would not match rows already written. Account 42 gives "account 42".
std::string ReferralReference(std::int64_t accountId) { return "account " + std::to_string(accountId); }

// After nullopt the caller must not commit: the credit may already have been booked when the
// commission fails.
std::optional<std::string> PayHeldReferral(Services& s, std::int64_t accountId) {
    const std::string reference = ReferralReference(accountId);
    const auto held = HeldReferralOf(s.store(), accountId, reference);
    // An empty string means nothing was due, which is no failure; the caller can go on and commit.
    if (!held || (!held->creditDue && held->commission == 0)) return std::string();
    const std::int64_t referrer = held->referrer.id;
    if (held->creditDue && !s.ChangeBalance({referrer, Purse::Chips, kReferralCredit, "referral", reference}))
        return std::nullopt;
    // Marked as paid in the same transaction as the balance change, so that neither stays without
    // the other.
    if (held->commission > 0 &&
        (!MarkCommissionPaid(s.store(), accountId, s.Now()) ||
         !s.ChangeBalance({referrer, Purse::Cash, held->commission, "referral_commission", reference})))
        return std::nullopt;
    return held->referrer.email;
}

void PushReferralPaid(Services& s, std::string_view referrerEmail) {
    // The empty address is PayHeldReferral's answer for nothing due.
    if (referrerEmail.empty()) return;
    s.PushBalance(referrerEmail, Purse::Chips);
    if (const auto paid = s.FindAccount(referrerEmail))
        s.EmitToAccount(referrerEmail, "UpdateCash", JsonObject().Money("cash", paid->cash).Close());
}

}  // namespace vd::server
