#pragma once
// The one way a balance changes. Every change of chips or cash writes a ledger row with the
// amount, the balance after it, why and what for, in the same transaction as the balance, so
// the ledger of an account always sums to its balances.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/money.h"
#include "server/store/store.h"

namespace vd::server {

enum class Purse { Chips, Cash };  // chips pay entry fees; cash is the winnings balance
std::string_view PurseName(Purse purse);  // "chips", "cash": the ledger's and the wire's key

struct BalanceChange {
    std::int64_t accountId = 0;
    Purse purse = Purse::Chips;
    Paise amount = 0;       // positive credits, negative debits
    std::string_view reason;     // "signup_bonus", "referral", "entry_fee", "refund", "prize", "payment"...
    std::string_view reference;  // what it belongs to: "t2@1700000100", "room 12345", ...
};

// Must run inside the caller's Transaction. The new balance, or nullopt when the account is
// unknown, the balance would drop below zero, or the store failed; the caller then lets its
// Transaction roll back, so nothing of it stays.
std::optional<Paise> ChangeBalance(Store& store, const BalanceChange& change, std::int64_t now);

// What the ledger of one account adds up to, for one purse.
Paise LedgerSum(Store& store, std::int64_t accountId, Purse purse);

}  // namespace vd::server
