/*
 * Serves a two-step payment form and three fixed legal pages. OnPage checks the fields, stores the
 * digest of a new token with the account and amount, and puts the token itself into the form.
 * OnPay checks the same fields again, matches them with the stored token, then uses up the token
 * and credits the chips in one transaction. ReadFields is shared, so both steps apply the same
 * limits.
 */
#include "server/areas/payments.h"

#include "engine/log.h"
#include "server/transport/field_rules.h"
#include "server/areas/wallet.h"
#include "server/store/payment_store.h"
#include "server/store/secrets.h"

namespace vd::server {
namespace {

// Holds input that has passed the checks; the amount is in hundredths of a rupee.
struct PaymentFields {
    AccountRecord account;
    Paise amount = 0;
};

// The three fields both routes take; the reason they were refused otherwise.
std::optional<PaymentFields> ReadFields(Services& s, const Form& form, std::string& why) {
    const auto email = FormValue(form, "email");
    const auto amount = FormValue(form, "amount");
    const auto mobile = FormValue(form, "mobile");
    // The length and shape are checked before the account lookup, so malformed text does not reach
    // the store.
    if (!email || email->size() > kMaxEmailBytes || !PlausibleEmail(*email)) {
        why = "The account is missing or malformed.";
        return std::nullopt;
    }
    // Passing the text's own size to Digits leaves just the test that each character is a digit,
    // so "10.50" and "-5" fail. Six characters are enough for the limit of 100000 rupees and keep
    // the parsed number small.
    const auto paise = amount && Digits(*amount, amount->size()) && !amount->empty() && amount->size() <= 6
                           ? ParseRupees(*amount)
                           : std::nullopt;
    // "250" becomes 25000 and passes; "0" and "100001" are refused here.
    if (!paise || *paise <= 0 || *paise > kMaxPayment) {
        why = "The amount must be a whole number of rupees from 1 to " + RupeesText(kMaxPayment) + ".";
        return std::nullopt;
    }
    auto account = s.FindAccount(*email);
    // An unknown account and a wrong mobile number get the same answer, so the reply does not tell
    // which of the two failed.
    if (!account || !mobile || (!account->mobile.empty() && *mobile != account->mobile)) {
        why = "No account matches this e-mail and mobile number.";
        return std::nullopt;
    }
    return PaymentFields{std::move(*account), *paise};
}

// Takes plain text and escapes it, so callers must not pass markup: it would show up as written.
Response Refused(int status, std::string_view why) {
    return HtmlPage(status, "Payment not possible", "<p>" + HtmlEscape(why) + "</p>");
}

// Only the value is escaped; the name goes in as it is, so it must be a fixed word from the code.
std::string Hidden(std::string_view name, std::string_view value) {
    return "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + HtmlEscape(value) + "\">";
}

}  // namespace

// The array size is repeated in the header, so adding a route means changing both.
const RouteRow<Payments> Payments::kRoutes[2] = {
    {"GET", "/payments", &Payments::OnPage, Reach::ThisMachine},
    {"POST", "/payments", &Payments::OnPay, Reach::ThisMachine},
};

// The order matters: old tokens are deleted before the two counts, so expired pages do not use up
// the limits, and the new token is stored before the page that carries it is built.
Response Payments::OnPage(const Request& request) {
    const auto form = ParseForm(request.query);
    std::string why;
    const auto fields = form ? ReadFields(s_, *form, why) : std::nullopt;
    if (!fields) return Refused(400, form ? why : "The address is malformed.");

    // Anonymous requests make these rows: old ones go, and new ones come at a bounded rate.
    if (!PruneOldPaymentTokens(s_.store(), s_.Now()))
        return Refused(500, "The payment page is unavailable; please try again.");
    // The twentieth page in the period is still served and the next one refused, as the count is
    // taken before the new token is added.
    if (PaymentTokensOf(s_.store(), fields->account.id) >= kPaymentPagesPerAccount) {
        vd::log::Warn("server: a payment page was refused: too many for one account this hour");
        return Refused(429, "Too many payment pages were opened for this account; please try again in an hour.");
    }
    if (PaymentTokens(s_.store()) >= kPaymentTokensLimit) {
        vd::log::Warn("server: a payment page was refused: too many open payment pages");
        return Refused(503, "The payment page is busy; please try again later.");
    }
    // The page gets the token and the store its digest. OnPay expects exactly 32 characters, so a
    // change of length here must be made there too.
    const std::string token = RandomHex(16);
    if (!AddPaymentToken(s_.store(), Sha256Hex(token), fields->account.id, fields->amount, s_.Now()))
        return Refused(500, "The payment page is unavailable; please try again.");

    // This text returns in the form and goes through ReadFields again, so it must stay plain
    // digits without separators or a currency sign.
    const std::string amount = RupeesText(fields->amount);
    // The body is markup, so account text is escaped before it is joined in, here or inside
    // Hidden.
    std::string body = "<p>Add <strong>&#8377;" + amount + "</strong> to the chips of " +
                       HtmlEscape(fields->account.name.empty() ? fields->account.mobile : fields->account.name) +
                       ".</p>\n<form method=\"post\" action=\"/payments\">" + Hidden("email", fields->account.email) +
                       Hidden("amount", amount) + Hidden("mobile", FormValue(*form, "mobile").value_or("")) +
                       Hidden("token", token) + "<button type=\"submit\">Pay &#8377;" + amount + "</button></form>";
    return HtmlPage(200, "Add money", body);
}

// The posted fields come from the client and may differ from those shown, so they count for
// nothing until they match the account and amount stored with the token.
Response Payments::OnPay(const Request& request) {
    const auto form = ParseForm(request.body);
    std::string why;
    const auto fields = form ? ReadFields(s_, *form, why) : std::nullopt;
    if (!fields) return Refused(400, form ? why : "The form is malformed.");
    const auto token = FormValue(*form, "token");
    if (!token || token->size() != 32) return Refused(400, "This payment link is not valid.");
    const std::string digest = Sha256Hex(*token);

    std::optional<std::string> referrer;
    {
        // Finding the token, marking it used and crediting the chips share one transaction.
        // Otherwise two posts of the same form could both see an unused token and credit twice.
        Transaction tx(s_.store());
        if (!tx.ok()) return Refused(503, "The payment service is busy; please try again.");
        const auto found = FindPaymentToken(s_.store(), digest);
        if (!found) return Refused(400, "This payment link is not valid.");
        if (found->used) return Refused(409, "This payment was already made.");
        // A token made for 100 rupees cannot be posted with 500: the stored amount must equal the
        // submitted one.
        if (found->accountId != fields->account.id || found->amount != fields->amount)
            return Refused(400, "This payment link is not valid.");
        // A token exactly kPaymentTokenSeconds old is still accepted; one second more and it has
        // expired.
        if (s_.Now() - found->createdAt > kPaymentTokenSeconds) return Refused(410, "This payment link has expired.");

        // Part of the digest ties the ledger line to its token without writing the token itself
        // there.
        const std::string reference = "payment " + digest.substr(0, 12);
        if (!UsePaymentToken(s_.store(), digest, s_.Now()) ||
            !s_.ChangeBalance({fields->account.id, Purse::Chips, fields->amount, "payment", reference}))
            return Refused(500, "The payment could not be recorded; nothing was charged.");
        // A first deposit pays the referrer what was held back for this account.
        referrer = PayHeldReferral(s_, fields->account.id);
        // An empty optional means the referral step failed, and then the payment is not committed
        // either.
        if (!referrer || !tx.Commit()) return Refused(500, "The payment could not be recorded; nothing was charged.");
    }
    // Pushed only after the commit, so the client does not see a balance that was never recorded.
    s_.PushBalance(fields->account.email, Purse::Chips);
    PushReferralPaid(s_, *referrer);
    // The log line names neither the account nor the amount.
    vd::log::Info("server: a payment was credited");
    return HtmlPage(200, "Payment received",
                    "<p>&#8377;" + RupeesText(fields->amount) + " was added to your chips. You can return to the game.</p>");
}

// These rows give no reach and take the default of RouteRow, unlike the payment routes, which are
// limited to this machine.
const RouteRow<LegalPages> LegalPages::kRoutes[3] = {
    {"GET", "/terms", &LegalPages::OnTerms},
    {"GET", "/privacy", &LegalPages::OnPrivacy},
    {"GET", "/refund", &LegalPages::OnRefund},
};

// The legal pages are fixed markup that uses nothing from the request, so there is nothing to
// escape.
Response LegalPages::OnTerms(const Request&) {
    return HtmlPage(200, "Terms and conditions",
                    "<p>Vandoro is a game of skill for players aged 18 and over. Entry fees are taken from the chips "
                    "balance when you join a table; prizes are paid into the winnings balance when the match ends.</p>"
                    "<p>One account per mobile number and per device. Accounts that play unfairly may be closed.</p>");
}

Response LegalPages::OnPrivacy(const Request&) {
    return HtmlPage(200, "Privacy policy",
                    "<p>We keep your mobile number, your name, your balances and the history of your matches and "
                    "payments to run your account. Payout details are used for withdrawals only.</p>"
                    "<p>One-time codes and passwords are never stored in readable form.</p>");
}

// The promise on entry fees has to agree with the refunds the lobby makes when a table cannot
// start.
Response LegalPages::OnRefund(const Request&) {
    return HtmlPage(200, "Refund policy",
                    "<p>An entry fee is returned in full when a table cannot start. Money added to your chips is not "
                    "returned, but it can be played; winnings can be withdrawn.</p>");
}

}  // namespace vd::server
