// Self-play against a scripted server: from a fresh install through the code step and the
// registration, quick play, the rolls and token choices of a short match, the result line, and
// back to the search for the next one.

#include <deque>

#include "scene/ludo_autoplay.h"
#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

// Plays a scripted server against the autoplaying client. Run steps the scene one frame at a time
// and calls Serve after each, so a packet sent in one frame is answered before the next. Serve
// walks the wire's record of sent packets and queues replies by packet name, which carries the
// client from sign-up through three rolls to the result. Along the way it counts searches and
// rolls and keeps the chosen tokens, and the tests check these together with the log. The replies
// depend on the roll count, so a roll must come before its token choice.
class AutoplayTest : public LudoFixture {
protected:
    static constexpr const char* kPhone = "9123456789";

    // Answers what the client sent since the last call, as the local server would, with a
    // two-seat match of three moves: the local player at seat 1, a bot at seat 0.
    void Serve() {
        // served_ outlives the call, so each packet is answered once. Clearing the wire or making
        // a new one in mid-test would leave this index past the start of the new record.
        for (; served_ < wire->sent.size(); ++served_) {
            const auto names = wire->sentNames();
            const std::string& name = names[served_];
            if (name == "ContinueSockets") {
                Reply("ContinueSockets", "{}");
            } else if (name == "UserRegister") {
                Reply("RegisterAvailable", "{}");
            } else if (name == "RegisterAvailable") {
                // LastSent finds the newest packet of that name, not the one at served_, which
                // holds as long as one frame sends no two of them.
                registeredName_ = LastSent("RegisterAvailable")->String("name");
                Reply("VerifyUser", R"({"status":"yes","name":"Player6789","email":"9123456789@vandoro.test",)"
                                    R"("mobile":"9123456789","chips":50,"new_user":"new"})");
            } else if (name == "InsertDeposit" || name == "GetDeposit") {
                Reply("GetDeposit", R"({"status":"yes","chips":50,"cash":0})");
            } else if (name == "StartGame") {
                ++searches_;
                // The loop's increment still runs on continue, so the open search counts as served
                // and is not looked at again.
                if (searches_ > 1) continue;  // the second search stays open
                Reply("RoomConnected", R"({"room":1})");
            } else if (name == "PlayerJoin") {
                Reply("YOU", R"({"email":"9123456789@vandoro.test","seat":1,"player_count":2})");
                Reply("PlayerJoin", R"({"seat":0,"name":"Bot","bot":1,"botAvatarValue":3})");
                Reply("PlayerJoin", R"({"seat":1,"name":"Player6789"})");
                Reply("DiceInit", "{}");
                Reply("StartPlay", R"({"currPlay":1})");
            } else if (name == "CLICK") {
                // Counted before the replies are built, so roll 1 reports value1 as 0, roll 2 as 3
                // and roll 3 as 6.
                ++rolls_;
                Reply("CLICK", "{}");
                Reply("CLICKOUT", R"({"currPlay":1,"diceRValue":3,"value1":)" + std::to_string(3 * (rolls_ - 1)) +
                                      R"(,"value2":0,"value3":0,"value4":56})");
            } else if (name == "SelectDice") {
                chosen_.push_back(LastSent("SelectDice")->String("select_dice"));
                // The same position the CLICKOUT of this roll gave. On roll 2 the token goes from
                // 3 to 6, and the score from 3 to 6.
                const int from = 3 * (rolls_ - 1);
                // The reply moves token 0 whatever was chosen; the choice itself is checked
                // through chosen_.
                Reply("MoveDice", R"({"currPlay":1,"diceSelectValue":0,"preValue":)" + std::to_string(from) +
                                      R"(,"diceSeat":)" + std::to_string(from + 3) + R"(,"score":)" +
                                      std::to_string(from + 3) + R"(,"lScore":)" + std::to_string(from) + "}");
                Reply("SelectDiceEnd", "{}");
                // The first two moves hand the turn back to seat 1. The third falls through to the
                // result, where three rolls of 3 make the score of 9 that loses to the bot's 12.
                if (rolls_ < 3) {
                    Reply("ReButtonEnable", R"({"currPlay":1})");
                    continue;
                }
                Reply("GameOverDetail", R"({"seat":0,"name":"Bot","score":"12","bot":1,"botAvatarValue":3})");
                Reply("GameOverDetail", R"({"seat":1,"name":"Player6789","score":"9"})");
                Reply("GameOver", "{}");
            }
        }
    }
    void Reply(std::string name, std::string data) { wire->Event(std::move(name), std::move(data)); }
    void Run(double seconds) {
        // Thirty frames a second, so Run(6) is about 180 frames.
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            Frame(1.0 / 30);
            Serve();
        }
    }

    std::size_t served_ = 0;
    // Counts unanswered searches too, so a search too many shows up in the tests.
    int searches_ = 0;
    int rolls_ = 0;
    std::string registeredName_;
    std::vector<std::string> chosen_;
};

