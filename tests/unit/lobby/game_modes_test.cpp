// The game-mode menu's other ways into a table: quick play's search and the roulette lobby.

#include <functional>

#include "lobby/quick_play.h"
#include "unit/lobby/lobby_fixture.h"

namespace vd::test {
namespace {

// Presses the menu's buttons through the lobby fixture and checks the panels shown, the messages
// sent, the sounds played and the scene asked for. Quick play is followed from the press to each
// way its search can end, and roulette from its lobby to the entry that loads its scene. The cases
// of a table run on the same lobby, so each one first puts back the panels and records that the
// one before it changed. Player values sit in a shared instance and are set again for the same
// reason.
class GameModesTest : public LobbyFixture {
protected:
    std::vector<bool> SearchSlots() {
        std::vector<bool> shown;
        for (const Ref<Image>& slot : objects().searchPlaersImg) shown.push_back(slot.activeSelf());
        return shown;
    }
};

TEST_F(GameModesTest, QuickPlayShowsASlotPerSeatAndAsksForATable) {
    const struct {
        int seats;
        std::vector<bool> slots;
    } cases[] = {
        {4, {true, true, true, true}},
        {3, {true, true, true, false}},
        {2, {true, true, false, false}},
        {0, {true, true, false, false}},  // an unknown count leaves the slots as they were
        {5, {true, true, false, false}},
    };
    // The order of the cases matters: counts 0 and 5 expect the two slots left by the case with 2
    // seats.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seats);
        // The press is expected to hide these, so they are shown again first; otherwise a later
        // case would pass without the press doing anything.
        for (GameObject* p : {objects().MenuScreenObj, objects().LobbyPanel}) p->SetActive(true);
        objects().searchPanel->SetActive(false);
        wire->Clear();
        fake.audio.plays.clear();
        ludo->state().player_count = c.seats;
        ASSERT_TRUE(Press("quickPlayTile"));

        EXPECT_EQ(SearchSlots(), c.slots);
        EXPECT_FALSE(objects().LobbyPanel->activeSelf());
        EXPECT_FALSE(objects().MenuScreenObj->activeSelf());
        EXPECT_TRUE(objects().searchPanel->activeSelf());
        EXPECT_EQ(wire->sent, (std::vector<std::string>{R"(2["StartGame"])"})) << "sent without data";
        EXPECT_EQ(fake.audio.playedNames(), (std::vector<std::string>{"button"}));
    }
}

// The search always ends: by its Cancel, by the back button, by the server's refusal, or by
// giving up once the search time is over. Each way out leaves the server's queue.
TEST_F(GameModesTest, TheSearchForATableCanBeCancelledAndGivesUpOnSilence) {
    objects().loginScreen->SetActive(false);
    auto backPress = [&] { ludo->backButton().Press(ludo->root(), ludo->operations()); };
    const struct {
        const char* how;
        std::function<void()> end;
        // False for the refusal: the server has already ended the search, so there is no queue to
        // leave.
        bool leavesQueue;
        const char* notice;  // "": none
    } cases[] = {
        {"Cancel", [&] { ASSERT_TRUE(Press("searchCancelBtn")); }, true, ""},
        {"back button", backPress, true, ""},
        {"refused", [&] { wire->Event("NoOtherPlayer", "{}"); Frame(); }, false, "No Opponent Players"},
        {"silence", [&] { Frames(static_cast<int>(QuickPlay::kGiveUpSeconds / kFrame)); }, true,
         "No table was found. Please try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The notice of an earlier case would otherwise still be showing in one that expects none.
        objects().alreadyJoinedPanel->SetActive(false);
        ASSERT_TRUE(Press("quickPlayTile"));
        Frame();  // a quarter second of searching
        ASSERT_TRUE(objects().searchPanel->activeSelf());
        // Forgets the messages of the search's start, so that what is counted comes from its end.
        wire->Clear();
        c.end();
        EXPECT_TRUE(objects().MenuScreenObj->activeSelf()) << "back at the menu";
        EXPECT_TRUE(objects().GameModeObj->activeSelf());
        EXPECT_EQ(CountSent("RemoveUser"), c.leavesQueue ? 1 : 0);
        EXPECT_EQ(objects().alreadyJoinedPanel->activeSelf(), *c.notice != 0);
        if (*c.notice) EXPECT_EQ(objects().lobbyInfoTxt->text, c.notice);
        // The back button on the menu does not send another leave.
        wire->Clear();
        backPress();
        // One frame more than the whole search time, so a timer left running by the ended search
        // would show itself here.
        Frames(static_cast<int>(QuickPlay::kGiveUpSeconds / kFrame) + 1);
        EXPECT_EQ(CountSent("RemoveUser"), 0) << "a search that ended gives up nothing later";
    }
}

TEST_F(GameModesTest, RouletteLobbyOpensClosesAndExplains) {
    // Opened on purpose, to show that entering the roulette lobby closes it.
    objects().GameOverPanel->SetActive(true);
    ASSERT_TRUE(Press("rouletteTile"));
    EXPECT_FALSE(objects().GameModeObj->activeSelf());
    EXPECT_TRUE(objects().rouletteLobby->activeSelf());
    EXPECT_FALSE(objects().GameOverPanel->activeSelf());

    ASSERT_TRUE(Press("howToPlayBtn"));
    EXPECT_TRUE(objects().rouletteHowtoPay->activeSelf());
    EXPECT_FALSE(objects().topPanel->activeSelf());
    ASSERT_TRUE(Press("howToPlayBackBtn"));
    EXPECT_FALSE(objects().rouletteHowtoPay->activeSelf());
    EXPECT_TRUE(objects().topPanel->activeSelf());

    // Clears the sounds of the earlier presses, so the list below holds only this one's.
    fake.audio.plays.clear();
    ASSERT_TRUE(Press("rouletteBackBtn"));
    EXPECT_TRUE(objects().GameModeObj->activeSelf());
    EXPECT_FALSE(objects().rouletteLobby->activeSelf());
    EXPECT_EQ(fake.audio.playedNames(), (std::vector<std::string>{"button"}));
}

TEST_F(GameModesTest, AChipEntryTakesThatManyChipsIntoTheRouletteScene) {
    std::vector<std::string> made;
    // A plain scene stands under the real name, and the factory notes each time it is asked to
    // build one.
    scenes.Register("RouletteScene", [&made](EngineContext& e) {
        made.push_back("RouletteScene");
        return std::make_unique<Scene>("RouletteScene", e);
    });
    // The button's name is the stake and points the balance. A balance equal to the stake is
    // enough, while 999.5 does not reach 1000. "750" is not among the stakes and counts as 0
    // chips, so it is let in even with no balance.
    const struct {
        const char* button;
        float points;
        int chips;  // -1: too little balance
    } cases[] = {
        {"0", 0, 0},       {"10", 10, 10},      {"20", 50, 20},     {"50", 50, 50},  {"100", 100, 100},
        {"200", 500, 200}, {"500", 500, 500},   {"1000", 1000, 1000}, {"750", 0, 0}, {"1000", 999.5f, -1},
        {"10", 9, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.points));
        for (GameObject* p : {objects().rouletteLobby, objects().topPanel}) p->SetActive(true);
        objects().inAppPanel->SetActive(false);
        ludo->state().loadingChe = false;
        objects().loadingImg->SetActive(false);
        LudoValues& player = LudoValues::instance();
        player.points = c.points;
        // A value no case expects as chips: it shows that a refused entry leaves the field alone,
        // and that a stake of 0 was really written.
        player.rouletteChips = -7;
        player.enterRouletteChe = false;
        wire->Clear();
        made.clear();
        ASSERT_TRUE(Call("chooseEntryFeeBtn", c.button));
        // The press only asks for the scene; it is made here. After a refusal nothing is waiting,
        // so the list stays empty.
        scenes.ApplyPendingLoad(engine);

        if (c.chips < 0) {
            EXPECT_TRUE(objects().inAppPanel->activeSelf());
            EXPECT_TRUE(objects().alreadyJoinedPanel->activeSelf()) << "the notice says why";
            EXPECT_EQ(objects().lobbyInfoTxt->text, "Not enough chips for that stake: add money to play");
            EXPECT_FALSE(objects().topPanel->activeSelf());
            EXPECT_FALSE(objects().rouletteLobby->activeSelf());
            EXPECT_TRUE(wire->sent.empty());
            EXPECT_TRUE(made.empty());
            EXPECT_EQ(player.rouletteChips, -7);
            continue;
        }
        EXPECT_EQ(player.rouletteChips, c.chips);
        EXPECT_TRUE(player.enterRouletteChe);
        ASSERT_EQ(CountSent("VerifyChips"), 1);
        const auto sent = LastSent("VerifyChips");
        EXPECT_EQ(sent->String("email"), "9876543210@vandoro.test");
        // The stake goes out as text, and as the chips taken, not as the button's name: "750"
        // sends "0".
        EXPECT_EQ(sent->String("entryFee"), std::to_string(c.chips));
        EXPECT_TRUE(objects().loadingImg->activeSelf());
        EXPECT_EQ(made, (std::vector<std::string>{"RouletteScene"}));
    }
}

TEST_F(GameModesTest, WithoutTheRouletteSceneAnEntryIsNotTaken) {
    // Enough for the stake of 50, so the refusal can only come from the scene that was not
    // registered.
    LudoValues::instance().points = 100;
    ASSERT_TRUE(Call("chooseEntryFeeBtn", "50"));
    // The scene is looked for before anything is sent or marked, so the player is not left loading
    // or entered for a scene that cannot open.
    EXPECT_TRUE(wire->sent.empty());
    EXPECT_FALSE(LudoValues::instance().enterRouletteChe);
    EXPECT_FALSE(objects().loadingImg->activeSelf());
    EXPECT_EQ(CountLog("roulette scene"), 1);
}

}  // namespace
}  // namespace vd::test
