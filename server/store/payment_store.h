#pragma once
// The payment page's one-time tokens as rows of the store, kept as digests only. Anonymous
// requests make them, so they are bounded: a token lives kPaymentTokenSeconds, and the rows
// older than that go whenever a new one is made.

#include <cstdint>
#include <optional>
#include <string_view>

#include "server/store/money.h"
#include "server/store/store.h"

namespace vd::server {

constexpr std::int64_t kPaymentTokenSeconds = 60 * 60;

// Deletes the tokens made before `now` less the lifetime, used or not.
bool PruneOldPaymentTokens(Store& store, std::int64_t now);
// Live tokens: of one account, and of every account.
std::int64_t PaymentTokensOf(Store& store, std::int64_t accountId);
std::int64_t PaymentTokens(Store& store);
bool AddPaymentToken(Store& store, std::string_view digest, std::int64_t accountId, Paise amount, std::int64_t now);

struct PaymentTokenRow {
    std::int64_t accountId = 0;
    Paise amount = 0;
    std::int64_t createdAt = 0;
    bool used = false;
};
std::optional<PaymentTokenRow> FindPaymentToken(Store& store, std::string_view digest);
// Marks the token used; false when it already was, or the store failed.
bool UsePaymentToken(Store& store, std::string_view digest, std::int64_t now);

}  // namespace vd::server
