// The avatar: camera and gallery pictures, the crop screen storing a new avatar and the frame
// loop taking it over, the live preview, and stored texts that are not pictures.

#include <string>

#include "engine/base64.h"
#include "scene/layout_kit.h"
#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

// Plays the player and the devices in turn: Run() starts a named operation, Resolve() on a fake
// gives the device's answer, and Frame() lets the loop act on the result. Two preferences link the
// steps: AvatarTex holds the picture as text, and AvatarClick holds "crop" or "cancel" until a
// frame sets it to "non".
class AvatarTest : public LudoFixture {
protected:
    void SetUp() override {
        Start();
        wire->Up();
        Frame();
    }
    // ASSERT_TRUE returns from this helper only, so after a failed operation the test body still
    // carries on.
    void Run(std::string_view op) { ASSERT_TRUE(ludo->operations().Run(op)); }
    // The same text form a crop leaves in AvatarTex, made with the fake codec's own format, so it
    // can be read back only by that codec.
    static std::string Stored(const Picture& p) { return Base64Encode(FakeImageCodec().EncodePng(p)); }
    // A screen whose pixels tell where they came from: red grows to the right, green downwards.
    static Picture Gradient(int w, int h) {
        Picture p;
        p.width = w;
        p.height = h;
        // Pixel (4, 2) is 4, 2, 7 with alpha 200, while (3, 2) has alpha 0, as has each third
        // column. A copy that loses alpha, or the colour beneath transparent pixels, therefore
        // compares unequal. Coordinates repeat beyond 256, so pictures should stay smaller than
        // that.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p.rgba.insert(p.rgba.end(), {std::uint8_t(x), std::uint8_t(y), 7, std::uint8_t(x % 3 == 0 ? 0 : 200)});
        return p;
    }
};

TEST_F(AvatarTest, APickedOrPhotographedPictureGoesOnBothViewsCappedAt512) {
    // Below the cap of 512 on both sides, so the width must stay 300, and the 2:1 shape is what
    // the check of the view's proportions relies on.
    fake.images.files["/pics/cat.png"] = SolidPicture(300, 150, 10, 20, 30);
    Run("PickImage");
    EXPECT_TRUE(objects().cameraScreenPanel->activeSelf());
    ASSERT_EQ(fake.gallery.requests.size(), 1u);
    EXPECT_EQ(fake.gallery.requests[0].title, "Select a PNG image");
    EXPECT_EQ(fake.gallery.requests[0].mimeType, "image/png");
    ASSERT_TRUE(fake.gallery.Resolve("/pics/cat.png"));
    ASSERT_EQ(fake.images.loads.size(), 1u);
    EXPECT_EQ(fake.images.loads[0], (std::pair<std::string, int>{"/pics/cat.png", 512}));
    ASSERT_TRUE(objects().editRawImage->sprite);
    EXPECT_EQ(objects().editRawImage->sprite->picture->width, 300);
    // Both views must share one sprite, not hold two loaded copies.
    EXPECT_EQ(objects().display->sprite, objects().editRawImage->sprite);
    EXPECT_FLOAT_EQ(objects().editRawImage.object->size().y * 2, objects().editRawImage.object->size().x)
        << "the view keeps the picture's proportions";

    fake.images.files["/dcim/photo.jpg"] = SolidPicture(40, 40, 1, 2, 3);
    Run("profileCameraOpen");
    // The camera is given the cap with the request itself, whereas the gallery's picture is capped
    // when it is loaded.
    EXPECT_EQ(fake.camera.requests, (std::vector<int>{512}));
    ASSERT_TRUE(fake.camera.Resolve("/dcim/photo.jpg"));
    EXPECT_EQ(objects().display->sprite->picture->width, 40);
}

TEST_F(AvatarTest, AnUnloadablePictureIsLoggedAndABackOutChangesNothing) {
    // Kept to compare by reference at the end: neither backing out nor a failed load may replace
    // the sprite.
    const SpriteRef shown = objects().editRawImage->sprite;
    Run("PickImage");
    ASSERT_TRUE(fake.gallery.Resolve(""));  // backed out
    EXPECT_TRUE(fake.images.loads.empty());
    Run("PickImage");
    // No picture was registered under this path, so the load itself fails, unlike the empty path
    // above, which must not reach the loader.
    ASSERT_TRUE(fake.gallery.Resolve("/pics/missing.png"));
    EXPECT_EQ(CountLog("Couldn't load texture from /pics/missing.png"), 1);
    EXPECT_EQ(objects().editRawImage->sprite, shown);
    EXPECT_EQ(objects().display->sprite, shown);
}

