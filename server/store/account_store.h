#pragma once
// Accounts as rows of the store: reading one, creating one. Balances are not written here:
// they change only through ChangeBalance (ledger.h), which writes the ledger with them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/money.h"
#include "server/store/store.h"

namespace vd::server {

struct AccountRecord {
    std::int64_t id = 0;
    std::string email;  // the account key: the mobile number and the mail suffix
    std::string mobile;
    std::string name;
    std::string deviceId;
    std::string referralCode;
    Paise chips = 0;
    Paise cash = 0;
    int played = 0;
    std::string accountNumber, ifscCode, accountHolderName, upiId, paytm;  // payout details
    std::string avatar;  // the latest avatarStr the player joined a table with (Base64 PNG)
};

std::optional<AccountRecord> FindAccount(Store& store, std::string_view email);
std::optional<AccountRecord> FindAccountByReferralCode(Store& store, std::string_view code);

struct NewAccount {
    std::string email, mobile, name, deviceId;
    std::string username, passwordHash;  // the legacy form only
    std::optional<std::int64_t> referredBy;
};

// Inserts the account with no balance and a fresh referral code; its id, or nullopt when the
// e-mail is taken or the store failed.
std::optional<std::int64_t> CreateAccount(Store& store, const NewAccount& account, std::int64_t now);

bool SetDevice(Store& store, std::int64_t accountId, std::string_view deviceId);
// The salted hash of a legacy-form account's password; nullopt when it has none.
std::optional<std::string> PasswordHashOf(Store& store, std::int64_t accountId);
bool SetAvatar(Store& store, std::int64_t accountId, std::string_view avatar);

// The payout details a player edits from the profile, one column each.
enum class PayoutDetail { AccountHolderName, AccountNumber, IfscCode, UpiId, Paytm };
bool SetPayoutDetail(Store& store, std::int64_t accountId, PayoutDetail detail, std::string_view value);

// The record that a sign-in code went out to a number (never the code itself).
bool AddSmsSent(Store& store, std::string_view mobile, std::int64_t now);
// Deletes the records made before `before`.
bool PruneSmsSent(Store& store, std::int64_t before);
// Records to one number after `since`, and records in all.
std::int64_t SmsSentTo(Store& store, std::string_view mobile, std::int64_t since);
std::int64_t SmsSentRows(Store& store);

}  // namespace vd::server
