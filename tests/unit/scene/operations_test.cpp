// The controls of these screens: a tap and the automation's call run the same operation.

#include "core/outgoing_record.h"
#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

// Works the scene's controls and checks the panels, sounds, packets and stored settings that
// result. Press finds a control by name and sends it a tap through the event system, while
// operations().Run calls the same operation by its name; a few tests call the controller directly.
// SetUp leaves the scene linked after one frame but does not clear the wire, so a test that
// compares packets exactly clears it first.
class OperationsTest : public LudoFixture {
protected:
    void SetUp() override {
        Start();
        wire->Up();
        Frame();
    }
    // Taps the control as a finger would.
    bool Press(std::string_view name) {
        GameObject* o = ludo->root().FindDescendant(name);
        // A missing control gives false, so asserting on Press also catches a renamed object.
        return o && ludo->events().Press(*o);
    }
};

TEST_F(OperationsTest, SettingsPanelOpensAndClosesWithTheButtonSound) {
    // Closed by hand first, so that the tap is what opens it.
    objects().settingPanel->SetActive(false);
    ASSERT_TRUE(Press("settingsBtn"));
    EXPECT_TRUE(objects().settingPanel->activeInHierarchy());
    ASSERT_TRUE(Press("settingsBackBtn"));
    EXPECT_FALSE(objects().settingPanel->activeSelf());

    ASSERT_TRUE(ludo->operations().Run("ClickSettings"));
    EXPECT_TRUE(objects().settingPanel->activeSelf());
    ASSERT_TRUE(ludo->operations().Run("ClickSettingsBack"));
    EXPECT_FALSE(objects().settingPanel->activeSelf());

    // Two taps and two operation calls play one sound each, so neither way is silent or plays
    // twice.
    EXPECT_EQ(fake.audio.playedNames(), (std::vector<std::string>{"button", "button", "button", "button"}));
}

TEST_F(OperationsTest, MuteSwitchStoresTheSettingAndSilencesEverySound) {
    ASSERT_TRUE(Press("settingsBtn"));
    ASSERT_TRUE(Press("muteAllToggle"));
    EXPECT_TRUE(objects().muteAllToggle->isOn());
    EXPECT_TRUE(objects().muteAllToggle.object->Find("Checkmark")->activeSelf());
    EXPECT_EQ(prefs.GetInt("MuteAll"), 1);

    // Opening the panel before the mute already played a sound, which would spoil the check below.
    fake.audio.plays.clear();
    // Covers the five effects, 0 to 4, and one number past each end.
    for (int value = -1; value <= 5; ++value) ludo->soundPlay(value);
    // This operation plays the button sound when not muted, so it shows that the mute reaches the
    // controls as well as direct calls.
    ASSERT_TRUE(ludo->operations().Run("ClickSettingsBack"));
    EXPECT_TRUE(fake.audio.plays.empty());

    ASSERT_TRUE(Press("settingsBtn"));
    ASSERT_TRUE(Press("muteAllToggle"));
    // Switching back stores 0 and does not delete the key.
    EXPECT_EQ(prefs.GetInt("MuteAll"), 0);
}

