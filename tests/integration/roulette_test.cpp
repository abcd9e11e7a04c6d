// The roulette end to end: a signed-up player takes 50 chips from the roulette lobby to the
// table, stakes and spins, leaves with what is left and lands back in the roulette lobby; on
// the server the chips and the winnings add up with the session's reports and the ledger.

#include <csignal>
#include <fstream>

#include <gtest/gtest.h>

#include "integration/e2e_fixture.h"
#include "server/store/ledger.h"
#include "server/server.h"
#include "server/store/store.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kNumber = "9876500021";

using RouletteEndToEnd = EndToEnd;

TEST_F(RouletteEndToEnd, ChipsTakenToTheTableComeBackAsCreditsLeftAndWinnings) {
    ASSERT_NO_FATAL_FAILURE(StartServer(""));
    std::vector<std::string> argv = ClientArgs("client");
    argv.insert(argv.end(), {"--script", "-"});
    ChildProcess client(argv, Path("client.out"), Path("client.err"), true);
    ASSERT_TRUE(client.started());
    SignUp(client, port, kNumber, "Player0021", "₹50");

    const std::string table = Path("table.json").string();
    Steer(client, {"call clickRoulettePlay", "wait-for rouletteLobby active 5", "call chooseEntryFeeBtn 50",
                   "wait-for loadingGame inactive 20", "wait-text creditLabel 50", "press playBtn", "press 3_10",
                   "press 13_1", "press 16_5", "call Roll", "wait-for menuScreenPanel inactive 1",
                   // A walk, the multipliers and the display last about twelve seconds.
                   "wait 14", "dump " + table, "call GameEnd", "wait-for rouletteLobby active 20"});
    const std::string left = AwaitInFile(
        table, [](const std::string& d) { return DumpedText(d, "creditLabel"); }, 30s);
    ASSERT_EQ(left, "38") << "50 credits less 10 + 1 + 1 staked\n" << client.errors();
    Steer(client, {"wait-text playerCashTxt ₹38", "quit"});
    ASSERT_EQ(client.WaitExit(30s), 0) << client.errors();
    StopServer();

    server::Store store;
    ASSERT_TRUE(store.Open((Path("server") / server::kServerStoreFile).string()));
    auto account = store.Prepare("SELECT id, chips, cash FROM accounts WHERE mobile = ?1");
    account.Bind(1, kNumber);
    ASSERT_TRUE(account.Next());
    const std::int64_t id = account.Int(0);
    EXPECT_EQ(account.Int(1), 3800) << "the bonus, less the 50 taken, plus the 38 left";
    auto wins = store.Prepare(
        "SELECT COALESCE(SUM(CASE kind WHEN 'win' THEN amount END), 0), COALESCE(SUM(CASE kind WHEN 'end' THEN amount END), -1) "
        "FROM roulette_reports");
    ASSERT_TRUE(wins.Next());
    EXPECT_EQ(account.Int(2), wins.Int(0)) << "the winnings are what the spin reported";
    EXPECT_EQ(wins.Int(1), 3800);
    EXPECT_EQ(server::LedgerSum(store, id, server::Purse::Chips), account.Int(1));
    EXPECT_EQ(server::LedgerSum(store, id, server::Purse::Cash), account.Int(2));
}

}  // namespace
}  // namespace vd::test
