#include "server/areas/accounts.h"

#include "engine/log.h"
#include "server/transport/field_rules.h"
#include "server/transport/json_writer.h"
#include "server/store/secrets.h"

namespace vd::server {

void Accounts::Register(Dispatcher& dispatcher) {
    static constexpr EventRow<Accounts> kEvents[] = {
        {"connection", Access::Anyone, &Accounts::OnConnection},
        {"UserRegister", Access::Anyone, &Accounts::OnUserRegister},
        {"RegisterAvailable", Access::Anyone, &Accounts::OnRegisterAvailable},
        {"SendSMS", Access::Anyone, &Accounts::OnSendSMS},
        {"InsertDeposit", Access::SignedIn, &Accounts::OnInsertDeposit},
        {"GetDeposit", Access::SignedIn, &Accounts::OnGetDeposit},
    };
    dispatcher.AddTable(*this, kEvents);
}

std::string VerifyUserRecord(const AccountRecord& a, bool isNew) {
    return JsonObject()
        .Text("status", "yes")
        .Text("name", a.name)
        .Text("id", std::to_string(a.id))
        .Money("chips", a.chips)
        .Money("cash", a.cash)
        .Text("email", a.email)
        .Text("referral_code", a.referralCode)
        .Text("account_number", a.accountNumber)
        .Text("ifsc_code", a.ifscCode)
        .Text("account_holder_name", a.accountHolderName)
        .Text("upi_id", a.upiId)
        .Text("paytm", a.paytm)
        .Text("mobile", a.mobile)
        .Int("played", a.played)
        .Text("new_user", isNew ? "new" : "old")
        .Close();
}

void Accounts::OnConnection(const Call& call) {
    s_.Emit(call.from, "Settings", JsonObject().Int("commission", kCommissionPercent).Text("upgrade_url", "").Close());
    s_.Emit(call.from, "ApkVersion", JsonObject().Text("version", "1").Close());
}

void Accounts::SignIn(const Call& call, const AccountRecord& account, bool isNew) {
    s_.sessions().Bind(call.from, account.email);
    s_.Emit(call.from, "VerifyUser", VerifyUserRecord(account, isNew));
}

// The sign-in request carries the account key and the device; the legacy registration form
// carries a username and a password instead.
void Accounts::OnUserRegister(const Call& call) {
    const auto username = call.fields.Text("username", kMaxNameBytes);
    const auto password = call.fields.Text("password", 256);
    if (!username || !password) return call.Refuse("bad username or password field");
    if (!username->empty()) return LegacyRegister(call);

    const auto email = call.fields.Text("email", kMaxEmailBytes);
    const auto device = call.fields.Text("deviceID", kMaxDeviceIdBytes);
    if (!email || !PlausibleEmail(*email)) return call.Refuse("bad email field");
    if (!device || device->empty()) return call.Refuse("bad deviceID field");

    auto account = s_.FindAccount(*email);
    if (!account) return s_.Emit(call.from, "RegisterAvailable", "{}");
    if (account->deviceId.empty()) {
        // An account made on the legacy form has no device yet: it is bound only for one who
        // shows the right to it, not for whoever names its e-mail.
        if (!MayBind(call, *account, *password)) {
            call.Refuse("an account without a device is bound only with its password");
            return s_.Emit(call.from, "VerifyUser", JsonObject().Text("status", "no").Close());
        }
        if (!SetDevice(s_.store(), account->id, *device)) return call.Refuse("the store failed");
        account->deviceId = *device;
    }
    if (account->deviceId != *device) return s_.Emit(call.from, "OneDeviceOnly", "{}");
    SignIn(call, *account, false);
}

bool Accounts::MayBind(const Call& call, const AccountRecord& account, std::string_view password) {
    // The link that made the account on the legacy form is signed in to it already.
    if (call.account == account.email) return true;
    if (password.empty()) return false;
    // Each wrong guess costs a key derivation on the io thread: a few per account at a time.
    auto& tries = wrongPasswords_[account.id];
    if (s_.Now() - tries.since >= kPasswordTrySeconds) tries = {s_.Now(), 0};
    if (tries.count >= kPasswordTries) return false;
    const auto hash = PasswordHashOf(s_.store(), account.id);
    if (hash && VerifyPassword(password, *hash)) {
        wrongPasswords_.erase(account.id);
        return true;
    }
    ++tries.count;
    if (wrongPasswords_.size() > kPasswordTriesKept) std::erase_if(wrongPasswords_, [&](const auto& entry) {
        return s_.Now() - entry.second.since >= kPasswordTrySeconds;
    });
    return false;
}

void Accounts::OnRegisterAvailable(const Call& call) {
    const auto name = call.fields.Text("name", kMaxNameBytes);
    const auto email = call.fields.Text("email", kMaxEmailBytes);
    const auto mobile = call.fields.Text("mobile", 10);
    const auto device = call.fields.Text("deviceID", kMaxDeviceIdBytes);
    const auto refer = call.fields.Text("refer", kMaxReferralBytes);
    if (!name || TrimBlanks(*name).empty()) return call.Refuse("bad name field");
    if (!mobile || !Digits(*mobile, 10)) return call.Refuse("bad mobile field");
    if (!email || *email != *mobile + s_.config().account.mail_suffix)
        return call.Refuse("the email is not the mobile number with the mail suffix");
    if (!device || device->empty()) return call.Refuse("bad deviceID field");
    if (!refer) return call.Refuse("bad refer field");

    if (auto existing = s_.FindAccount(*email)) {
        // A registration sent twice, or from a second device.
        if (existing->deviceId != *device) return s_.Emit(call.from, "OneDeviceOnly", "{}");
        return SignIn(call, *existing, false);
    }
    const NewAccount fresh{*email, *mobile, std::string(TrimBlanks(*name)), *device, "", "", std::nullopt};
    const auto account = Create(call, fresh, TrimBlanks(*refer));
    if (!account) return call.Refuse("the account could not be created");
    SignIn(call, *account, true);
}

std::optional<AccountRecord> Accounts::Create(const Call& call, const NewAccount& fresh, std::string_view refer) {
    NewAccount account = fresh;
    const auto referrer = FindAccountByReferralCode(s_.store(), refer);
    if (!refer.empty() && !referrer) call.Refuse("the referral code names no account; registering without it");
    if (referrer) account.referredBy = referrer->id;
    {
        Transaction tx(s_.store());
        if (!tx.ok()) return std::nullopt;
        const auto id = CreateAccount(s_.store(), account, s_.Now());
        if (!id) return std::nullopt;
        const std::string reference = "account " + std::to_string(*id);
        const Paise bonus = s_.config().account.signup_bonus;
        if (bonus > 0 && !s_.ChangeBalance({*id, Purse::Chips, bonus, "signup_bonus", reference})) return std::nullopt;
        // The new account names its referrer once, at its creation; the referrer's credit waits
        // for the new account's first deposit (PayHeldReferral, wallet.h).
        if (!tx.Commit()) return std::nullopt;
    }
    return s_.FindAccount(account.email);
}

// The old registration form: the same messages' rules as the client's form, the password kept
// only as a salted hash.
void Accounts::LegacyRegister(const Call& call) {
    const auto name = call.fields.Text("name", kMaxNameBytes);
    const auto username = call.fields.Text("username", kMaxNameBytes);
    const auto email = call.fields.Text("email", kMaxEmailBytes);
    const auto mobile = call.fields.Text("mobile", 16);
    const auto password = call.fields.Text("password", 256);
    if (!name || name->empty() || !username || username->empty()) return call.Refuse("bad name or username field");
    if (!email || !PlausibleEmail(*email)) return call.Refuse("bad email field");
    if (!mobile || mobile->size() < 6) return call.Refuse("bad mobile field");
    if (!password || password->size() < 7) return call.Refuse("bad password field");

    if (s_.FindAccount(*email)) return s_.Emit(call.from, "AlreadyRegisterd", "{}");
    const NewAccount fresh{*email, *mobile, *name, "", *username, HashPassword(*password), std::nullopt};
    const auto account = Create(call, fresh, "");
    if (!account) return call.Refuse("the account could not be created");
    SignIn(call, *account, true);
}

// The client reports the code it sent; the server keeps that a code went out, not the code.
void Accounts::OnSendSMS(const Call& call) {
    const auto mobile = call.fields.Text("mobile", 10);
    const auto otp = call.fields.Text("otp", 6);
    if (!mobile || !Digits(*mobile, 10)) return call.Refuse("bad mobile field");
    if (!otp || !Digits(*otp, 6)) return call.Refuse("bad otp field");
    // Anyone may send this: old rows go, and new ones come at a bounded rate.
    if (!PruneSmsSent(s_.store(), s_.Now() - kSmsRowSeconds)) return call.Refuse("the store failed");
    if (SmsSentTo(s_.store(), *mobile, s_.Now() - kSmsWindowSeconds) >= kSmsPerMobile)
        return call.Refuse("too many codes to one number this hour; not recorded");
    if (SmsSentRows(s_.store()) >= kSmsRowsLimit) return call.Refuse("too many codes recorded today; not recorded");
    if (!AddSmsSent(s_.store(), *mobile, s_.Now())) call.Refuse("the store failed");
}

// A new account's first balance request; the account already holds its bonus.
void Accounts::OnInsertDeposit(const Call& call) { OnGetDeposit(call); }

void Accounts::OnGetDeposit(const Call& call) {
    const auto account = s_.FindAccount(call.account);
    if (!account) return call.Refuse("the account is gone");
    s_.Emit(call.from, "GetDeposit",
            JsonObject().Text("status", "yes").Money("chips", account->chips).Money("cash", account->cash).Close());
}

}  // namespace vd::server
