// The phone's back button in the Ludo scene: it closes the panel on top with that panel's own
// back operation, one layer per press, takes no action at the home screen, and opens the
// leave-the-table question at the board.

#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/crop_screen.h"
#include "platform/desktop/frame_queue.h"
#include "platform/desktop/gallery_picker.h"
#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

class BackButtonTest : public LudoFixture {
protected:
    void SetUp() override {
        Start();
        wire->Up();
        Frame();
    }
    BackButton::Result Back() { return ludo->backButton().Press(ludo->root(), ludo->operations()); }
    const GameObject* Top() { return ludo->backButton().Topmost(ludo->root()); }
};

TEST_F(BackButtonTest, EachPressClosesThePanelOnTop) {
    ASSERT_TRUE(objects().loginScreen->activeSelf());
    EXPECT_EQ(Top(), objects().loginScreen);
    Back();
    EXPECT_TRUE(objects().loginScreen->activeSelf()) << "the sign-in screen is not left by the back button";

    objects().loginScreen->SetActive(false);  // signed in: the home screen
    ASSERT_TRUE(ludo->operations().Run("ClickWalletBtn"));
    ASSERT_TRUE(ludo->operations().Run("ClickWithdrawBtn"));
    ASSERT_TRUE(ludo->operations().Run("ClickSettings"));
    const struct {
        GameObject* closes;
    } presses[] = {{objects().settingPanel}, {objects().withdrawPanel}, {objects().walletPanel}};
    for (const auto& p : presses) {
        ASSERT_TRUE(p.closes->activeInHierarchy()) << p.closes->name();
        EXPECT_EQ(Top(), p.closes);
        EXPECT_EQ(Back(), BackButton::Result::Ran);
        EXPECT_FALSE(p.closes->activeInHierarchy()) << p.closes->name();
    }
    EXPECT_EQ(Top(), objects().MenuScreenObj);
    EXPECT_EQ(Back(), BackButton::Result::Nothing);
    EXPECT_TRUE(objects().MenuScreenObj->activeSelf());
    EXPECT_TRUE(objects().GameModeObj->activeSelf());
}

TEST_F(BackButtonTest, AtTheBoardItAsksBeforeLeavingAndThenClosesTheQuestion) {
    objects().loginScreen->SetActive(false);
    objects().MenuScreenObj->SetActive(false);  // a match is on screen
    objects().searchPanel->SetActive(false);
    EXPECT_EQ(Back(), BackButton::Result::Ran);
    EXPECT_TRUE(objects().backPanel->activeInHierarchy());
    EXPECT_EQ(Back(), BackButton::Result::Ran);
    EXPECT_FALSE(objects().backPanel->activeSelf());
    EXPECT_EQ(CountSent("LeaveRoom") + CountSent("LeftRoom"), 0) << "the back button never leaves the table by itself";
}

// The avatar's picture comes from the desktop's own screens laid over the scene: the back
// button cancels them as their Cancel does, and the avatar panel under them stays open.
TEST_F(BackButtonTest, ThePicturePickerAndTheCropScreenCloseAsTheirCancelDoes) {
    objects().loginScreen->SetActive(false);
    ASSERT_TRUE(ludo->operations().Run("ClickProfileBtn"));
    objects().profileAvatarPanel->SetActive(true);
    FrameQueue queue;
    DesktopGalleryPicker gallery(queue, "", "");
    DesktopImageCropper cropper(queue);
    gallery.SetSceneRoot([this] { return &ludo->root(); });
    cropper.SetSceneRoot([this] { return &ludo->root(); });
    int answers = 0;
    const struct {
        const char* screen;
        std::function<void()> open;
    } cases[] = {
        {"galleryPicker", [&] { gallery.PickImage("Choose a picture", "image/*", [&](std::string path) {
                                   EXPECT_EQ(path, "");
                                   ++answers;
                               }); }},
        {"cropScreen", [&] { cropper.Open(std::make_shared<Picture>(SolidPicture(64, 64, 200, 10, 10)), {},
                                          [&](std::shared_ptr<const Picture> cut) {
                                              EXPECT_EQ(cut, nullptr);
                                              ++answers;
                                          }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        c.open();
        ASSERT_TRUE(ludo->root().Find(c.screen));
        EXPECT_EQ(Back(), BackButton::Result::Ran);
        Frame();
        queue.RunPending();
        EXPECT_EQ(ludo->root().Find(c.screen), nullptr) << "the screen closed";
        EXPECT_TRUE(objects().profileAvatarPanel->activeInHierarchy()) << "the panel under it stays";
    }
    EXPECT_EQ(answers, 2) << "each answered as cancelled";
}

}  // namespace
}  // namespace vd::test
