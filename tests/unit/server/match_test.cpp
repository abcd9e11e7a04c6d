// One match driven through its events on a manual clock: seating, the turn cycle with its
// moves, captures and extra rolls, refusals, skips and going out, leaving, and the end with
// its standings and prizes.

#include "server/match/match.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/log.h"
#include "unit/server/match_fixture.h"

namespace vd::server {
namespace {

using namespace std::chrono_literals;
using test::Args;
using test::Bot;
using test::Person;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

constexpr ConnectionId kAnna = 1, kBen = 2, kStranger = 9;

// The fixture holds a manual clock and link, scripted dice and in-memory services, and hands them
// to the one Match under test. A test calls Make or MakePair first, then StartAndSeat or single
// events, and moves time on with link_.Advance. What the match did is read back from the messages
// in link_, the captured log lines and services_. Changes to settings_ belong before Make.
class MatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        vd::log::SetCapture([this](std::string_view, std::string_view line) { log_.emplace_back(line); });
    }
    // The capture holds a pointer to this fixture, so it has to go before the fixture is
    // destroyed, or a later log line would write into a dead log_.
    void TearDown() override { vd::log::SetCapture(nullptr); }

    void Make(std::vector<MatchSeat> seats, std::vector<Paise> prizes = {}) {
        MatchSetup setup;
        setup.id = "m1";
        setup.room = 77;
        setup.seats = std::move(seats);
        setup.prizes = std::move(prizes);
        match_ = std::make_shared<Match>(std::move(setup), settings_, link_, random_, services_,
                                         [this](Match&) { ++overs_; });
    }
    // Two people, Anna in seat 0 and Ben in seat 1.
    void MakePair(std::vector<Paise> prizes = {}) {
        Make({Person(kAnna, "anna@v", "Anna"), Person(kBen, "ben@v", "Ben")}, std::move(prizes));
    }
    // Starts, answers for every person, and runs to the first turn.
    void StartAndSeat() {
        match_->Start();
        // The last person's answer seats the table at once, and bots owe none. The first turn then
        // starts when startPause has run out.
        for (int s = 0; s < match_->seatCount(); ++s)
            if (!match_->seat(s).bot) match_->OnRoomAnswer(match_->ConnectionOf(s), match_->seat(s).email, "");
        link_.Advance(settings_.pacing.startPause);
    }
    // The mover rolls `die` and moves `token` (0 to 3), and the client's animations run out.
    void Play(ConnectionId who, int die, int token) {
        // The die is queued before OnRoll draws it, and OnChoose counts tokens from 1, hence the +
        // 1. The two seconds must outlast a walk of six steps and what follows it; time left over
        // already counts against the next player's turn.
        random_.dice.push_back(die);
        match_->OnRoll(who);
        match_->OnChoose(who, token + 1);
        link_.Advance(2s);
    }
    // Anna's token walks to 53 on eight sixes and a five; Ben then moves his token 0 one cell.
    void AnnaTo53(int token) {
        // From the start cell this makes 8 * 6 + 5 = 53, three short of the finish. The sixes keep
        // the turn with Anna, the five ends it, and Ben's single step hands it back. Her stops on
        // the track, cells 7, 13, 19 and so on to 49, miss Ben's token on cells 15 to 18, so no
        // capture upsets the count.
        for (int i = 0; i < 8; ++i) Play(kAnna, 6, token);
        Play(kAnna, 5, token);
        Play(kBen, 1, 0);
    }
    std::vector<std::string> NamesSince(ConnectionId c, std::size_t from) const {
        auto names = link_.NamesTo(c);
        // Limiting the start to the list's size gives an empty result, not an iterator past the
        // end, when fewer names exist.
        return {names.begin() + static_cast<long>(std::min(from, names.size())), names.end()};
    }
    bool Logged(std::string_view part) const {
        return std::any_of(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    MatchSettings settings_ = test::TestSettings();
    test::ManualLink link_;
    test::ScriptedRandom random_;
    test::MemoryServices services_;
    std::shared_ptr<Match> match_;
    int overs_ = 0;
    std::vector<std::string> log_;
};

TEST_F(MatchTest, SeatingTellsEachPersonTheirSeatThenEverySeatThenTheStart) {
    Make({Person(kAnna, "anna@v", "Anna"), Person(kBen, "ben@v", "Ben"), Bot("Kabir", 2), Bot("Tara", 7)});
    match_->Start();
    EXPECT_THAT(link_.NamesTo(kAnna), ElementsAre("RoomConnected", "FairCommit"));
    EXPECT_EQ(link_.To(kAnna)[0].data, R"({"room":77})");

    match_->OnRoomAnswer(kAnna, "anna@v", "");
    EXPECT_EQ(link_.NamesTo(kAnna).size(), 2u) << "seating waits for Ben's answer";
    match_->OnRoomAnswer(kBen, "ben@v", "QUJD");

    std::vector<std::string> expected{"RoomConnected", "FairCommit", "YOU"};
    for (int i = 0; i < 4; ++i) expected.push_back("PlayerJoin");
    expected.push_back("DiceInit");
    for (int i = 0; i < 4; ++i) expected.push_back("DiceArranged");
    for (int i = 0; i < 16; ++i) expected.push_back("SplitDice");  // four tokens on each start cell
    EXPECT_THAT(link_.NamesTo(kAnna), ElementsAreArray(expected));

    EXPECT_EQ(link_.Named(kAnna, "YOU")[0].data, R"({"email":"anna@v","seat":0,"player_count":4})");
    EXPECT_EQ(link_.Named(kBen, "YOU")[0].data, R"({"email":"ben@v","seat":1,"player_count":4})");
    const auto joins = link_.Named(kAnna, "PlayerJoin");
    EXPECT_EQ(joins[1].data, R"({"seat":1,"name":"Ben","avatarStr":"QUJD","bot":0,"botAvatarValue":0})");
    EXPECT_EQ(joins[3].data, R"({"seat":3,"name":"Tara","avatarStr":"","bot":1,"botAvatarValue":7})");
    EXPECT_EQ(link_.Named(kAnna, "DiceArranged")[2].data,
              R"({"seat":2,"score":"0","value1":0,"value2":0,"value3":0,"value4":0})");
    const auto splits = link_.Named(kAnna, "SplitDice");
    // The sixteen entries run by seat and then token, four to a seat, so entry 5 is seat 1's token
    // 1, with order 1 in a stack of four.
    EXPECT_EQ(splits[5].data, R"({"seat":1,"diceSelectValue":1,"lsValue":0,"len":4,"order":1})");

    link_.Advance(settings_.pacing.startPause);
    EXPECT_THAT(NamesSince(kAnna, expected.size()), ElementsAre("tTimer", "StartPlay"));
    EXPECT_EQ(link_.Named(kAnna, "tTimer")[0].data, R"({"tTimer":"10:00"})");
    EXPECT_EQ(link_.Named(kAnna, "StartPlay")[0].data, R"({"currPlay":0})");
}

TEST_F(MatchTest, SeatingGoesOnWithoutAnAnswerOnceTheWaitRunsOutAndIgnoresAForeignKey) {
    MakePair();
    match_->Start();
    match_->OnRoomAnswer(kAnna, "anna@v", "");
    match_->OnRoomAnswer(kBen, "anna@v", "");  // not Ben's account
    EXPECT_TRUE(Logged("refused PlayerJoin from connection 2: another account's key"));
    // Stopping one millisecond short and then adding it pins the wait to its exact length. Ben's
    // refused answer has not cut it short, and at its end he is seated all the same.
    link_.Advance(settings_.pacing.answerWait - 1ms);
    EXPECT_TRUE(link_.Named(kAnna, "YOU").empty());
    link_.Advance(1ms);
    EXPECT_EQ(link_.Named(kAnna, "YOU").size(), 1u);
    EXPECT_EQ(link_.Named(kBen, "YOU").size(), 1u);
}

TEST_F(MatchTest, ARollAndAMoveThenTheTurnGoesOn) {
    MakePair();
    StartAndSeat();
    const std::size_t before = link_.NamesTo(kBen).size();
    random_.dice = {4};
    match_->OnRoll(kAnna);
    match_->OnChoose(kAnna, 2);
    EXPECT_THAT(NamesSince(kBen, before), ElementsAre("CLICK", "CLICKOUT", "MoveDice"));
    EXPECT_EQ(link_.Named(kBen, "CLICK")[0].data, R"({"diceRandom":4})");
    // The four values are the places before the move, so they are still 0. "no" says that the turn
    // was not skipped, and skip is the number of skips Anna has left.
    EXPECT_EQ(link_.Named(kBen, "CLICKOUT")[0].data,
              R"({"currPlay":0,"diceRValue":4,"value1":0,"value2":0,"value3":0,"value4":0,"cEnableChe":"no","skip":3})");
    // Choice 2 names the token with index 1. preValue and diceSeat are its places before and after
    // the move, lScore and score the seat's totals before and after.
    EXPECT_EQ(link_.Named(kBen, "MoveDice")[0].data,
              R"({"currPlay":0,"diceSelectValue":1,"preValue":0,"diceSeat":4,"score":4,"lScore":0})");

    // The walk takes one stepForward a cell, so four for this die, and the turn is handed on at
    // its end and not a millisecond sooner.
    link_.Advance(4 * settings_.pacing.stepForward - 1ms);
    EXPECT_THAT(NamesSince(kBen, before), ElementsAre("CLICK", "CLICKOUT", "MoveDice")) << "the walk is still on";
    link_.Advance(1ms);
    // The three tokens left on the start cell close up: three orders, 0 to 2.
    EXPECT_THAT(NamesSince(kBen, before + 3),
                ElementsAre("SplitDice", "SplitDice", "SplitDice", "SelectDiceEnd", "NextPlayer", "StartPlay2"));
    // Tokens 0, 2 and 3 remain, so the last message is for token 3 with order 2: the order counts
    // within the stack and closes the gap left by token 1.
    EXPECT_EQ(link_.Named(kBen, "SplitDice").back().data,
              R"({"seat":0,"diceSelectValue":3,"lsValue":0,"len":3,"order":2})");
    EXPECT_EQ(link_.Named(kBen, "StartPlay2")[0].data, R"({"currPlay":1})");
    EXPECT_EQ(match_->board().Place(0, 1), 4);
    EXPECT_EQ(match_->current(), 1);
}

TEST_F(MatchTest, SixesAndCapturesGiveAnotherRollAndACaptureWalksTheTokenBack) {
    MakePair();
    StartAndSeat();
    Play(kAnna, 2, 0);  // Anna's token 0 to 2
    Play(kBen, 3, 0);   // Ben's token 0 to 3: cell 17
    const std::size_t before = link_.NamesTo(kAnna).size();
    Play(kAnna, 6, 0);  // 8: a six rolls again
    Play(kAnna, 6, 0);  // 14
    EXPECT_EQ(link_.Named(kAnna, "ReButtonEnable").size(), 2u);
    random_.dice = {2};
    match_->OnRoll(kAnna);
    match_->OnChoose(kAnna, 1);  // 16: cell 17, Ben's token
    // CutDice goes out when the forward walk ends, and the walk back then takes one stepBack for
    // each of the three cells lost. Advancing in two parts shows that order.
    link_.Advance(2 * settings_.pacing.stepForward);
    const auto cut = link_.Named(kAnna, "CutDice");
    ASSERT_EQ(cut.size(), 1u);
    // diceSeat is the place where the token was captured, not the one it returns to. Ben's other
    // tokens are at 0, so his score falls from 3 to 0.
    EXPECT_EQ(cut[0].data, R"({"seat":1,"diceSelectValue":0,"diceSeat":3,"score":0,"lScore":3})");
    link_.Advance(3 * settings_.pacing.stepBack);
    // Ben's start cell holds four tokens again; the capture earns Anna another roll.
    const auto names = NamesSince(kAnna, before);
    EXPECT_THAT(std::vector<std::string>(names.end() - 6, names.end()),
                ElementsAre("SplitDice", "SplitDice", "SplitDice", "SplitDice", "SelectDiceEnd", "ReButtonEnable"));
    EXPECT_EQ(link_.Named(kAnna, "ReButtonEnable").back().data, R"({"currPlay":0})");
    EXPECT_EQ(match_->board().Place(1, 0), 0);
    EXPECT_EQ(match_->board().Score(1), 0);
    EXPECT_EQ(match_->board().Score(0), 16);
    EXPECT_EQ(match_->current(), 0);
}

TEST_F(MatchTest, RequestsOutOfTurnForeignTokensAndForbiddenMovesAreRefusedAndNotApplied) {
    MakePair();
    StartAndSeat();
    AnnaTo53(0);
    ASSERT_EQ(match_->board().Place(0, 0), 53);

    struct Case {
        ConnectionId from;
        const char* event;
        int choice;
        const char* why;
    } cases[] = {
        {kBen, "CLICK", 0, "not its turn"},
        {kStranger, "CLICK", 0, "not seated at this table"},
        {kAnna, "SelectDice", 2, "no move is due"},
    };
    for (const Case& c : cases) {
        log_.clear();
        if (std::string(c.event) == "CLICK") match_->OnRoll(c.from);
        else match_->OnChoose(c.from, c.choice);
        EXPECT_TRUE(Logged(std::string("refused ") + c.event + " from connection " + std::to_string(c.from) + ": " + c.why))
            << c.why;
    }
    random_.dice = {4};
    match_->OnRoll(kAnna);
    const std::size_t afterRoll = link_.sent.size();
    struct Choice {
        ConnectionId from;
        int choice;  // 0: roll again instead
        const char* why;
    } choices[] = {
        {kAnna, 1, "a move the rules forbid"},  // 53 + 4 passes the finishing cell
        {kAnna, -1, "a move the rules forbid"},
        {kAnna, 5, "a move the rules forbid"},
        {kBen, 2, "not its turn"},
        {kAnna, 0, "no roll is due"},
    };
    // The choices -1 and 5 lie outside 1 to 4. Token 1 could use the 4, but the row that asks for
    // it comes from Ben, out of turn. Anna's second roll is refused because her first still waits
    // for a move.
    for (const Choice& c : choices) {
        log_.clear();
        if (c.choice == 0) match_->OnRoll(c.from);
        else match_->OnChoose(c.from, c.choice);
        EXPECT_TRUE(Logged(c.why)) << c.choice;
    }
    EXPECT_EQ(link_.sent.size(), afterRoll) << "nothing refused reaches the table";
    EXPECT_EQ(match_->board().Place(0, 0), 53);
    match_->OnChoose(kAnna, 2);
    EXPECT_EQ(match_->board().Place(0, 1), 4);
}

TEST_F(MatchTest, ARollThatMovesNothingPassesTheTurnUnlessItIsASix) {
    MakePair();
    StartAndSeat();
    // Tokens at 53 can use a die of 3 at most, so neither the 6 nor the 4 below moves anything.
    // Ben's token 0 advances one cell per pass and ends at 4.
    for (int t = 0; t < 4; ++t) AnnaTo53(t);
    ASSERT_EQ(match_->board().Score(0), 4 * 53);
    std::size_t before = link_.NamesTo(kBen).size();
    random_.dice = {6};
    match_->OnRoll(kAnna);
    link_.Advance(settings_.pacing.settle);
    EXPECT_THAT(NamesSince(kBen, before), ElementsAre("CLICK", "CLICKOUT", "SelectDiceEnd", "ReButtonEnable"));
    before = link_.NamesTo(kBen).size();
    random_.dice = {4};
    match_->OnRoll(kAnna);
    match_->OnChoose(kAnna, 1);
    EXPECT_TRUE(Logged("refused SelectDice from connection 1: no move is due"));
    link_.Advance(settings_.pacing.settle);
    EXPECT_THAT(NamesSince(kBen, before), ElementsAre("CLICK", "CLICKOUT", "SelectDiceEnd", "NextPlayer", "StartPlay2"));
    EXPECT_EQ(match_->board().Score(0), 4 * 53);
}

TEST_F(MatchTest, TurnsNotTakenAreSkippedAndTheThirdSkipPutsThePlayerOut) {
    MakePair({3000, 0});
    StartAndSeat();
    // OnGone closes the connection but keeps the seat, unlike OnLeave, so turns still come to Anna
    // and run out.
    match_->OnGone(kAnna);  // Anna vanished: her turns run out on their own
    for (int round = 0; round < 3; ++round) {
        // An unused turn lasts turnSeconds, and settle passes before the next one starts. After
        // the third there is no next turn, hence the check on round below.
        link_.Advance(std::chrono::seconds(settings_.turnSeconds));
        link_.Advance(settings_.pacing.settle);
        if (round < 2) {
            EXPECT_EQ(match_->current(), 1);
            Play(kBen, 3, round);
        }
    }
    std::vector<std::string> skipsLeft;
    // A CLICKOUT with "yes" marks a skipped turn. Its skip field counts what is left, and at 0 the
    // player is out.
    for (const auto& s : link_.Named(kBen, "CLICKOUT"))
        if (Args(s.data).String("cEnableChe") == "yes") skipsLeft.push_back(Args(s.data).String("skip"));
    EXPECT_THAT(skipsLeft, ElementsAre("2", "1", "0"));
    EXPECT_EQ(link_.NamesTo(kAnna).back(), "StartPlay") << "nothing goes to a connection that has closed";
    EXPECT_EQ(link_.Named(kBen, "PlayerEnd")[0].data, R"({"currPlay":0})");
    // Ben alone is left: the match ends, Ben first, and his prize is paid.
    EXPECT_TRUE(match_->over());
    EXPECT_EQ(overs_, 1);
    const auto details = link_.Named(kBen, "GameOverDetail");
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].data, R"({"seat":1,"name":"Ben","score":"6","avatarStr":"","bot":0,"botAvatarValue":0})");
    // Anna's row says why she is last; Ben's, who played to the end, is as it always was.
    EXPECT_EQ(Args(details[1].data).Int("seat"), 0);
    EXPECT_EQ(Args(details[1].data).String("out"), "skips");
    ASSERT_EQ(services_.settled.size(), 1u);
    EXPECT_EQ(services_.settled[0].matchId, "m1");
    // The second rank's prize is 0 and yields no entry, while players still lists both accounts in
    // rank order.
    ASSERT_EQ(services_.settled[0].prizes.size(), 1u);
    EXPECT_EQ(services_.settled[0].prizes[0].email, "ben@v");
    EXPECT_THAT(services_.settled[0].players, ElementsAre("ben@v", "anna@v"));
    const auto names = link_.NamesTo(kBen);
    EXPECT_THAT(std::vector<std::string>(names.end() - 7, names.end()),
                ElementsAre("PlayerEnd", "PlayerEnd", "GameOverDetail", "GameOverDetail", "FairReveal", "GameOver",
                            "Updated_Cash"));
    // Prizes and balances are kept in paise, but the client is told rupees: 3000 / 100 = 30.
    EXPECT_EQ(link_.Named(kBen, "Updated_Cash")[0].data, R"({"cash":30})");
    EXPECT_EQ(services_.cash["ben@v"], 3000);
}

