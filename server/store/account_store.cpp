/*
 * Reads and writes account rows and the log of sent sign-in codes, one prepared statement per
 * operation, with outside values bound as parameters. Both lookups go through FindBy and Read, and
 * CreateAccount uses them to rule out a taken e-mail or referral code before it inserts. Nothing
 * here opens a transaction, so grouping several writes is up to the caller.
 */
#include "server/store/account_store.h"

#include <random>

#include "server/store/notification_store.h"

namespace vd::server {
namespace {

// Read takes these columns by position, so a column added, removed or moved here needs the same
// change in its indexes: chips is the seventh name and is read as Int(6).
constexpr std::string_view kColumns =
    "id, email, mobile, name, device_id, referral_code, chips, cash, played, account_number, ifsc_code, "
    "account_holder_name, upi_id, paytm, avatar";

AccountRecord Read(const Statement& st) {
    AccountRecord a;
    a.id = st.Int(0);
    a.email = st.Text(1);
    a.mobile = st.Text(2);
    a.name = st.Text(3);
    a.deviceId = st.Text(4);
    a.referralCode = st.Text(5);
    a.chips = st.Int(6);
    a.cash = st.Int(7);
    a.played = static_cast<int>(st.Int(8));
    a.accountNumber = st.Text(9);
    a.ifscCode = st.Text(10);
    a.accountHolderName = st.Text(11);
    a.upiId = st.Text(12);
    a.paytm = st.Text(13);
    a.avatar = st.Text(14);
    return a;
}

// The column name is pasted into the SQL and must be a literal from this file; only the value is
// bound.
std::optional<AccountRecord> FindBy(Store& store, std::string_view column, std::string_view value) {
    auto st = store.Prepare("SELECT " + std::string(kColumns) + " FROM accounts WHERE " + std::string(column) + " = ?1");
    st.Bind(1, value);
    if (!st.Next()) return std::nullopt;
    return Read(st);
}

// Eight characters without the ones people misread (0/O, 1/I/L).
std::string NewReferralCode(std::mt19937_64& random) {
    constexpr std::string_view kAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    // Both bounds of the distribution are inclusive, hence the minus one: 31 characters give
    // indexes 0 to 30, and eight draws give about 853 billion codes.
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string code;
    for (int i = 0; i < 8; ++i) code += kAlphabet[pick(random)];
    return code;
}

}  // namespace

std::optional<AccountRecord> FindAccount(Store& store, std::string_view email) { return FindBy(store, "email", email); }

std::optional<AccountRecord> FindAccountByReferralCode(Store& store, std::string_view code) {
    // An empty code counts as no code, so it can never match a row.
    if (code.empty()) return std::nullopt;
    return FindBy(store, "referral_code", code);
}

std::optional<std::int64_t> CreateAccount(Store& store, const NewAccount& account, std::int64_t now) {
    // Seeded once and shared by later calls. The generator has no lock of its own and relies on
    // the store being used from the game's thread.
    static std::mt19937_64 random{std::random_device{}()};
    if (FindAccount(store, account.email)) return std::nullopt;
    // A clash of codes is rare; draw again a few times before giving up.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string code = NewReferralCode(random);
        if (FindAccountByReferralCode(store, code)) continue;
        auto st = store.Prepare(
            "INSERT INTO accounts (email, mobile, name, device_id, username, password_hash, referral_code, "
            "referred_by, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        st.Bind(1, account.email).Bind(2, account.mobile).Bind(3, account.name).Bind(4, account.deviceId);
        st.Bind(5, account.username).Bind(6, account.passwordHash).Bind(7, code);
        // An account nobody referred stores NULL, which keeps it apart from a real account id.
        if (account.referredBy) st.Bind(8, *account.referredBy);
        else st.BindNull(8);
        st.Bind(9, now);
        // Only a clash of codes is worth another draw; a failed insert ends the attempt at once.
        if (!st.Run()) return std::nullopt;
        // Taken before the welcome note is written, because another insert would change what
        // LastInsertId returns.
        const std::int64_t id = store.LastInsertId();
        // The account row is already inserted when the note fails, so the nullopt undoes it only
        // if the caller rolls back its transaction.
        if (!NoteWelcome(store, id, account.name, now)) return std::nullopt;
        return id;
    }
    return std::nullopt;
}

bool SetDevice(Store& store, std::int64_t accountId, std::string_view deviceId) {
    auto st = store.Prepare("UPDATE accounts SET device_id = ?1 WHERE id = ?2");
    st.Bind(1, deviceId).Bind(2, accountId);
    // True says that the statement ran. An unknown id matches no row, which is not an SQL error,
    // so it is not reported.
    return st.Run();
}

std::optional<std::string> PasswordHashOf(Store& store, std::int64_t accountId) {
    // An empty hash is filtered out in the query, so an account without a password gives nullopt
    // rather than an empty string to compare against.
    auto st = store.Prepare("SELECT password_hash FROM accounts WHERE id = ?1 AND password_hash != ''");
    st.Bind(1, accountId);
    if (!st.Next()) return std::nullopt;
    return st.Text(0);
}

bool SetAvatar(Store& store, std::int64_t accountId, std::string_view avatar) {
    auto st = store.Prepare("UPDATE accounts SET avatar = ?1 WHERE id = ?2");
    st.Bind(1, avatar).Bind(2, accountId);
    return st.Run();
}

bool SetPayoutDetail(Store& store, std::int64_t accountId, PayoutDetail detail, std::string_view value) {
    // One statement per column: the column names are literals here, never text from outside.
    static constexpr const char* kUpdates[] = {
        "UPDATE accounts SET account_holder_name = ?1 WHERE id = ?2",
        "UPDATE accounts SET account_number = ?1 WHERE id = ?2",
        "UPDATE accounts SET ifsc_code = ?1 WHERE id = ?2",
        "UPDATE accounts SET upi_id = ?1 WHERE id = ?2",
        "UPDATE accounts SET paytm = ?1 WHERE id = ?2",
    };
    // The enum value is the index, so the statements must stay in the order of PayoutDetail: UpiId
    // is 3 and picks the upi_id update.
    auto st = store.Prepare(kUpdates[static_cast<int>(detail)]);
    st.Bind(1, value).Bind(2, accountId);
    return st.Run();
}

bool AddSmsSent(Store& store, std::string_view mobile, std::int64_t now) {
    auto st = store.Prepare("INSERT INTO sms_sent (mobile, at) VALUES (?1, ?2)");
    st.Bind(1, mobile).Bind(2, now);
    return st.Run();
}

bool PruneSmsSent(Store& store, std::int64_t before) {
    // A record made exactly at the limit stays.
    auto st = store.Prepare("DELETE FROM sms_sent WHERE at < ?1");
    st.Bind(1, before);
    return st.Run();
}

std::int64_t SmsSentTo(Store& store, std::string_view mobile, std::int64_t since) {
    // The start of the window is excluded: with since at 940, a record at 940 is not counted and
    // one at 941 is.
    auto st = store.Prepare("SELECT COUNT(*) FROM sms_sent WHERE mobile = ?1 AND at > ?2");
    st.Bind(1, mobile).Bind(2, since);
    return st.Next() ? st.Int(0) : 0;
}

std::int64_t SmsSentRows(Store& store) {
    auto st = store.Prepare("SELECT COUNT(*) FROM sms_sent");
    return st.Next() ? st.Int(0) : 0;
}

}  // namespace vd::server
