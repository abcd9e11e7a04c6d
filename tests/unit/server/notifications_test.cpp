// The server's notifications: the general ones and each player's own, the notes a new account,
// a prize, a payment and a withdrawal write, read marks, and the bell's alarm.

#include <gmock/gmock.h>

#include "server/store/notification_store.h"
#include "unit/server/server_fixture.h"

namespace vd::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Each test sends client messages, or changes a balance straight through the services, and then
// reads what the server left in the recording sink. Setup gives Asha and Ravi an account each,
// which already holds one unread welcome. Balance changes write their note at once, but its alarm
// goes out only on a later Tick, so the order pay, tick, look matters. The sink keeps collecting
// until it is cleared, and asking for notes clears it, so alarms must be read before the next
// request.
constexpr server::ConnectionId kAsha = 1, kAshaAgain = 2, kRavi = 3;
constexpr const char* kAshaMobile = "9876500001";
constexpr const char* kRaviMobile = "9876500002";

class NotificationsServerTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        Register(kAsha, kAshaMobile);
        Register(kRavi, kRaviMobile);
    }
    struct Row {
        int id;
        std::string message, createdAt, forYou;
    };
    // Clears the sink first, so the rows, and any alarm read afterwards, belong to this request
    // alone. Each note arrives as its own message, and the rows keep the order in which they were
    // sent, which is what lets a test take row 0 as the newest.
    std::vector<Row> Ask(server::ConnectionId from, std::string email, std::string status) {
        sink.sent.clear();
        TestObject r;
        r.email = std::move(email);
        r.status = std::move(status);
        Send(from, "GetNotifications", r);
        std::vector<Row> rows;
        for (const auto& sent : sink.To(from, "GetNotifications")) {
            auto args = net::JsonArgs::Parse(sent.data);
            rows.push_back({args->Int("id"), args->String("message"), args->String("created_at"), args->String("forYou")});
        }
        return rows;
    }
    // Gathers the alarms sent to one connection since the sink was last cleared, without clearing
    // it. A second alarm therefore shows as a second element instead of replacing the first.
    std::vector<std::string> Alarms(server::ConnectionId to) const {
        std::vector<std::string> out;
        for (const auto& sent : sink.To(to, "NotificationsAlarm")) out.push_back(net::JsonArgs::Parse(sent.data)->String("alarm"));
        return out;
    }
    // Amounts are in paise, and a negative one takes money out. No Tick happens here, so the
    // caller must run one before it expects an alarm. A failed assertion leaves only this helper,
    // not the test that called it.
    void Pay(std::string_view mobile, server::Purse purse, server::Paise amount, std::string_view reason) {
        ASSERT_TRUE(server->services().ApplyBalanceChange({Email(mobile), purse, amount, reason, "m1"}));
    }
    void Read(server::ConnectionId from, std::string_view mobile) {
        TestObject r;
        r.email = Email(mobile);
        Send(from, "NotificationsRead", r);
    }
};

TEST_F(NotificationsServerTest, ANewAccountIsWelcomedAndEveryoneSeesTheGeneralNotes) {
    // A new player's first balance request rings the bell for the welcome.
    sink.sent.clear();
    TestObject first;
    first.email = Email(kAshaMobile);
    Send(kAsha, "InsertDeposit", first);
    // ElementsAre also fixes the order: the balance answer comes first and the alarm after it.
    EXPECT_THAT(sink.NamesTo(kAsha), ElementsAre("GetDeposit", "NotificationsAlarm"));
    EXPECT_THAT(Alarms(kAsha), ElementsAre("yes"));

    const auto mine = Ask(kAsha, Email(kAshaMobile), "you");
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_THAT(mine[0].message, StartsWith("Welcome to Vandoro, Player 0001!"));
    EXPECT_EQ(mine[0].forYou, "you");
    // The clock has not moved since setup, so the welcome bears the start time. The next check
    // pins the text form itself, to the minute and without seconds.
    EXPECT_EQ(mine[0].createdAt, server::NotificationTime(kStart));
    EXPECT_EQ(server::NotificationTime(kStart), "2027-01-15 08:00");

    // The general tab asks without a key; both players get the same rows.
    const auto general = Ask(kAsha, "", "other");
    ASSERT_EQ(general.size(), 1u);
    EXPECT_EQ(general[0].forYou, "other");
    EXPECT_THAT(general[0].message, StartsWith("Welcome to Vandoro Ludo!"));
    // The size check guards the indexing on the next line. The equal id shows that both players
    // read one shared row, not a copy each.
    ASSERT_EQ(Ask(kRavi, "", "other").size(), 1u);
    EXPECT_EQ(Ask(kRavi, "", "other")[0].id, general[0].id);
}