TEST_F(MatchTest, ASeatJoinedLateIsNotPutOutByTheTurnsBeforeAndStartsItsTurnAfresh) {
    MakePair();
    match_->Start();
    match_->OnRoomAnswer(kBen, "ben@v", "");
    // Until Anna answers, the turns she misses are shown as skipped but not counted against her.
    link_.Advance(settings_.pacing.answerWait);  // seated without Anna's answer
    link_.Advance(settings_.pacing.startPause);
    const auto skipsShown = [this] {
        std::vector<std::string> left;
        for (const auto& s : link_.Named(kBen, "CLICKOUT"))
            if (Args(s.data).String("cEnableChe") == "yes") left.push_back(Args(s.data).String("skip"));
        return left;
    };
    // More of Anna's turns run out than put a player out, before her client is at the board.
    for (int round = 0; round < settings_.skipsOut + 1; ++round) {
        ASSERT_EQ(match_->current(), 0);
        link_.Advance(std::chrono::seconds(settings_.turnSeconds));
        link_.Advance(settings_.pacing.settle);
        // Ben moves three cells, and Anna's turn starts as his walk ends.
        random_.dice.push_back(3);
        match_->OnRoll(kBen);
        match_->OnChoose(kBen, 1);
        // Advancing by the walk alone, not by the two seconds of Play, leaves the clock at the
        // very start of Anna's turn. The exact timing after the loop rests on this.
        link_.Advance(3 * settings_.pacing.stepForward);
    }
    EXPECT_FALSE(match_->seat(0).out);
    EXPECT_THAT(skipsShown(), ElementsAre("3", "3", "3", "3"));
    EXPECT_TRUE(link_.Named(kBen, "PlayerEnd").empty());

    // She joins most of the way into her own turn, and gets all of it again.
    ASSERT_EQ(match_->current(), 0);
    // One second of her turn is left when she answers. Had the turn not begun again, it would run
    // out during the next advance and a fifth skip would show.
    link_.Advance(std::chrono::seconds(settings_.turnSeconds) - 1s);
    match_->OnRoomAnswer(kAnna, "anna@v", "");
    link_.Advance(std::chrono::seconds(settings_.turnSeconds) - 1ms);
    EXPECT_EQ(skipsShown().size(), 4u) << "her turn is still running";
    random_.dice.push_back(4);
    match_->OnRoll(kAnna);
    EXPECT_EQ(link_.Named(kBen, "CLICK").size(), 5u) << "her roll is taken";
    // From now on her turns count as anyone's.
    link_.Advance(std::chrono::seconds(settings_.turnSeconds));
    EXPECT_THAT(skipsShown(), ElementsAre("3", "3", "3", "3", "2"));
    match_->OnRoomAnswer(kAnna, "anna@v", "");
    EXPECT_TRUE(Logged("refused PlayerJoin from connection 1: already at the table"));
}

