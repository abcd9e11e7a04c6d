// The desktop's gallery and crop screens over the Ludo scene in a real window: drawn in the
// game's look, and Escape, the phone's back button, acting as their Cancel while the panel
// under them stays open.

#include <optional>
#include <string>

#include "platform/desktop/crop_screen.h"
#include "platform/desktop/gallery_picker.h"
#include "scene/layout_kit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_fixture.h"
#include "tests/unit/scene/ludo_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

#define EXPECT_PALETTE(pixel, colour) \
    EXPECT_COLOR(pixel, int((colour).r * 255 + 0.5f), int((colour).g * 255 + 0.5f), int((colour).b * 255 + 0.5f))

class DeviceScreensOnScreen : public InWindow<vd::test::LudoFixture> {
protected:
    void Arrange() override {
        Start();
        wire->Up();
        Frame();
        objects().loginScreen->SetActive(false);
        objects().loadingImg->SetActive(false);
    }

    Vec2 WorldOf(std::string_view name) { return ludo->root().FindDescendant(name)->position(); }
    // Escape pressed in the window, handed to the scene's back button as the frame loop does.
    void PressEscape() {
        SDL_Event escape{};
        escape.type = SDL_KEYDOWN;
        escape.key.keysym.sym = SDLK_ESCAPE;
        Push(escape);
        ASSERT_TRUE(window->PollEvents(ludo->root(), ludo->events()).back);
        ludo->backButton().Press(ludo->root(), ludo->operations());
        queue.RunPending();
        GameObject::FlushDestroyed();
    }

    FrameQueue queue;
};

TEST_F(DeviceScreensOnScreen, TheGalleryIsDrawnInTheGamesLookAndEscapeCancelsItAlone) {
    namespace palette = layout::palette;
    test::TempDir pictures;
    for (const char* name : {"a.png", "b.png"}) pictures.Write(name, "x");
    DesktopGalleryPicker picker(queue, "", "");
    picker.SetPictureFolders({pictures.path()});
    picker.SetSceneRoot([this] { return &ludo->root(); });

    // As the avatar panel's gallery button does: the camera screen, and the gallery over it.
    objects().cameraScreenPanel->SetActive(true);
    std::optional<std::string> answer;
    picker.PickImage("Select a PNG image", "image/png", [&](std::string path) { answer = std::move(path); });
    const auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    const Vec2 cancel = WorldOf("galleryCancel");
    EXPECT_PALETTE(At(*shot, {0, -200}), palette::kMenu);                       // the screen
    EXPECT_PALETTE(At(*shot, WorldOf("galleryFile[0]") + Vec2{-230, 0}), palette::kRow);
    EXPECT_PALETTE(At(*shot, WorldOf("galleryFile[1]") + Vec2{-230, 0}), palette::kRowAlt);
    EXPECT_PALETTE(At(*shot, cancel + Vec2{-140, 0}), palette::kQuiet);        // Cancel
    EXPECT_PALETTE(At(*shot, cancel + Vec2{-149, 29}), palette::kMenu);        // its rounded corner

    PressEscape();
    EXPECT_EQ(ludo->root().FindDescendant("galleryPicker"), nullptr);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, "") << "answered as Cancel";
    EXPECT_TRUE(objects().cameraScreenPanel->activeSelf()) << "the screen under it stays";

    PressEscape();  // nothing laid over it now: the camera screen's own back
    EXPECT_FALSE(objects().cameraScreenPanel->activeSelf());
}

TEST_F(DeviceScreensOnScreen, EscapeOnTheCropScreenCancelsTheCrop) {
    DesktopImageCropper cropper(queue);
    cropper.SetSceneRoot([this] { return &ludo->root(); });
    objects().cameraScreenPanel->SetActive(true);
    objects().editPhotoPanel->SetActive(true);
    bool answered = false;
    std::shared_ptr<const Picture> cut = std::make_shared<Picture>();
    cropper.Open(std::make_shared<Picture>(vd::test::SolidPicture(64, 64, 40, 160, 220)), {}, [&](auto picture) {
        answered = true;
        cut = picture;
    });
    ASSERT_TRUE(cropper.IsOpen());

    PressEscape();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(cut) << "a cancelled crop answers no picture";
    EXPECT_FALSE(cropper.IsOpen());
    EXPECT_EQ(ludo->root().FindDescendant("cropScreen"), nullptr);
    EXPECT_TRUE(objects().editPhotoPanel->activeSelf()) << "the edit-photo screen under it stays";
}

}  // namespace
}  // namespace vd::sdl
