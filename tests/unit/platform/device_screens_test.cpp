// The desktop's gallery and crop screens, laid over a scene: what they list and show, a drag on
// the crop frame and its handle, and the answers they give through the frame queue.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/event_system.h"
#include "platform/desktop/crop_screen.h"
#include "platform/desktop/gallery_picker.h"
#include "platform/test/fake_image_codec.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

using test::TempDir;

// The fixture gives each test an empty scene, an event system and a frame queue, and lets it work
// the desktop screens as a user would. Opening a picker or cropper that has a scene root builds
// its screen under that root. The tests find the screen's objects by name and press or drag them
// through the event system. The answer is then posted to the queue, so RunPending must run before
// a callback's result is checked. Once it has run, the screen is gone and another can be opened.
class DeviceScreensTest : public ::testing::Test {
protected:
    // An object by its name, or by "parent/child".
    GameObject* Find(std::string_view name) {
        // Only the first slash splits the name: the part before it is searched through the whole
        // scene, the rest inside the object found. Without a slash, substr up to npos is the full
        // name. A missing object gives null, which Press turns into false and Text into "(none)".
        const auto slash = name.find('/');
        GameObject* o = scene.FindDescendant(name.substr(0, slash));
        return o && slash != std::string_view::npos ? o->Find(name.substr(slash + 1)) : o;
    }
    bool Press(std::string_view name) {
        GameObject* o = Find(name);
        return o && events.Press(*o);
    }
    std::string Text(std::string_view name) {
        GameObject* o = Find(name);
        // The component needs its vd:: prefix because inside this class the plain name Text means
        // the method.
        return o && o->Get<vd::Text>() ? o->Get<vd::Text>()->text : "(none)";
    }

    // Pickers and croppers are locals of the test bodies, so they are destroyed before the scene
    // and queue they refer to.
    GameObject scene{"Canvas"};
    EventSystem events;
    FrameQueue queue;
};

TEST_F(DeviceScreensTest, TheGalleryListsThePicturesOfItsFoldersAndAnswersThePressedOne) {
    TempDir dir;
    // b.png is written first but expected second, so the list has to be sorted and not left in
    // directory order. The extension matches in either case, which keeps a.PNG.
    for (const char* name : {"b.png", "a.PNG", "c.jpg", "notes.txt"}) dir.Write(name, "x");
    std::filesystem::create_directory(dir / "sub");
    dir.Write("sub/d.png", "x");
    DesktopGalleryPicker picker(queue, "", "");
    // A folder that does not exist adds no entries and must not keep the other folder from being
    // listed.
    picker.SetPictureFolders({dir.path(), dir / "missing"});
    picker.SetSceneRoot([this] { return &scene; });

    std::optional<std::string> answer;
    picker.PickImage("Select a PNG image", "image/png", [&](std::string p) { answer = std::move(p); });
    ASSERT_NE(Find("galleryPicker"), nullptr);
    EXPECT_EQ(scene.children().back()->name(), "galleryPicker") << "laid over everything";
    EXPECT_EQ(Text("galleryTitle"), "Select a PNG image");
    EXPECT_EQ(Text("galleryFile[0]/Text"), "a.PNG");
    EXPECT_EQ(Text("galleryFile[1]/Text"), "b.png");
    EXPECT_EQ(Find("galleryFile[2]"), nullptr) << "other types and sub-folders are not listed";

    // A second pick while one is open answers empty at once; the first stays open.
    std::optional<std::string> second;
    picker.PickImage("t", "image/png", [&](std::string p) { second = std::move(p); });
    queue.RunPending();
    EXPECT_EQ(second, "");

    ASSERT_TRUE(Press("galleryFile[1]"));
    EXPECT_FALSE(answer) << "the answer comes through the frame queue";
    queue.RunPending();
    EXPECT_EQ(answer, (dir / "b.png").string());
    EXPECT_EQ(Find("galleryPicker"), nullptr);

    // A typed path, and a cancel.
    answer.reset();
    picker.PickImage("t", "image/png", [&](std::string p) { answer = std::move(p); });
    // Pressing open with an empty field also leaves the screen up, which the next step relies on
    // when it looks up galleryPath.
    ASSERT_TRUE(Press("galleryOpen"));  // nothing typed: nothing happens
    queue.RunPending();
    EXPECT_FALSE(answer);
    // Setting the field stands in for typing. The path is answered as typed, though the test
    // creates no such file.
    Find("galleryPath")->Get<InputField>()->text = "/home/p/My Pictures/x.png";
    ASSERT_TRUE(Press("galleryOpen"));
    queue.RunPending();
    EXPECT_EQ(answer, "/home/p/My Pictures/x.png");
    answer.reset();
    picker.PickImage("t", "image/png", [&](std::string p) { answer = std::move(p); });
    ASSERT_TRUE(Press("galleryCancel"));
    queue.RunPending();
    EXPECT_EQ(answer, "");
}

