#pragma once
// The local payment page. "GET /payments?email=…&amount=…&mobile=…" shows the amount and a Pay
// button; its form posts the same three fields and a one-time token to "POST /payments", which
// credits the chips in a ledger transaction, pushes "Updated_Chips" to the account's link, and
// refuses a token that was used before, has expired, or was made for another account or amount.
// The store keeps only a digest of each token.

#include "server/transport/http_forms.h"
#include "server/services.h"

namespace vd::server {

constexpr int kPaymentTokenSeconds = 60 * 60;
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