TEST_F(OperationsTest, SoundPlayPicksTheEffectByNumber) {
    const struct {
        int value;
        const char* clip;  // null: nothing plays
    } cases[] = {{0, "button"}, {1, "bubble"}, {2, "win"}, {3, "dice"}, {4, "cut"}, {5, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        fake.audio.plays.clear();
        ludo->soundPlay(c.value);
        if (!c.clip) {
            EXPECT_TRUE(fake.audio.plays.empty()) << c.value;
            continue;
        }
        ASSERT_EQ(fake.audio.plays.size(), 1u) << c.value;
        EXPECT_EQ(fake.audio.plays[0].clip, c.clip);
    }
    // Any non-zero stored value silences, not only the switch's 1.
    prefs.SetInt("MuteAll", 3);
    fake.audio.plays.clear();
    ludo->soundPlay(0);
    EXPECT_TRUE(fake.audio.plays.empty());
}

// An Android package is nothing this program can install: the button says there is nothing to
// update. Another address is a download page and opens.
TEST_F(OperationsTest, UpdateButtonOpensAnUpdatePageButNoAndroidPackage) {
    ASSERT_TRUE(Press("settingsBtn"));
    ASSERT_TRUE(Press("updateBtn"));
    EXPECT_TRUE(fake.urls.opened.empty()) << "the built-in address names an .apk";
    EXPECT_TRUE(objects().alreadyJoinedPanel->activeSelf());
    EXPECT_EQ(objects().lobbyInfoTxt->text, "You have the newest version");

    settings.addresses.apk_url = "https://example.test/download";
    // The new controller starts with the changed address. Its wire is not brought up, so the
    // button has to work without a link.
    Make().Start();
    ASSERT_TRUE(Press("settingsBtn"));
    ASSERT_TRUE(Press("updateBtn"));
    // The list covers both presses, so a single entry also confirms that the first one opened
    // nothing.
    EXPECT_EQ(fake.urls.opened, (std::vector<std::string>{"https://example.test/download"}));
}

TEST_F(OperationsTest, CloseSocketEndsTheLink) {
    ASSERT_TRUE(ludo->operations().Run("closesocket"));
    EXPECT_TRUE(wire->closed);
    // Eight frames are 2 s, long enough for a heartbeat to fall due on an open link.
    Frames(8);
    EXPECT_TRUE(wire->sent.empty()) << "nothing goes out after the close";
}

TEST_F(OperationsTest, LoginSubmitSendsOnlyATenDigitNumber) {
    const struct {
        const char* typed;
        bool sends;
    } cases[] = {
        {"987654321", false}, {"9876543210", true}, {"98765432101", false}, {"", false},
        {"१२३४५६७८९०", true},  // ten characters, thirty bytes
    };
    objects().loginScreen->SetActive(true);
    for (const auto& c : cases) {
        // Each case counts its own packets; an accepted number would otherwise show in the cases
        // after it.
        wire->Clear();
        objects().phoneNumber->text = c.typed;
        // The tap itself succeeds for a refused number too; the length check shows in the packet
        // count alone.
        ASSERT_TRUE(Press("loginSubmitBtn"));
        EXPECT_EQ(CountSent("UserRegister"), c.sends ? 1 : 0) << c.typed;
    }
}

TEST_F(OperationsTest, SignInRequestCarriesTheAccountKeyAndDevice) {
    // An old name is planted to show that a new sign-in empties it.
    LudoValues::instance().name = "Old Name";
    objects().otpPanel->SetActive(true);
    objects().otpField->text = "123456";
    objects().phoneNumber->text = "9876543210";
    // Flag and image are both switched off so that the checks below prove callRegister raises
    // them.
    ludo->state().loadingChe = false;
    objects().loadingImg->SetActive(false);
    ludo->callRegister();

    EXPECT_FALSE(objects().otpPanel->activeSelf());
    EXPECT_EQ(objects().otpField->text, "");
    const LudoValues& player = LudoValues::instance();
    EXPECT_EQ(player.email, "9876543210@vandoro.test");
    EXPECT_EQ(player.mobile, "9876543210");
    EXPECT_EQ(player.name, "");
    EXPECT_TRUE(ludo->state().loadingChe);
    EXPECT_TRUE(objects().loadingImg->activeSelf());

    // Comparing the whole text means that a further field filled in by the request, such as the
    // mobile number, would fail the test.
    TestObject expected;
    expected.email = "9876543210@vandoro.test";
    expected.deviceID = fake.device.id;
    EXPECT_EQ(wire->lastData("UserRegister"), expected.ToJson());
}

TEST_F(OperationsTest, QuitSaysGoodbyeThenClosesTheLink) {
    wire->Clear();
    ludo->OnApplicationQuit();
    const std::string empty = TestObject{}.ToJson();
    // The order matters here: both packets have to be out before the link closes, since nothing is
    // sent after that.
    EXPECT_EQ(wire->sent, (std::vector<std::string>{"2[\"RemoveUser\"," + empty + "]",
                                                    "2[\"CheckInternet\"," + empty + "]"}));
    EXPECT_TRUE(wire->closed);
}

TEST_F(OperationsTest, CodeTypedBeforeAFocusChangeSurvivesIt) {
    objects().loginScreen->SetActive(true);
    objects().otpPanel->SetActive(true);
    objects().otpField->text = "1234";
    ludo->OnApplicationFocus(false);
    // The text can come back only from what the controller kept when the focus was lost.
    objects().otpField->text.clear();  // as some platforms do while the app is away
    ludo->OnApplicationFocus(true);
    EXPECT_EQ(objects().otpField->text, "1234");

    // A code step closed meanwhile gets nothing back.
    ludo->OnApplicationFocus(false);
    objects().phoneNumber->text = "9876543210";
    // Closes the code step and empties its field while the controller still holds "1234" from the
    // focus loss above.
    ludo->callRegister();
    ludo->OnApplicationFocus(true);
    // Putting the old code back here would leave it waiting in the field for the next sign-in.
    EXPECT_EQ(objects().otpField->text, "");
}

}  // namespace
}  // namespace vd::test
