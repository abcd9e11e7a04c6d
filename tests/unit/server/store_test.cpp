// The store's schema versions, its transactions, the one way a balance changes, and the
// settings file.

#include <gmock/gmock.h>

#include <filesystem>

#include "server/config.h"
#include "server/store/ledger.h"
#include "server/store/money.h"
#include "server/store/store.h"
#include "tests/support/temp_dir.h"
#include "unit/server/server_fixture.h"

namespace vd::test {
namespace {

using ::testing::HasSubstr;
using server::Paise;
using server::Purse;

TEST(Store, MigratesToTheLatestSchemaOnceAndKeepsItsData) {
    TempDir dir;
    const std::string path = (dir.path() / "server.db").string();
    const int latest = static_cast<int>(server::Migrations().size());
    {
        server::Store store;
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.schemaVersion(), latest);
        EXPECT_TRUE(store.Exec("INSERT INTO sms_sent (mobile, at) VALUES ('9876500001', 1)"));
    }
    server::Store again;
    ASSERT_TRUE(again.Open(path));
    EXPECT_EQ(again.schemaVersion(), latest);
    {
        auto st = again.Prepare("SELECT COUNT(*) FROM sms_sent");
        ASSERT_TRUE(st.Next());
        EXPECT_EQ(st.Int(0), 1);
        auto mode = again.Prepare("PRAGMA journal_mode");
        ASSERT_TRUE(mode.Next());
        EXPECT_EQ(mode.Text(0), "wal");
    }