TEST_F(MatchTest, ATurnRolledButNotMovedIsSkippedToo) {
    MakePair();
    StartAndSeat();
    random_.dice = {5};
    match_->OnRoll(kAnna);
    link_.Advance(std::chrono::seconds(settings_.turnSeconds));
    // The roll sent the first CLICKOUT and the timeout the second, which repeats the 5 but says
    // "yes". Having rolled does not spare Anna the skip.
    const auto clickouts = link_.Named(kBen, "CLICKOUT");
    ASSERT_EQ(clickouts.size(), 2u);
    EXPECT_EQ(clickouts[1].data,
              R"({"currPlay":0,"diceRValue":5,"value1":0,"value2":0,"value3":0,"value4":0,"cEnableChe":"yes","skip":2})");
    // The timeout withdraws the pending move at once, while settle is still running and Ben's turn
    // has yet to start.
    match_->OnChoose(kAnna, 1);
    EXPECT_TRUE(Logged("refused SelectDice from connection 1: no move is due"));
    link_.Advance(settings_.pacing.settle);
    EXPECT_EQ(match_->current(), 1);
    EXPECT_EQ(match_->board().Score(0), 0);
}

TEST_F(MatchTest, LeavingTheTableGivesTheMatchUpAndSendsTheLeaverNothingMore) {
    Make({Person(kAnna, "anna@v", "Anna"), Person(kBen, "ben@v", "Ben"), Bot("Kabir", 2), Bot("Tara", 7)});
    StartAndSeat();
    const std::size_t annaHad = link_.To(kAnna).size();
    match_->OnLeave(kAnna);  // during her own turn
    EXPECT_EQ(link_.To(kAnna).size(), annaHad);
    EXPECT_EQ(match_->SeatOf(kAnna), -1);
    EXPECT_EQ(link_.Named(kBen, "PlayerEnd")[0].data, R"({"currPlay":0})");
    // No time has been advanced, so leaving in her own turn hands it to Ben right away.
    EXPECT_EQ(link_.Named(kBen, "StartPlay2")[0].data, R"({"currPlay":1})");
    EXPECT_FALSE(match_->over());
    match_->OnLeave(kBen);  // nobody is left but bots
    EXPECT_TRUE(match_->over());
    ASSERT_EQ(services_.settled.size(), 1u);
    // Bots are not listed. Both people are out with a score of 0, so the lower seat comes first.
    EXPECT_THAT(services_.settled[0].players, ElementsAre("anna@v", "ben@v"));
}