TEST_F(DeviceScreensTest, DraggingTheCropFrameMovesItAndTheHandleResizesItWithinThePicture) {
    DesktopImageCropper cropper(queue);
    cropper.SetSceneRoot([this] { return &scene; });
    // Pixel value = its column and row, so the crop's first pixel tells where it was cut.
    Picture picture;
    picture.width = 200;
    picture.height = 100;
    // Columns stay below 200 and rows below 100, so both fit in a byte without wrapping.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) picture.rgba.insert(picture.rgba.end(), {std::uint8_t(x), std::uint8_t(y), 0, 255});
    std::shared_ptr<const Picture> got;
    int answers = 0;
    cropper.Open(std::make_shared<Picture>(picture), {}, [&](auto p) { got = p, ++answers; });
    ASSERT_TRUE(cropper.IsOpen());
    // The starting frame: the centred square of 100, shrunk to 80.
    EXPECT_EQ(Text("cropSizeTxt"), "80 x 80");

    // The picture is shown 520 units wide, so one pixel is 2.6 units. Drags are given in scene
    // units and sizes read in pixels, hence the factor in each drag below.
    const float scale = 520.0f / 200;  // scene units per pixel
    GameObject& frame = *Find("cropSelection");
    // The 80 x 80 frame starts at column (200 - 80) / 2 = 60 and row (100 - 80) / 2 = 10. The drag
    // asks for about 385 pixels left and stops at column 0. The next one moves it to column 10
    // and, since y points up in the scene, down to row 15.
    ASSERT_TRUE(events.Drag(frame, {-1000, 0}));  // far left: stops at the picture's edge
    ASSERT_TRUE(events.Drag(frame, {10 * scale, -5 * scale}));  // then 10 right, 5 down
    ASSERT_TRUE(events.Drag(*Find("cropHandle"), {30 * scale, 0}));  // 30 wider
    EXPECT_EQ(Text("cropSizeTxt"), "110 x 80");
    // From row 15 only 100 - 15 = 85 rows are left, so the height stops there. The handle leaves
    // the frame's top left corner where it is, as the first pixel of the crop shows further down.
    ASSERT_TRUE(events.Drag(*Find("cropHandle"), {0, -500 * scale}));  // taller than the picture allows
    EXPECT_EQ(Text("cropSizeTxt"), "110 x 85");

    ASSERT_TRUE(Press("cropDone"));
    EXPECT_TRUE(cropper.IsOpen()) << "until the answer has run";
    queue.RunPending();
    EXPECT_FALSE(cropper.IsOpen());
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->width, 110);
    EXPECT_EQ(got->height, 85);
    EXPECT_EQ(got->rgba[0], 10);  // cut from column 10, row 15
    EXPECT_EQ(got->rgba[1], 15);
    EXPECT_EQ(Find("cropScreen"), nullptr);
}

TEST_F(DeviceScreensTest, AspectLimitsHoldWhileResizingAndAnOvalCutsTheCornersAndCancelAnswersNull) {
    DesktopImageCropper cropper(queue);
    cropper.SetSceneRoot([this] { return &scene; });
    CropSettings settings;
    settings.ovalSelection = true;
    // An equal minimum and maximum fix the aspect at 2. The largest such frame in 300 x 300 is 300
    // x 150, and the starting frame is 80 percent of it, 240 x 120.
    settings.minAspectRatio = 2;
    settings.maxAspectRatio = 2;
    std::shared_ptr<const Picture> got;
    cropper.Open(std::make_shared<Picture>(test::SolidPicture(300, 300, 9, 9, 9)), settings, [&](auto p) { got = p; });
    EXPECT_EQ(Text("cropSizeTxt"), "240 x 120");
    const float scale = 520.0f / 300;
    // 100 pixels narrower gives 140, and the height follows to 70 although the drag has no
    // vertical part.
    ASSERT_TRUE(events.Drag(*Find("cropHandle"), {-100 * scale, 0}));
    EXPECT_EQ(Text("cropSizeTxt"), "140 x 70") << "the aspect stays 2";
    ASSERT_TRUE(Press("cropDone"));
    queue.RunPending();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->rgba[3], 0) << "a corner outside the oval is transparent";
    // Row 35, column 70 is the middle of the 140 x 70 crop; times 4 plus 3 reaches that pixel's
    // alpha byte.
    EXPECT_EQ(got->rgba[(35 * 140 + 70) * 4 + 3], 255) << "the centre stays";

    bool answered = false;
    cropper.Open(std::make_shared<Picture>(test::SolidPicture(30, 30, 1, 1, 1)), {}, [&](auto p) {
        answered = true;
        got = p;
    });
    ASSERT_TRUE(Press("cropCancel"));
    queue.RunPending();
    // The flag shows that the cancel really called back; got still held the previous crop until
    // then.
    EXPECT_TRUE(answered);
    EXPECT_EQ(got, nullptr);
}

TEST_F(DeviceScreensTest, AScreenWhoseSceneWentAwayNoLongerHoldsTheCropper) {
    DesktopImageCropper cropper(queue);
    auto other = std::make_unique<GameObject>("Canvas");
    GameObject* current = other.get();
    // The lambda reads current at the time of the call, so changing the pointer later moves the
    // next screen to the new scene without setting the root again.
    cropper.SetSceneRoot([&] { return current; });
    cropper.Open(std::make_shared<Picture>(test::SolidPicture(30, 30, 1, 1, 1)), {}, nullptr);
    ASSERT_TRUE(cropper.IsOpen());
    other.reset();  // the scene changed
    // From the reset until this assignment current points at a destroyed object, so nothing may
    // ask for the scene root in between.
    current = &scene;
    GameObject::FlushDestroyed();
    EXPECT_FALSE(cropper.IsOpen());
    bool answered = false;
    cropper.Open(std::make_shared<Picture>(test::SolidPicture(30, 30, 1, 1, 1)), {}, [&](auto) { answered = true; });
    // The button is looked up in the fixture's scene, so finding it shows that the second screen
    // was built there and that the lost first one did not block it.
    ASSERT_TRUE(Press("cropDone"));
    queue.RunPending();
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace vd
