// The store's schema as an ordered list of migrations. A migration, once released, never
// changes: a later issue that needs a new table or column appends a row here.
//
// Money is kept in paise (hundredths of a rupee) as integers, so sums are exact; the wire
// carries rupees. Times are Unix seconds.

#include <iterator>

#include "server/store/store.h"

namespace vd::server {
namespace {

// Order matters: later entries alter or reference earlier tables. Partial unique indexes keep an
// account to one waiting entry and one open roulette session, while finished rows pile up freely.
// Roulette rows from before sessions existed default to 'closed', so they cannot clash with that
// index. The roulette charge update turns paise into credits and rounds up per win: 25000 paise is
// 250 credits, (250 + 99) / 100 = 3 charged, capped at the session's credit. Commissions already
// recorded get paid_at = at, so they do not look held. AUTOINCREMENT keeps a deleted match's id
// from being reused.
constexpr Migration kMigrations[] = {
    {"accounts and ledger", R"sql(
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    mobile TEXT NOT NULL DEFAULT '',
    name TEXT NOT NULL DEFAULT '',
    username TEXT NOT NULL DEFAULT '',
    password_hash TEXT NOT NULL DEFAULT '',
    device_id TEXT NOT NULL DEFAULT '',
    referral_code TEXT NOT NULL UNIQUE,
    referred_by INTEGER REFERENCES accounts(id),
    chips INTEGER NOT NULL DEFAULT 0 CHECK (chips >= 0),
    cash INTEGER NOT NULL DEFAULT 0 CHECK (cash >= 0),
    played INTEGER NOT NULL DEFAULT 0,
    account_number TEXT NOT NULL DEFAULT '',
    ifsc_code TEXT NOT NULL DEFAULT '',
    account_holder_name TEXT NOT NULL DEFAULT '',
    upi_id TEXT NOT NULL DEFAULT '',
    paytm TEXT NOT NULL DEFAULT '',
    avatar TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL
);
CREATE TABLE ledger (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    purse TEXT NOT NULL CHECK (purse IN ('chips', 'cash')),
    amount INTEGER NOT NULL,
    balance_after INTEGER NOT NULL,
    reason TEXT NOT NULL,
    reference TEXT NOT NULL DEFAULT '',
    at INTEGER NOT NULL
);
CREATE INDEX ledger_by_account ON ledger(account_id, id);
CREATE TABLE sms_sent (
    id INTEGER PRIMARY KEY,
    mobile TEXT NOT NULL,
    at INTEGER NOT NULL
);
)sql"},
    {"tournament entries and roulette entries", R"sql(
CREATE TABLE tournament_entries (
    id INTEGER PRIMARY KEY,
    tournament_id TEXT NOT NULL,
    start_at INTEGER NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    entry INTEGER NOT NULL,
    state TEXT NOT NULL CHECK (state IN ('waiting', 'seated', 'refunded')),
    joined_at INTEGER NOT NULL
);
CREATE UNIQUE INDEX one_waiting_entry ON tournament_entries(account_id) WHERE state = 'waiting';
CREATE INDEX entries_by_start ON tournament_entries(state, start_at);
CREATE TABLE roulette_entries (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    chips INTEGER NOT NULL,
    at INTEGER NOT NULL
);
)sql"},
    {"private rooms", R"sql(
CREATE TABLE rooms (
    id INTEGER PRIMARY KEY,
    number INTEGER NOT NULL,
    seats INTEGER NOT NULL CHECK (seats IN (2, 4)),
    entry INTEGER NOT NULL CHECK (entry >= 0),
    state TEXT NOT NULL CHECK (state IN ('open', 'started', 'closed')),
    creator INTEGER NOT NULL REFERENCES accounts(id),
    created_at INTEGER NOT NULL
);
CREATE UNIQUE INDEX one_open_room_per_number ON rooms(number) WHERE state = 'open';
CREATE TABLE room_members (
    room_id INTEGER NOT NULL REFERENCES rooms(id),
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    entry INTEGER NOT NULL,
    joined_at INTEGER NOT NULL,
    UNIQUE (room_id, account_id)
);
)sql"},
    {"payment tokens", R"sql(
CREATE TABLE payment_tokens (
    token_hash TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    amount INTEGER NOT NULL CHECK (amount > 0),
    created_at INTEGER NOT NULL,
    used_at INTEGER
);
)sql"},
    {"payouts and referral commissions", R"sql(
CREATE TABLE payouts (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    amount INTEGER NOT NULL CHECK (amount > 0),
    method TEXT NOT NULL CHECK (method IN ('UPI', 'PayTM')),
    detail TEXT NOT NULL,
    state TEXT NOT NULL CHECK (state IN ('pending', 'paid', 'returned')),
    ledger_id INTEGER UNIQUE REFERENCES ledger(id),
    created_at INTEGER NOT NULL
);
CREATE INDEX payouts_by_account ON payouts(account_id, id);
CREATE TABLE referral_commissions (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    referrer_id INTEGER NOT NULL REFERENCES accounts(id),
    amount INTEGER NOT NULL CHECK (amount > 0),
    at INTEGER NOT NULL
);
)sql"},
    {"roulette sessions", R"sql(
ALTER TABLE roulette_entries ADD COLUMN state TEXT NOT NULL DEFAULT 'closed'
    CHECK (state IN ('open', 'closed', 'lapsed'));
ALTER TABLE roulette_entries ADD COLUMN last_report_at INTEGER NOT NULL DEFAULT 0;
CREATE UNIQUE INDEX one_open_roulette_session ON roulette_entries(account_id) WHERE state = 'open';
CREATE TABLE roulette_reports (
    id INTEGER PRIMARY KEY,
    session_id INTEGER NOT NULL REFERENCES roulette_entries(id),
    kind TEXT NOT NULL CHECK (kind IN ('win', 'end')),
    amount INTEGER NOT NULL CHECK (amount >= 0),
    at INTEGER NOT NULL
);
)sql"},
    {"notifications", R"sql(
CREATE TABLE notifications (
    id INTEGER PRIMARY KEY,
    account_id INTEGER REFERENCES accounts(id),
    message TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    read_at INTEGER
);
CREATE INDEX notifications_by_account ON notifications(account_id, id);
INSERT INTO notifications (account_id, message, created_at) VALUES (NULL,
    'Welcome to Vandoro Ludo! Tournaments start every few minutes: join one from the lobby, or invite your friends to a private room.',
    CAST(strftime('%s', 'now') AS INTEGER));
)sql"},
    // A session open at the upgrade is charged the least its wins could have cost at the top
    // multiple (a charge never above the rule's), so it keeps within roulette_rule.h from then on.
    {"the money rules: roulette charges, held referral commissions, pruned anonymous rows", R"sql(
ALTER TABLE roulette_entries ADD COLUMN charged INTEGER NOT NULL DEFAULT 0;
UPDATE roulette_entries SET charged = MIN(chips / 100, (
    SELECT COALESCE(SUM((amount / 100 + 99) / 100), 0) FROM roulette_reports r
    WHERE r.session_id = roulette_entries.id AND r.kind = 'win')) WHERE state = 'open';
CREATE INDEX open_roulette_by_report ON roulette_entries(last_report_at) WHERE state = 'open';
ALTER TABLE referral_commissions ADD COLUMN paid_at INTEGER;
UPDATE referral_commissions SET paid_at = at;
CREATE INDEX ledger_by_reason ON ledger(account_id, reason);
CREATE INDEX payment_tokens_by_account ON payment_tokens(account_id, created_at);
CREATE INDEX payment_tokens_by_age ON payment_tokens(created_at);
CREATE INDEX sms_sent_by_mobile ON sms_sent(mobile, at);
CREATE INDEX sms_sent_by_age ON sms_sent(at);
)sql"},
    {"match streams", R"sql(
CREATE TABLE match_streams (
    match_id TEXT PRIMARY KEY,
    stream TEXT NOT NULL,
    at INTEGER NOT NULL
);
)sql"},
    // A match is in the book from the moment it holds fees: `source` names what seated it (the
    // tournament's start "t2@1700000100", the room "room 12345"), `prizes` is its prize table in
    // paise by rank ("1800,900"), and `state` says whether it paid out or gave the fees back.
    {"the match book: one row per match with the entries it holds", R"sql(
CREATE TABLE matches (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kind TEXT NOT NULL CHECK (kind IN ('tournament', 'room', 'quick')),
    source TEXT NOT NULL DEFAULT '',
    prizes TEXT NOT NULL DEFAULT '',
    state TEXT NOT NULL CHECK (state IN ('playing', 'settled', 'refunded')),
    started_at INTEGER NOT NULL,
    ended_at INTEGER
);
CREATE INDEX matches_by_state ON matches(state);
CREATE TABLE match_entries (
    match_id INTEGER NOT NULL REFERENCES matches(id),
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    entry INTEGER NOT NULL CHECK (entry >= 0),
    UNIQUE (match_id, account_id)
);
ALTER TABLE tournament_entries ADD COLUMN match_id INTEGER REFERENCES matches(id);
ALTER TABLE rooms ADD COLUMN match_id INTEGER REFERENCES matches(id);
)sql"},
};

}  // namespace

// The span only points at the array, which has static storage and so outlives any caller. The
// count comes from the array itself, so an appended migration is included without another edit.
std::span<const Migration> Migrations() { return {kMigrations, std::size(kMigrations)}; }

}  // namespace vd::server
