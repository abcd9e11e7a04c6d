#pragma once
// The local payment page. "GET /payments?email=…&amount=…&mobile=…" shows the amount and a Pay
// button; its form posts the same three fields and a one-time token to "POST /payments", which
// credits the chips in a ledger transaction, pushes "Updated_Chips" to the account's link, and
// refuses a token that was used before, has expired, or was made for another account or amount.
// The store keeps only a digest of each token (payment_store.h).
//
// Anyone who knows an account's number can open the page, so its rows are bounded: a token
// lives an hour and older ones are deleted as new ones are made; one account opens at most
// kPaymentPagesPerAccount pages in that hour (429 past it), and at most kPaymentTokensLimit
// tokens live at once (503 past it).

#include "server/store/payment_store.h"
#include "server/transport/http_forms.h"
#include "server/services.h"

namespace vd::server {

constexpr std::int64_t kPaymentPagesPerAccount = 20;
constexpr std::int64_t kPaymentTokensLimit = 10'000;
constexpr Paise kMaxPayment = 100'000LL * 100;

class Payments {
public:
    explicit Payments(Services& services) : s_(services) {}
    static const RouteRow<Payments> kRoutes[2];

    Response OnPage(const Request& request);
    Response OnPay(const Request& request);

private:
    Services& s_;
};

// The legal pages: "/terms", "/privacy", "/refund".
class LegalPages {
public:
    static const RouteRow<LegalPages> kRoutes[3];
    Response OnTerms(const Request& request);
    Response OnPrivacy(const Request& request);
    Response OnRefund(const Request& request);
};

}  // namespace vd::server