TEST_F(MatchTest, TheClockEndsTheMatchAndRanksFollowScores) {
    settings_.durationSeconds = 6;
    Make({Person(kAnna, "anna@v", "Anna"), Person(kBen, "ben@v", "Ben"), Bot("Kabir", 2), Bot("Tara", 7)}, {5000, 2000, 500});
    StartAndSeat();
    Play(kAnna, 2, 0);
    Play(kBen, 5, 0);
    // The two plays took 2 s each, so 5 s more carry the clock past the 6 s that began with the
    // first turn.
    link_.Advance(5s);  // the bots play on their own meanwhile
    EXPECT_TRUE(match_->over());
    std::vector<std::string> timer;
    for (const auto& t : link_.Named(kAnna, "tTimer")) timer.push_back(Args(t.data).String("tTimer"));
    // One message gives the full time and one more follows each second down to zero, seven for six
    // seconds.
    EXPECT_THAT(timer, ElementsAre("00:06", "00:05", "00:04", "00:03", "00:02", "00:01", "00:00"));
    std::vector<int> scores;
    for (const auto& d : link_.Named(kAnna, "GameOverDetail")) {
        const auto args = Args(d.data);
        scores.push_back(args.Int("score"));
        EXPECT_EQ(args.Int("score"), match_->board().Score(args.Int("seat")));
    }
    ASSERT_EQ(scores.size(), 4u);
    EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend()));
    // Prizes go to people only: a bot's rank pays nobody.
    for (const Prize& p : services_.settled.at(0).prizes) EXPECT_TRUE(p.email == "anna@v" || p.email == "ben@v");
}