TEST_F(AutoplayTest, SignsUpPlaysAMatchAndSearchesAgain) {
    fake.secureRandom.fixedRange = 482913;  // the code the client draws and sends itself
    Start();
    ASSERT_TRUE(StartAutoplay(*ludo, {kPhone}));
    wire->Up();
    Run(6);
    EXPECT_EQ(objects().phoneNumber->text, kPhone);
    EXPECT_EQ(registeredName_, "Player6789") << "through the code step with the code it sent";
    EXPECT_FALSE(objects().loginScreen->activeSelf());

    Run(20);
    EXPECT_EQ(rolls_, 3) << "it rolls on its turn, and again when the server says so";
    EXPECT_EQ(chosen_, (std::vector<std::string>{"1", "1", "1"})) << "a circled token each time";
    EXPECT_EQ(CountLog("autoplay: match over, rank 2, score 9"), 1);
    EXPECT_EQ(CountLog("autoplay: standings 1. Bot 12, 2. Player6789 9"), 1);
    EXPECT_EQ(searches_, 2) << "back to the menu, then a new search";
    EXPECT_FALSE(objects().GameOverPanel->activeSelf());
    EXPECT_EQ(CountSent("CLICK"), 3) << "no roll asked twice";
}

TEST_F(AutoplayTest, BesideAScriptItPlaysTheTableItIsSeatedAtAndLooksForNoOther) {
    fake.secureRandom.fixedRange = 482913;
    Start();
    // With false the client signs in but starts no search, which leaves searches_ at 0 until the
    // operation below runs.
    ASSERT_TRUE(StartAutoplay(*ludo, {kPhone, false}));
    wire->Up();
    Run(8);
    EXPECT_FALSE(objects().loginScreen->activeSelf()) << "it still signs in";
    EXPECT_EQ(searches_, 0);
    ASSERT_TRUE(ludo->operations().Run("callPlayFunc"));  // the script's choice
    // Answers what the operation has already sent, so that the replies wait for the first frame of
    // Run.
    Serve();
    Run(20);
    EXPECT_EQ(CountLog("autoplay: match over"), 1);
    // The one search is the script's own; another after the match would have made it 2.
    EXPECT_EQ(searches_, 1) << "after the match it waits for the script again";
    EXPECT_TRUE(objects().MenuScreenObj->activeSelf());
}

TEST_F(AutoplayTest, AnotherSceneTakesNoAutoplay) {
    Scene other("RouletteScene", engine);
    EXPECT_FALSE(StartAutoplay(other, {kPhone}));
}

TEST_F(AutoplayTest, TheNumberFromTheDeviceIsTenDigitsAndStable) {
    const std::string a = AutoplayPhone("1f0e6b2c-3d4a-4b5c-9d6e-7f8091a2b3c4");
    EXPECT_EQ(a.size(), 10u);
    EXPECT_EQ(a.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(a, AutoplayPhone("1f0e6b2c-3d4a-4b5c-9d6e-7f8091a2b3c4"));
    EXPECT_NE(a, AutoplayPhone("another device"));
}

}  // namespace
}  // namespace vd::test