    // A store written by a newer server is not touched.
    EXPECT_TRUE(again.Exec("PRAGMA user_version = " + std::to_string(latest + 1)));
    again.Close();
    server::Store newer;
    std::string error;
    EXPECT_FALSE(newer.Open(path, &error));
    EXPECT_THAT(error, HasSubstr("newer"));
}

TEST(Store, BoundTextIsDataNeverSqlAndAnUncommittedTransactionLeavesNothing) {
    server::Store store;
    ASSERT_TRUE(store.Open(":memory:"));
    const std::string hostile = "x'); DROP TABLE accounts; --";
    {
        server::Transaction tx(store);
        auto st = store.Prepare("INSERT INTO sms_sent (mobile, at) VALUES (?1, 1)");
        st.Bind(1, hostile);
        EXPECT_TRUE(st.Run());
    }  // no commit
    auto count = store.Prepare("SELECT COUNT(*) FROM sms_sent");
    ASSERT_TRUE(count.Next());
    EXPECT_EQ(count.Int(0), 0);
    {
        server::Transaction tx(store);
        auto st = store.Prepare("INSERT INTO sms_sent (mobile, at) VALUES (?1, 1)");
        st.Bind(1, hostile);
        EXPECT_TRUE(st.Run());
        EXPECT_TRUE(tx.Commit());
    }
    auto back = store.Prepare("SELECT mobile FROM sms_sent");
    ASSERT_TRUE(back.Next());
    EXPECT_EQ(back.Text(0), hostile);
    EXPECT_TRUE(store.Exec("SELECT COUNT(*) FROM accounts"));
}

TEST_F(ServerTest, ABalanceChangesOnlyInsideATransactionAndNeverBelowZero) {
    Register(1, "9876500001");
    auto& store = server->services().store();
    const auto id = Account("9876500001").id;
    {
        LogLines log;
        EXPECT_FALSE(server::ChangeBalance(store, {id, Purse::Chips, 100, "test", ""}, now));
        EXPECT_TRUE(log.Contains("outside a transaction"));
    }
    struct Case {
        Purse purse;
        Paise amount;
        std::optional<Paise> after;
    } cases[] = {
        {Purse::Chips, -5000, 0},         {Purse::Chips, -1, std::nullopt}, {Purse::Cash, 250, 250},
        {Purse::Cash, -251, std::nullopt}, {Purse::Cash, -250, 0},         {Purse::Chips, server::kMaxAmount + 1, std::nullopt},
    };
    for (const auto& c : cases) {
        server::Transaction tx(store);
        EXPECT_EQ(server::ChangeBalance(store, {id, c.purse, c.amount, "test", ""}, now), c.after) << c.amount;
        if (c.after) EXPECT_TRUE(tx.Commit());
    }
    EXPECT_FALSE(server->services().ApplyBalanceChange({Email("9876500009"), Purse::Chips, 100, "test", ""}))
        << "an unknown account";
    ExpectLedgerMatchesBalances();
}

TEST_F(ServerTest, TheLedgerSumsToTheBalancesAfterAMixedSequence) {
    RecordingMatchHost host;
    host.accept = false;
    server->SetMatchHost(&host);
    Register(1, "9876500001");
    Register(2, "9876500002", Account("9876500001").referralCode);  // bonus and referral
    ASSERT_TRUE(Deposit("9876500002", 10));                          // which pays the referral
    TestObject join;
    join.tournamentID = "t2";  // a paid tournament of the defaults
    join.email = Email("9876500001");
    Send(1, "AddUserTournaments", join);
    join.email = Email("9876500002");
    Send(2, "AddUserTournaments", join);
    TestObject room;
    room.room = "12345";
    room.player_count = "2";
    room.entry = "7.5";
    room.play_friends = "yes";
    now += 10;
    server->Tick();
    now += 300;  // the tournament's start: declined, so refunded
    server->Tick();
    Send(1, "Room", room);
    room.join = "yes";
    Send(2, "Room", room);  // full: declined, refunded
    server->services().ApplyBalanceChange({Email("9876500002"), Purse::Cash, 1800, "prize", "test"});
    server->services().ApplyBalanceChange({Email("9876500002"), Purse::Cash, -800, "withdrawal", "test"});
    EXPECT_EQ(Chips("9876500001"), 6000);
    EXPECT_EQ(Chips("9876500002"), 6000);
    EXPECT_EQ(Account("9876500002").cash, 1000);
    ExpectLedgerMatchesBalances();
    EXPECT_EQ(host.tables.size(), 2u);
}

TEST(Money, TextAndParsing) {
    struct Case {
        const char* text;
        std::optional<Paise> paise;
    } cases[] = {
        {"10", 1000}, {"12.5", 1250}, {"0.05", 5}, {"0", 0}, {"", std::nullopt}, {"1.", std::nullopt},
        {".5", std::nullopt}, {"1.234", std::nullopt}, {"-1", std::nullopt}, {"1e3", std::nullopt},
        {" 1", std::nullopt}, {"10000001", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(server::ParseRupees(c.text), c.paise) << c.text;
    EXPECT_EQ(server::RupeesText(5000), "50");
    EXPECT_EQ(server::RupeesText(1250), "12.5");
    EXPECT_EQ(server::RupeesText(5), "0.05");
    EXPECT_EQ(server::RupeesText(-250), "-2.5");
}

TEST(ServerConfig, TheExampleFileHoldsTheDefaults) {
    server::ServerConfig loaded;
    const auto example = std::filesystem::path(VANDORO_SOURCE_DIR) / "config" / "vandoro-server.example.toml";
    ASSERT_EQ(server::LoadServerConfig(example.string(), loaded), std::nullopt);
    const server::ServerConfig defaults;
    EXPECT_EQ(loaded.match.duration_seconds, defaults.match.duration_seconds);
    EXPECT_EQ(loaded.match.bot_max_delay_ms, defaults.match.bot_max_delay_ms);
    EXPECT_EQ(loaded.account.signup_bonus, defaults.account.signup_bonus);
    EXPECT_EQ(loaded.account.mail_suffix, defaults.account.mail_suffix);
    ASSERT_EQ(loaded.tournaments.size(), defaults.tournaments.size());
    for (std::size_t i = 0; i < loaded.tournaments.size(); ++i) {
        const auto &a = loaded.tournaments[i], &b = defaults.tournaments[i];
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.players, b.players);
        EXPECT_EQ(a.entry, b.entry);
        EXPECT_EQ(a.prizes, b.prizes);
        EXPECT_EQ(a.start_every_seconds, b.start_every_seconds);
        EXPECT_EQ(a.bots, b.bots);
    }
}

TEST(ServerConfig, KeysTypesAndRanges) {
    struct Case {
        const char* text;
        const char* error;  // "" when the file is fine
    } cases[] = {
        {"[match]\nturn_seconds = 15\n[account]\nsignup_bonus = 12.5\n", ""},
        {"[[tournament]]\nname = \"Solo\"\nplayers = 4\nentry = 5\nprizes = [10, 5]\n", ""},
        {"[match]\nturn_second = 15\n", "[match] turn_second: unknown key"},
        {"[match]\nturn_seconds = \"15\"\n", "[match] turn_seconds: expected an integer"},
        {"[match]\nturn_seconds = 0\n", "[match] turn_seconds: expected an integer from 1"},
        {"[match]\nbot_min_delay_ms = 3000\n", "must not exceed bot_max_delay_ms"},
        {"[account]\nsignup_bonus = -1\n", "[account] signup_bonus: expected an amount"},
        {"[account]\nmail_suffix = \"vandoro.test\"\n", "[account] mail_suffix"},
        {"[server]\nport = 1\n", "[server]: unknown section"},
        {"[[tournament]]\nplayers = 2\n", "tournament 1: a name is required"},
        {"[[tournament]]\nname = \"A\"\nplayers = 3\n", "[tournament 1] players: expected 2 or 4"},
        {"[[tournament]]\nname = \"A\"\nprizes = [1, 2, 3]\n", "more prizes than players"},
        {"[[tournament]]\nname = \"A\"\nbots = \"yes\"\n", "[tournament 1] bots: expected true or false"},
        {"[[tournament]]\nname = \"A\"\ncolour = 1\n", "[tournament 1] colour: unknown key"},
        {"[match\n", "settings.toml:1:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        server::ServerConfig config;
        const auto error = server::ParseServerConfig(c.text, "settings.toml", config);
        if (std::string(c.error).empty()) {
            EXPECT_EQ(error, std::nullopt);
        } else {
            ASSERT_TRUE(error);
            EXPECT_THAT(*error, HasSubstr(c.error));
        }
    }
    server::ServerConfig config;
    ASSERT_EQ(server::ParseServerConfig("[[tournament]]\nname = \"A\"\n[[tournament]]\nname = \"B\"\nentry = 2.5\n",
                                        "s.toml", config),
              std::nullopt);
    ASSERT_EQ(config.tournaments.size(), 2u);
    EXPECT_EQ(config.tournaments[1].id, "t2");
    EXPECT_EQ(config.tournaments[1].entry, 250);
}

// A period in minutes or in seconds, never both, within a day either way.
TEST(ServerConfig, TournamentPeriodInMinutesOrSeconds) {
    struct Case {
        const char* keys;
        int seconds;        // the period read, when the file is fine
        const char* error;  // "" when the file is fine
    } cases[] = {
        {"", 300, ""},
        {"start_every_minutes = 2\n", 120, ""},
        {"start_every_seconds = 3\n", 3, ""},
        {"start_every_seconds = 86400\n", 86400, ""},
        {"start_every_minutes = 1440\n", 86400, ""},
        {"start_every_seconds = 0\n", 0, "[tournament 1] start_every_seconds: expected an integer from 1 to 86400"},
        {"start_every_seconds = 86401\n", 0, "start_every_seconds: expected an integer from 1 to 86400"},
        {"start_every_minutes = 1441\n", 0, "start_every_minutes: expected an integer from 1 to 1440"},
        {"start_every_seconds = 2.5\n", 0, "start_every_seconds: expected an integer"},
        {"start_every_minutes = 1\nstart_every_seconds = 20\n", 0, "not both"},
        {"start_every_seconds = 20\nstart_every_minutes = 1\n", 0, "not both"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        server::ServerConfig config;
        const std::string text = std::string("[[tournament]]\nname = \"A\"\n") + c.keys;
        const auto error = server::ParseServerConfig(text, "settings.toml", config);
        if (std::string(c.error).empty()) {
            ASSERT_EQ(error, std::nullopt);
            ASSERT_EQ(config.tournaments.size(), 1u);
            EXPECT_EQ(config.tournaments[0].start_every_seconds, c.seconds);
        } else {
            ASSERT_TRUE(error);
            EXPECT_THAT(*error, HasSubstr(c.error));
        }
    }
}

}  // namespace
}  // namespace vd::test
