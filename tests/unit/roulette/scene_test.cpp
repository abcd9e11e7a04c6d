// The roulette scene around the spins: entry credit, the credit label, the attract animation,
// skins, the game-over overlay, the sound player and the reports on leaving.

#include "tests/unit/roulette/roulette_fixture.h"

namespace vd::test {
namespace {

using SceneTest = RouletteFixture;

TEST_F(SceneTest, TheCoverLiftsWhenTheLinkComesUp) {
    Start(50, false);
    EXPECT_TRUE(objects().loadingGame->activeSelf());
    wire->Up();
    Frame();
    EXPECT_FALSE(objects().loadingGame->activeSelf());
    EXPECT_EQ(objects().creditLabel->text, "50");
    ASSERT_EQ(CountSent("UserRegister"), 1) << "the scene's own link signs in";
    EXPECT_EQ(LastSent("UserRegister")->String("email"), "9876543210@vandoro.test");
    EXPECT_EQ(LastSent("UserRegister")->String("deviceID"), fake.device.UniqueIdentifier());
}

TEST_F(SceneTest, LeavingReportsTheCreditsLeftOnce) {
    struct Case {
        int chips;
        int spent;
        const char* reported;  // nullptr: nothing
    };
    for (const Case c : {Case{50, 20, "30"}, Case{10, 10, nullptr}}) {
        Start(c.chips);
        Frame();
        controller().credit -= c.spent;
        scene->operations().Run("GameEnd");
        ASSERT_EQ(CountSent("GameEnd"), c.reported ? 1 : 0);
        if (c.reported) {
            EXPECT_EQ(LastSent("GameEnd")->String("credit"), c.reported);
            EXPECT_EQ(LastSent("GameEnd")->String("email"), "9876543210@vandoro.test");
        }
        EXPECT_EQ(controller().credit, 0);
        EXPECT_TRUE(objects().loadingGame->activeSelf());
        scene->OnApplicationQuit();
        EXPECT_EQ(CountSent("GameEnd"), c.reported ? 1 : 0) << "a quit afterwards sends nothing more";
    }
}

TEST_F(SceneTest, QuittingReportsAndKeepsTheCredits) {
    Start(50);
    Frame();
    scene->OnApplicationQuit();
    ASSERT_EQ(CountSent("GameEnd"), 1);
    EXPECT_EQ(LastSent("GameEnd")->String("credit"), "50");
    EXPECT_EQ(controller().credit, 50);
}

TEST_F(SceneTest, ACellPressEndsTheAttractAnimation) {
    struct Case {
        double pressedAt;
        bool played;
        bool stakeStays;
    };
    for (const Case c : {Case{3, false, true}, Case{6, true, false}}) {
        Start(50);
        RunFor(c.pressedAt);
        EXPECT_EQ(objects().anim->playing() == "anim", c.played) << c.pressedAt;
        objects().numbers[4]->enabled = true;
        Press("7_10");
        EXPECT_EQ(objects().anim.object->Get<Animator>(), nullptr) << "the animator is gone for good";
        EXPECT_EQ(IsOn("7_10"), c.stakeStays);
        EXPECT_EQ(deck().creditsUsage, c.stakeStays ? 10 : 0);
        EXPECT_EQ(objects().unStart->interactable, c.stakeStays);
        EXPECT_EQ(objects().numbers[4]->enabled, c.stakeStays) << "the wheel goes out with the table";
        RunFor(6);
        Press("8_5");
        EXPECT_TRUE(IsOn("8_5")) << "later presses stake as usual";
    }
}

TEST_F(SceneTest, SkinsUnlockByCreditAndSay) {
    Start(50);
    controller().credit = 760;
    controller().CheckSkin();
    for (int skin = 0; skin < kSkins; ++skin)
        EXPECT_EQ(prefs.GetInt("SkinUnlock" + std::to_string(skin), 0), skin <= 3 ? 1 : 0) << skin;

    const SpriteRef before = objects().background->sprite;
    controller().SetIndex(4);
    EXPECT_EQ(objects().skinLocked->text, "Reach $1000 coins");
    EXPECT_EQ(prefs.GetInt("Skin", 0), 0);
    EXPECT_EQ(objects().background->sprite, before);

    controller().SetIndex(3);
    EXPECT_EQ(objects().skinLocked->text, "");
    EXPECT_EQ(prefs.GetInt("Skin", 0), 3);
    EXPECT_EQ(objects().background->sprite, objects().backImages[3]);

    controller().SetIndex(0);  // every start unlocks skin 0
    EXPECT_EQ(objects().background->sprite, objects().backImages[0]);
    controller().SetIndex(9);
    EXPECT_EQ(prefs.GetInt("Skin", 0), 0);

    controller().SwitchColor();
    EXPECT_EQ(prefs.GetInt("Skin", 0), 1);
    EXPECT_EQ(objects().background->sprite, objects().backImages[0]) << "shown at the next start";
}

TEST_F(SceneTest, TheSixthSkinWantsFiveThousand) {
    Start(50);
    controller().credit = 1499;
    controller().CheckSkin();
    EXPECT_EQ(prefs.GetInt("SkinUnlock5", 0), 1);
    EXPECT_EQ(prefs.GetInt("SkinUnlock6", 0), 0);
    scene->events().SetSelectedName("skinBtn[6]");
    scene->operations().Run("SetIndex");
    EXPECT_EQ(objects().skinLocked->text, "Reach $5000 coins");
}

TEST_F(SceneTest, TheGameOverOverlayFollowsTheCredit) {
    Start(50);
    controller().credit = 0;
    controller().CheckGO();
    EXPECT_TRUE(objects().go->activeSelf());
    EXPECT_TRUE(objects().blur->enabled);
    controller().credit = 10;
    controller().CheckGO();
    EXPECT_FALSE(objects().go->activeSelf());
    EXPECT_FALSE(objects().blur->enabled);
}

TEST_F(SceneTest, TheSelectClickIsHeldBackForATenthOfASecond) {
    Start(50);
    SoundController& sound = scene->soundController();
    sound.PlaySelect();
    sound.PlaySelect();
    EXPECT_EQ(Plays("button_select"), 1);
    Frames(7);  // 7/64 s
    sound.PlaySelect();
    EXPECT_EQ(Plays("button_select"), 2);
}

TEST_F(SceneTest, TheTickingPitchCarriesToLaterOneShots) {
    fake.audio.lengths["pin"] = 6.6f;
    Start(50);
    SoundController& sound = scene->soundController();
    sound.PlayPin(3.0f);
    sound.PlayDBet();
    ASSERT_GE(fake.audio.plays.size(), 2u);
    EXPECT_FLOAT_EQ(fake.audio.plays[fake.audio.plays.size() - 2].pitch, 2.0f);
    EXPECT_FLOAT_EQ(fake.audio.plays.back().pitch, 2.0f);
    Frames(10);
    sound.PlaySelect();
    EXPECT_FLOAT_EQ(fake.audio.plays.back().pitch, 1.0f);
}

// The back button closes the panel on top through its own control and leaves the app only from
// the bare table.
TEST_F(SceneTest, TheBackButtonClosesThePanelOnTopAndLeavesOnlyFromTheTable) {
    auto back = [&] { return scene->backButton().Press(scene->root(), scene->operations()); };
    Start(50);
    Frame();
    ASSERT_TRUE(objects().gameModePanel->activeInHierarchy());
    EXPECT_EQ(back(), BackButton::Result::Ran) << "the start menu";
    EXPECT_FALSE(objects().menuScreenPanel->activeSelf()) << "Play: the start menu closes on the table";

    scene->operations().Run("GameMenu");
    ASSERT_TRUE(objects().GameMenuScreen->activeSelf());
    EXPECT_EQ(back(), BackButton::Result::Ran) << "the leave question";
    EXPECT_FALSE(objects().GameMenuScreen->activeSelf()) << "keep playing";
    EXPECT_FALSE(objects().menuScreenPanel->activeSelf()) << "back at the table, not the start menu";
    EXPECT_EQ(CountSent("GameEnd"), 0) << "no credits handed back";

    EXPECT_EQ(back(), BackButton::Result::LeaveApp) << "nothing open: the app quits";
}

TEST_F(SceneTest, TheSoundSwitchOffSilencesThePlayer) {
    Start(50);
    SoundController& sound = scene->soundController();
    sound.PlayWinning();
    ASSERT_TRUE(sound.source().isPlaying());
    objects().sound->Set(false);
    EXPECT_FALSE(sound.source().isPlaying()) << "the winning loop stops with the switch";
    fake.audio.plays.clear();
    Frames(10);
    sound.PlaySelect();
    sound.PlayWinning();
    sound.PlayDBet();
    sound.PlaySBet();
    sound.PlayStart();
    sound.PlayStop();
    sound.PlayPin(3.0f);
    EXPECT_TRUE(fake.audio.plays.empty());
    objects().sound->Set(true);
    sound.PlaySBet();
    EXPECT_EQ(Plays("single_bet"), 1);
}

TEST_F(SceneTest, TheSoundSwitchIsStored) {
    prefs.SetInt("Sound", 0);
    Start(50);
    EXPECT_FALSE(objects().sound->isOn());
    objects().sound->Set(true);
    EXPECT_EQ(prefs.GetInt("Sound", 0), 1);
}

}  // namespace
}  // namespace vd::test
