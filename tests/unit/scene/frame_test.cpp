// The per-frame update: avatar hand-over, turn bar, heartbeat and waiting image, in that order.

#include "engine/base64.h"
#include "scene/layout_kit.h"
#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

// Steps the scene by counted frames on a manual clock and checks what each update leaves behind. A
// default frame is a quarter second, so expected values follow from the frame count: 5 units of
// turn bar per frame and one heartbeat every 8 frames. The avatar hand-over passes through the
// preferences, where the test writes the crop screen's report and the update reads it and resets
// it to "non".
class FrameTest : public LudoFixture {};

TEST_F(FrameTest, EachStepLeavesItsTraceInOneFrame) {
    prefs.SetString("sign", "true");  // an automatic sign-in keeps the waiting image up
    prefs.SetString("username", "9876543210@vandoro.test");
    Start();
    wire->Up();
    objects().cameraScreenPanel->SetActive(true);
    objects().editPhotoPanel->SetActive(true);
    prefs.SetString("AvatarClick", "cancel");

    Frame(0.25);
    // Avatar hand-over.
    EXPECT_FALSE(objects().cameraScreenPanel->activeSelf());
    EXPECT_FALSE(objects().editPhotoPanel->activeSelf());
    EXPECT_EQ(prefs.GetString("AvatarClick"), "non");
    // Turn bar: 20 a second, full at 200.
    EXPECT_FLOAT_EQ(ludo->state().bar_value, 5);
    // A quarter second at 20 a second gives 5, and 5 of 200 fills 0.025 of the bar.
    EXPECT_FLOAT_EQ(objects()._bar->fillAmount, 5.0f / 200);
    // Waiting image: turned to the angle before it moves on, so the first frame shows 0.
    EXPECT_FLOAT_EQ(objects().loadingImg2->rotation(), 0);
    // The count already holds the angle that the next frame will show.
    EXPECT_FLOAT_EQ(ludo->loadingCount(), -75);

    Frame(0.25);
    EXPECT_FLOAT_EQ(objects().loadingImg2->rotation(), -75);
    EXPECT_FLOAT_EQ(objects()._bar->fillAmount, 10.0f / 200);

    // Heartbeat: the eighth quarter second reaches two seconds.
    Frames(5);
    // Seven frames have run by now, which is 1.75 s.
    EXPECT_EQ(CountSent("ContinueSockets"), 0);
    Frame();
    EXPECT_EQ(CountSent("ContinueSockets"), 1);
    Frames(8);
    // Eight more frames bring the clock to 4 s, the second heartbeat.
    EXPECT_EQ(CountSent("ContinueSockets"), 2);
}

TEST_F(FrameTest, TurnBarIsHalfFullAtOneHundredAndFullAfterTenSeconds) {
    Start();
    ludo->state().bar_value = 95;
    // One frame adds 5 to the 95, and 100 of 200 is half.
    Frame(0.25);
    EXPECT_FLOAT_EQ(objects()._bar->fillAmount, 0.5f);

    ludo->state().bar_value = 0;  // a turn starts
    // 40 frames are 10 s, and at 20 a second that reaches 200.
    Frames(40);
    EXPECT_FLOAT_EQ(objects()._bar->fillAmount, 1);
}

TEST_F(FrameTest, WaitingImageStandsStillWhileHidden) {
    Start();
    Frames(2);
    // Clearing the flag is enough to stop the turning; the test leaves the image object as it is.
    ludo->state().loadingChe = false;
    const float angle = objects().loadingImg2->rotation();
    Frames(4);
    EXPECT_FLOAT_EQ(objects().loadingImg2->rotation(), angle);
}

TEST_F(FrameTest, HeartbeatSendsTheSecondsComponentOfTheSilence) {
    // The heartbeat at 70 s reports how long ago the server last answered, minutes dropped.
    const struct {
        // Seconds between the server's last answer and the heartbeat at 70 s.
        double silence;
        const char* seconds;
    } cases[] = {{0, "0"}, {0.25, "0"}, {2, "2"}, {8.75, "8"}, {9, "9"}, {59.75, "59"}, {60, "0"}, {65, "5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.silence);
        Start();
        wire->Up();
        // A silence of 8.75 s puts the answer at 61.25 s, which is frame 245. A silence of 0 puts
        // it in frame 280, the last one.
        const int answerFrame = static_cast<int>((70 - c.silence) / kFrame);
        for (int frame = 1; frame <= 280; ++frame) {
            // The frame handles incoming events before its update, so an answer in the heartbeat's
            // own frame counts as no silence at all.
            if (frame == answerFrame) wire->Event("ContinueSockets", "{}");
            Frame();
        }
        // 280 frames are 70 s, with one heartbeat every 2 s.
        EXPECT_EQ(CountSent("ContinueSockets"), 35);
        EXPECT_EQ(LastSent("ContinueSockets")->String("seconds"), c.seconds);
    }
}

TEST_F(FrameTest, InStepHeartbeatsCarryZeroToTwoSeconds) {
    Start();
    wire->Up();
    for (int frame = 1; frame <= 80; ++frame) {
        // Answers come in frames 1, 9, 17 and so on, seven frames or 1.75 s before the heartbeat
        // that closes each group of eight.
        if (frame % 8 == 1) wire->Event("ContinueSockets", "{}");  // the server answers promptly
        Frame();
        if (frame % 8 == 0) {
            const std::string seconds = LastSent("ContinueSockets")->String("seconds");
            EXPECT_TRUE(seconds == "0" || seconds == "1" || seconds == "2") << seconds;
        }
    }
    EXPECT_EQ(CountSent("ContinueSockets"), 10);
}

TEST_F(FrameTest, AvatarHandOverFollowsTheCropScreensReport) {
    const Picture picture = SolidPicture(4, 4, 200, 10, 10);
    const struct {
        const char* click;
        bool closesScreens;
        bool showsAvatar;
        const char* after;
    } cases[] = {
        {"crop", true, true, "non"},
        {"cancel", true, false, "non"},
        {"non", false, false, "non"},
        {"something else", false, false, "something else"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.click);
        // The picture is removed before Start and stored again after it, so a new avatar can come
        // from the reported click alone and not from start-up.
        prefs.DeleteKey("AvatarTex");
        Start();
        prefs.SetString("AvatarTex", Base64Encode(fake.images.EncodePng(picture)));
        objects().cameraScreenPanel->SetActive(true);
        objects().editPhotoPanel->SetActive(true);
        prefs.SetString("AvatarClick", c.click);
        Frame();

        LudoScene& s = objects();
        EXPECT_EQ(s.cameraScreenPanel->activeSelf(), !c.closesScreens);
        EXPECT_EQ(s.editPhotoPanel->activeSelf(), !c.closesScreens);
        // A report the update does not know stays in place; "crop" and "cancel" are used up and
        // become "non".
        EXPECT_EQ(prefs.GetString("AvatarClick"), c.after);
        for (const Ref<Image>* target : {&s.profileAvatarSelectBtn, &s.profileAvatarImg, &s.mainAvatarBtn}) {
            // A sprite other than the default one means that the stored picture was put there. All
            // three places have to change together.
            EXPECT_EQ((*target)->sprite != layout::DefaultAvatar(), c.showsAvatar) << target->object->name();
            if (c.showsAvatar) {
                EXPECT_EQ((*target)->sprite->pivot, (Vec2{0, 0}));
            }
        }
    }
}

}  // namespace
}  // namespace vd::test