// The crop cuts from the chosen picture, never from a capture of the screen; with no picture
// chosen it opens nothing and says so.
TEST_F(AvatarTest, CropStoresThePngAsBase64AndTheNextFrameShowsItEverywhere) {
    // A decoy of the same 54 x 96 size as the picture chosen later, so a crop taken from the
    // screen would differ in its pixels though not in its dimensions.
    fake.screenCapture.screen = std::make_shared<Picture>(SolidPicture(54, 96, 1, 1, 1));
    // Both panels are opened so that the hand-over at the end has something to close.
    objects().cameraScreenPanel->SetActive(true);
    objects().editPhotoPanel->SetActive(true);
    Run("Crop");
    Frame();
    EXPECT_TRUE(fake.cropper.requests.empty()) << "no picture chosen: nothing to crop";
    EXPECT_EQ(objects().lobbyInfoTxt->text, "Choose a picture first");

    const Picture picked = Gradient(54, 96);
    fake.images.files["/pics/me.png"] = picked;
    Run("PickImage");
    ASSERT_TRUE(fake.gallery.Resolve("/pics/me.png"));
    objects().ovalSelectionInput->Set(true);
    objects().minAspectRatioInput->text = "0.5";
    objects().maxAspectRatioInput->text = "two";

    Run("Crop");
    ASSERT_EQ(fake.cropper.requests.size(), 1u);
    const auto& request = fake.cropper.requests[0];
    EXPECT_TRUE(request.settings.ovalSelection);
    EXPECT_FALSE(request.settings.autoZoom);
    EXPECT_FLOAT_EQ(request.settings.minAspectRatio, 0.5f);
    EXPECT_FLOAT_EQ(request.settings.maxAspectRatio, 0) << "a text that is not a number counts as 0";
    EXPECT_EQ(request.image->rgba, picked.rgba) << "the picture itself";
    EXPECT_EQ(fake.screenCapture.captures, 0) << "the screen is never read";
    Run("Crop");
    EXPECT_EQ(fake.cropper.requests.size(), 1u) << "nothing while the cropper is open";

    // The player cuts a 20 x 10 region out of the picture.
    Picture cut = Gradient(20, 10);
    ASSERT_TRUE(fake.cropper.Resolve(std::make_shared<Picture>(cut)));
    // Checked before the next frame, because resolving the cropper only stores the result and
    // leaves this mark; the frame then consumes it.
    EXPECT_EQ(prefs.GetString("AvatarClick"), "crop");
    EXPECT_GE(prefs.saves, 2);
    EXPECT_EQ(objects().croppedImageSize->text, "Image size: 20, 10");
    EXPECT_TRUE(objects().croppedImageSize.activeSelf());
    // The holder takes the cut's 2:1 shape: 20 x 10 shown 400 wide is 200 high.
    EXPECT_EQ(objects().croppedImageHolder.object->size(), (Vec2{400, 200}));
    const auto bytes = Base64Decode(prefs.GetString("AvatarTex"));
    ASSERT_TRUE(bytes);
    // SIZE_MAX lifts the pixel limit, so this decode tests the stored bytes alone.
    const auto decoded = fake.images.Decode(*bytes, SIZE_MAX);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 20);
    EXPECT_EQ(decoded->rgba, cut.rgba) << "every pixel comes back";

    Frame();  // the hand-over
    EXPECT_EQ(prefs.GetString("AvatarClick"), "non");
    EXPECT_FALSE(objects().cameraScreenPanel->activeSelf());
    EXPECT_FALSE(objects().editPhotoPanel->activeSelf());
    for (const Ref<Image>* place : {&objects().profileAvatarSelectBtn, &objects().profileAvatarImg,
                                    &objects().mainAvatarBtn}) {
        ASSERT_TRUE((*place)->sprite);
        // Pixels are compared, not sprites, because the picture has been through the codec and
        // Base64 on its way here.
        EXPECT_EQ((*place)->sprite->picture->rgba, cut.rgba);
        EXPECT_EQ((*place)->sprite->pivot, (Vec2{0, 0}));
    }
}

TEST_F(AvatarTest, CancellingTheCropKeepsThePreviousAvatar) {
    const std::string old = Stored(SolidPicture(4, 4, 9, 9, 9));
    prefs.SetString("AvatarTex", old);
    fake.images.files["/pics/me.png"] = SolidPicture(54, 96, 1, 1, 1);
    Run("PickImage");
    ASSERT_TRUE(fake.gallery.Resolve("/pics/me.png"));
    objects().cameraScreenPanel->SetActive(true);
    objects().editPhotoPanel->SetActive(true);
    // Shown beforehand, so the checks below prove that cancelling hides them.
    objects().croppedImageHolder.SetActive(true);
    objects().croppedImageSize.SetActive(true);
    Run("Crop");
    // A null picture is how the cropper reports that the player cancelled.
    ASSERT_TRUE(fake.cropper.Resolve(nullptr));
    EXPECT_EQ(prefs.GetString("AvatarClick"), "cancel");
    EXPECT_FALSE(objects().croppedImageHolder.activeSelf());
    EXPECT_FALSE(objects().croppedImageSize.activeSelf());
    // Taken after the cancellation but before the frame, so the last check shows that the frame's
    // handling of "cancel" leaves the sprite alone.
    const SpriteRef before = objects().mainAvatarBtn->sprite;
    Frame();
    EXPECT_EQ(prefs.GetString("AvatarClick"), "non");
    EXPECT_FALSE(objects().cameraScreenPanel->activeSelf());
    EXPECT_FALSE(objects().editPhotoPanel->activeSelf());
    EXPECT_EQ(prefs.GetString("AvatarTex"), old);
    EXPECT_EQ(objects().mainAvatarBtn->sprite, before);
}

