#pragma once
// Sign-in and registration. A known number on its own device is signed in ("VerifyUser"), a
// known number on another device is turned away ("OneDeviceOnly"), an unknown one is asked to
// register ("RegisterAvailable"). Registering creates the account with the sign-up bonus and a
// referral code of its own, and credits the referrer it names, once. Signing in binds the
// connection to the account (sessions.h); balances are read back with "GetDeposit".
//
// On every new connection the client is told the settings it keeps ("Settings") and the
// current version ("ApkVersion").

#include "server/transport/dispatch.h"
#include "server/services.h"

namespace vd::server {

// The chips a referrer receives when a new player registers with their code.
constexpr Paise kReferralCredit = 10 * 100;
// The house's commission figure announced in "Settings".
constexpr int kCommissionPercent = 10;

class Accounts {
public:
    explicit Accounts(Services& services) : s_(services) {}
    void Register(Dispatcher& dispatcher);

    void OnConnection(const Call& call);
    void OnUserRegister(const Call& call);
    void OnRegisterAvailable(const Call& call);
    void OnSendSMS(const Call& call);
    void OnInsertDeposit(const Call& call);
    void OnGetDeposit(const Call& call);

private:
    void LegacyRegister(const Call& call);
    // Binds the connection and answers "VerifyUser".
    void SignIn(const Call& call, const AccountRecord& account, bool isNew);
    // The account with its bonus (and the referrer's credit) in one transaction.
    std::optional<AccountRecord> Create(const Call& call, const NewAccount& account, std::string_view refer);

    Services& s_;
};

// The "VerifyUser" record of a signed-in account.
std::string VerifyUserRecord(const AccountRecord& account, bool isNew);

}  // namespace vd::server