TEST_F(NotificationsServerTest, PrizesPaymentsAndWithdrawalsWriteANoteAndRingTheBell) {
    // Marks the welcome read, so that the first case starts with nothing unread.
    Read(kAsha, kAshaMobile);
    sink.sent.clear();
    // Whether a note is written depends on the reason: an entry fee and a refund move money
    // silently. Paise are shown as rupees with trailing zeros dropped, so 1800 reads 18 and -1250
    // reads 12.5, without its sign.
    const struct {
        server::Purse purse;
        server::Paise amount;
        const char* reason;
        const char* note;  // null: none
    } cases[] = {
        {server::Purse::Cash, 1800, "prize", "Congratulations! You won \u20B918. It is in your winnings."},
        {server::Purse::Chips, 10000, "payment", "\u20B9100 added to your chips. Good luck at the tables!"},
        {server::Purse::Cash, -1250, "withdrawal", "Your withdrawal of \u20B912.5 is on its way."},
        {server::Purse::Chips, -1000, "entry_fee", nullptr},
        {server::Purse::Chips, 1000, "refund", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Counted afresh for each case because notes pile up: the welcome makes 1, the three cases
        // with a note bring it to 4, and the last two must leave it there.
        const std::size_t before = Ask(kAsha, Email(kAshaMobile), "you").size();
        sink.sent.clear();
        Pay(kAshaMobile, c.purse, c.amount, c.reason);
        server->Tick();
        const auto rows = Ask(kAsha, Email(kAshaMobile), "you");
        if (!c.note) {
            EXPECT_EQ(rows.size(), before);
            continue;
        }
        ASSERT_EQ(rows.size(), before + 1);
        EXPECT_EQ(rows[0].message, c.note) << "newest first";
        Read(kAsha, kAshaMobile);
    }
    EXPECT_TRUE(Ask(kRavi, Email(kRaviMobile), "you").size() == 1) << "Ravi has his welcome only";
    ExpectLedgerMatchesBalances();
}

TEST_F(NotificationsServerTest, ANoteGoesWithItsTransaction) {
    auto& services = server->services();
    const auto before = Ask(kAsha, Email(kAshaMobile), "you").size();
    {
        // Nothing commits this transaction, so the end of the block undoes the balance change and
        // its note together. The change is asserted to succeed first; otherwise an unchanged count
        // would prove nothing.
        server::Transaction tx(services.store());
        ASSERT_TRUE(services.ChangeBalance({Account(kAshaMobile).id, server::Purse::Cash, 500, "prize", "m2"}));
    }  // rolled back
    EXPECT_EQ(Ask(kAsha, Email(kAshaMobile), "you").size(), before);
}

TEST_F(NotificationsServerTest, TheBellRingsWhileUnreadNotesWaitAndStopsWhenTheyAreRead) {
    // A known player's client asks for its personal notes after signing in: the answer rings
    // the bell while one is unread.
    sink.sent.clear();
    // The same account on a second connection, which becomes its latest. Signing in rings nothing
    // by itself, although the welcome is still unread.
    SignIn(kAshaAgain, kAshaMobile);
    EXPECT_TRUE(Alarms(kAshaAgain).empty());
    Ask(kAshaAgain, Email(kAshaMobile), "you");
    EXPECT_THAT(sink.NamesTo(kAshaAgain), ElementsAre("GetNotifications", "NotificationsAlarm"));
    EXPECT_THAT(Alarms(kAshaAgain), ElementsAre("yes"));
    Ask(kAshaAgain, "", "other");
    EXPECT_TRUE(Alarms(kAshaAgain).empty()) << "the general tab rings nothing";

    Read(kAshaAgain, kAshaMobile);
    EXPECT_THAT(Alarms(kAshaAgain), ElementsAre("no"));
    Ask(kAshaAgain, Email(kAshaMobile), "you");
    EXPECT_TRUE(Alarms(kAshaAgain).empty()) << "nothing unread: no alarm";

    // A prize rings the bell on the next tick, at the account's latest connection only.
    sink.sent.clear();
    // The change only leaves the alarm pending: the sink stays empty until the tick.
    Pay(kAshaMobile, server::Purse::Cash, 900, "prize");
    EXPECT_TRUE(Alarms(kAshaAgain).empty());
    server->Tick();
    EXPECT_THAT(Alarms(kAshaAgain), ElementsAre("yes"));
    EXPECT_TRUE(Alarms(kAsha).empty());
    EXPECT_TRUE(Alarms(kRavi).empty());
    // The sink is not cleared between the two ticks, so a repeated alarm would make the list two
    // long.
    server->Tick();
    EXPECT_THAT(Alarms(kAshaAgain), ElementsAre("yes")) << "told once";
}

TEST_F(NotificationsServerTest, OnlyTheConnectionsOwnNotesAndOnlyKnownKinds) {
    LogLines log;
    sink.sent.clear();
    EXPECT_TRUE(Ask(kRavi, Email(kAshaMobile), "you").empty()) << "another account's key is refused";
    EXPECT_TRUE(log.Contains("GetNotifications from connection 3 refused"));
    const auto ravis = Ask(kRavi, Email(kRaviMobile), "you");
    ASSERT_EQ(ravis.size(), 1u);
    EXPECT_THAT(ravis[0].message, StartsWith("Welcome to Vandoro, Player 0002!"));
    // The kind is matched exactly, capitals included, and an unknown one gets no rows instead of
    // falling back to the general notes.
    for (const char* status : {"", "all", "You"}) EXPECT_TRUE(Ask(kRavi, "", status).empty()) << status;
    EXPECT_TRUE(Ask(9, "", "other").empty()) << "not signed in";

    // Reading marks Ravi's notes, not Asha's.
    Read(kRavi, kRaviMobile);
    // Asks the store directly, which shows the read marks for both accounts without sending
    // another request.
    auto& store = server->services().store();
    EXPECT_FALSE(server::HasUnreadPersonal(store, Account(kRaviMobile).id));
    EXPECT_TRUE(server::HasUnreadPersonal(store, Account(kAshaMobile).id));
}

}  // namespace
}  // namespace vd::test