TEST_F(AvatarTest, StoredTextsThatAreNoPictureKeepTheScenePictures) {
    // Bytes of our test format claiming a huge picture, and a truncated one.
    std::vector<std::uint8_t> huge = {'V', 'D', 'I', 'M', 'G', 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF};
    std::vector<std::uint8_t> truncated = FakeImageCodec().EncodePng(SolidPicture(8, 8, 1, 2, 3));
    // Half of a valid encoding: it starts like a picture but runs out of data.
    truncated.resize(truncated.size() / 2);
    // The texts fail at different depths, from one that is not Base64, through Base64 of something
    // else, to data that begins as a picture.
    const std::string cases[] = {
        "", "not base64!", Base64Encode(std::string_view("plain text, no picture")), Base64Encode(huge),
        Base64Encode(truncated),
    };
    for (const std::string& text : cases) {
        // Names the text in a failure message, since the cases share the same checks.
        SCOPED_TRACE(text);
        prefs.SetString("AvatarTex", text);
        for (const char* op : {"ClickProfileBtn", "profileAvatarSelect"}) Run(op);
        // Set by hand to stand for a finished crop, so the frame tries to take over the bad text
        // without a cropper being involved.
        prefs.SetString("AvatarClick", "crop");
        Frame();
        for (const Ref<Image>* place : {&objects().profileAvatarSelectBtn, &objects().profileAvatarImg,
                                        &objects().mainAvatarBtn})
            EXPECT_EQ((*place)->sprite, layout::DefaultAvatar());
        // The mark is cleared even though the text was refused, so the following frame has no crop
        // left to take over.
        EXPECT_EQ(prefs.GetString("AvatarClick"), "non");
    }
    // A start-up with one of them stored keeps the menu's picture too.
    Start();
    EXPECT_EQ(objects().mainAvatarBtn->sprite, layout::DefaultAvatar());
    // Each decode must carry the avatar's pixel limit, so the size a stored text claims is bounded
    // whatever it says.
    for (std::size_t max : fake.images.decodes) EXPECT_EQ(max, Avatar::kMaxPixels);
}

TEST_F(AvatarTest, ThePreviewStartsStopsAndStepsThroughTheCameras) {
    fake.camera.cameras = 2;
    Run("StartStopCam_Clicked");
    EXPECT_EQ(objects().startStopText->text, "Stop Camera");
    Run("SwapCam_Clicked");
    Run("SwapCam_Clicked");
    // With two cameras the index goes 0, 1 and wraps to 0, and each swap during a running preview
    // starts the next camera.
    EXPECT_EQ(fake.camera.liveStarts, (std::vector<int>{0, 1, 0}));
    ASSERT_EQ(fake.camera.liveStopped.size(), 3u);
    // There is one stop flag per start, in the same order: each swap must have stopped the camera
    // it left, and only the third still runs.
    EXPECT_TRUE(*fake.camera.liveStopped[0]);
    EXPECT_TRUE(*fake.camera.liveStopped[1]);
    EXPECT_FALSE(*fake.camera.liveStopped[2]);
    Run("StartStopCam_Clicked");
    EXPECT_EQ(objects().startStopText->text, "Start Camera");
    EXPECT_TRUE(*fake.camera.liveStopped[2]);
    EXPECT_FALSE(objects().webCamDisplay->sprite);

    // Swapping while stopped only moves the index; with no camera nothing starts.
    Run("SwapCam_Clicked");
    // Still the three starts from before; the swap moved the index from 0 to 1, which the next
    // start then shows.
    EXPECT_EQ(fake.camera.liveStarts.size(), 3u);
    Run("StartStopCam_Clicked");
    EXPECT_EQ(fake.camera.liveStarts.back(), 1);
    Run("StartStopCam_Clicked");
    // The cameras vanish while the preview is stopped, so both swapping and starting must cope
    // with a count of zero.
    fake.camera.cameras = 0;
    Run("SwapCam_Clicked");
    Run("StartStopCam_Clicked");
    EXPECT_EQ(objects().startStopText->text, "Start Camera") << "no camera started";
}

}  // namespace
}  // namespace vd::test