TEST_F(MatchTest, AFailedSettlementStillShowsTheResultButPushesNoBalance) {
    MakePair({3000});
    // This has to be set before OnLeave, because the match ends and settles within that call.
    services_.failSettlement = true;
    StartAndSeat();
    match_->OnLeave(kAnna);
    EXPECT_TRUE(match_->over());
    EXPECT_EQ(link_.Named(kBen, "GameOver").size(), 1u);
    EXPECT_TRUE(link_.Named(kBen, "Updated_Cash").empty());
    EXPECT_TRUE(Logged("the prizes could not be settled"));
}

// A person who plays whatever the client circles, first circled token first, against bots.
TEST_F(MatchTest, APersonAndThreeBotsPlayUntilFourTokensAreHome) {
    // 100000 s is longer than the 24 h, or 86400 s, given to RunUntil, so the clock cannot end
    // this match first and four finished tokens must.
    settings_.durationSeconds = 100000;
    Make({Person(kAnna, "anna@v", "Anna"), Bot("Kabir", 2), Bot("Tara", 7), Bot("Diya", 1)}, {10000});
    StartAndSeat();
    // The counter lives outside act, so each call resumes where the last one stopped and no
    // message is answered twice.
    std::size_t seen = 0;
    auto act = [&] {
        for (; seen < link_.sent.size(); ++seen) {
            // This is a copy, because OnRoll and OnChoose append to sent during the pass and may
            // move its elements.
            const auto e = link_.sent[seen];
            if (e.to != kAnna) continue;
            const auto args = Args(e.data);
            // These three events ask for a roll: the first turn, a later turn and an extra roll.
            // Anna is in seat 0.
            if ((e.name == "StartPlay" || e.name == "StartPlay2" || e.name == "ReButtonEnable") && args.Int("currPlay") == 0)
                match_->OnRoll(kAnna);
            if (e.name == "CLICKOUT" && args.Int("currPlay") == 0 && args.String("cEnableChe") == "no") {
                const int die = args.Int("diceRValue");
                for (int t = 0; t < 4; ++t) {
                    const int v = args.Int("value" + std::to_string(t + 1));
                    // A token may land on 56 but not pass it: with a 4, one at 52 may go and one
                    // at 53 may not. If no token fits, no choice is sent and the match closes the
                    // roll by itself.
                    if (v != 56 && v + die <= 56) {
                        match_->OnChoose(kAnna, t + 1);
                        break;
                    }
                }
            }
        }
        return match_->over();
    };
    ASSERT_TRUE(link_.RunUntil(act, 24h));
    const auto details = link_.Named(kAnna, "GameOverDetail");
    ASSERT_EQ(details.size(), 4u);
    EXPECT_EQ(Args(details[0].data).Int("score"), 4 * 56) << "the match ended when a seat brought its four tokens home";
    // Every walk adds exactly its cells; every capture takes exactly the captured progress.
    for (const auto& m : link_.Named(kAnna, "MoveDice")) {
        const auto a = Args(m.data);
        EXPECT_EQ(a.Int("score") - a.Int("lScore"), a.Int("diceSeat") - a.Int("preValue"));
    }
    for (const auto& c : link_.Named(kAnna, "CutDice")) {
        // A captured token goes back to 0, so its whole place comes off the score: one taken at 3
        // costs 3.
        const auto a = Args(c.data);
        EXPECT_EQ(a.Int("lScore") - a.Int("score"), a.Int("diceSeat"));
    }
    EXPECT_FALSE(link_.Named(kAnna, "CutDice").empty()) << "a whole match without a capture is implausible";
    // The one prize belongs to the first rank. If Anna holds it, her new balance follows GameOver;
    // if a bot does, nobody is paid and GameOver is the last message she gets.
    EXPECT_EQ(link_.NamesTo(kAnna).back(), Args(details[0].data).Int("seat") == 0 ? "Updated_Cash" : "GameOver");
}

TEST_F(MatchTest, BotsAloneRunToTheEndOfAShortClock) {
    settings_.durationSeconds = 20;
    Make({Bot("Kabir", 2), Bot("Tara", 7), Bot("Diya", 1), Bot("Rohan", 4)});
    match_->Start();
    link_.Advance(settings_.pacing.answerWait + settings_.pacing.startPause);
    // A table without people is not over from the start; it plays on until the clock runs out,
    // unlike one whose last person leaves.
    ASSERT_FALSE(match_->over());
    link_.Advance(20s);
    EXPECT_TRUE(match_->over());
    EXPECT_EQ(overs_, 1);
    EXPECT_GT(random_.diceDrawn, 10);
    int moved = 0;
    for (int s = 0; s < 4; ++s) moved += match_->board().Score(s);
    EXPECT_GT(moved, 0);
    ASSERT_EQ(services_.settled.size(), 1u);
    EXPECT_TRUE(services_.settled[0].players.empty());
}

}  // namespace
}  // namespace vd::server
