#pragma once
// Sign-in and registration. A known number on its own device is signed in ("VerifyUser"), a
// known number on another device is turned away ("OneDeviceOnly"), an unknown one is asked to
// register ("RegisterAvailable"). Registering creates the account with the sign-up bonus and a
// referral code of its own, and names the referrer once; the referrer's credit is paid when the
// new account makes its first deposit (wallet.h), so that made-up accounts earn nothing. Signing in binds the
// connection to the account (sessions.h); balances are read back with "GetDeposit".
//
// An account made on the legacy registration form has no device. A sign-in request binds the
// device to it only for one who shows the right to the account: the link that registered it
// (signed in to it already), or a request whose `password` matches the stored hash (at most
// kPasswordTries wrong ones per account in kPasswordTrySeconds). Anyone else is answered
// "VerifyUser" with the status "no", and the account stays as it was.
//
// "SendSMS" keeps that a code went out to a number (never the code). Anyone may send it, so its
// rows are bounded: they are kept kSmsRowSeconds, at most kSmsPerMobile per number in
// kSmsWindowSeconds and kSmsRowsLimit in all; past a bound the report is not recorded (one log
// line), which changes nothing for the player.
//
// On every new connection the client is told the settings it keeps ("Settings") and the
// current version ("ApkVersion").

#include <unordered_map>

#include "server/transport/dispatch.h"
#include "server/services.h"

namespace vd::server {

// The chips a referrer receives when a player who registered with their code first deposits.
constexpr Paise kReferralCredit = 10 * 100;
// The house's commission figure announced in "Settings".
constexpr int kCommissionPercent = 10;
constexpr int kPasswordTries = 5;
constexpr std::int64_t kPasswordTrySeconds = 15 * 60;
constexpr std::int64_t kSmsRowSeconds = 24 * 60 * 60;
constexpr std::int64_t kSmsWindowSeconds = 60 * 60;
constexpr std::int64_t kSmsPerMobile = 10;
constexpr std::int64_t kSmsRowsLimit = 10'000;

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

    // Whether this sign-in may bind its device to the device-less `account`.
    bool MayBind(const Call& call, const AccountRecord& account, std::string_view password);

    struct WrongPasswords {
        std::int64_t since = 0;
        int count = 0;
    };
    static constexpr std::size_t kPasswordTriesKept = 10'000;

    Services& s_;
    std::unordered_map<std::int64_t, WrongPasswords> wrongPasswords_;
};

// The "VerifyUser" record of a signed-in account.
std::string VerifyUserRecord(const AccountRecord& account, bool isNew);

}  // namespace vd::server
