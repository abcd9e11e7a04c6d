// The desktop stand-ins: device identity, share sheet, cropper, camera, gallery and the frame
// queue they answer through.

#include "platform/desktop/desktop_services.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <set>

#include "platform/desktop/gallery_picker.h"
#include "platform/test/fake_image_codec.h"
#include "platform/test/recording_devices.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

using test::ReadFile;
using test::TempDir;

// These tests pin the contract of the desktop device services. An identity is a UUID stored in a
// `device-id` file, so each fresh object over the same directory must read the same value back.
// The share sheet, cropper, camera and gallery picker take a callback and never run it inside the
// call; they post the answer to a FrameQueue, and it arrives when RunPending is next pumped. The
// tests therefore check that nothing was answered before pumping and that the answer is there
// afterwards. The gallery picker can also wait on an external dialog process, so its tests pump
// repeatedly through Pick.
TEST(DesktopDeviceIdentity, OneRandomUuidPerDataDirectoryKeptAcrossRuns) {
    TempDir a, b;
    const std::string first = DesktopDeviceIdentity(a.path()).UniqueIdentifier();
    EXPECT_TRUE(DesktopDeviceIdentity::IsUuid(first)) << first;
    // In the 8-4-4-4-12 layout the third group starts at index 14 (8 + 1 + 4 + 1) and the fourth
    // at 19, which is where version and variant are written.
    EXPECT_EQ(first[14], '4');                                     // version 4
    EXPECT_NE(std::string("89ab").find(first[19]), std::string::npos);  // RFC 4122 variant
    EXPECT_EQ(DesktopDeviceIdentity(a.path()).UniqueIdentifier(), first);
    EXPECT_NE(DesktopDeviceIdentity(b.path()).UniqueIdentifier(), first);

    struct stat st {};
    ASSERT_EQ(stat((a / "device-id").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds; what remains must be read and
    // write for the owner and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DesktopDeviceIdentity, UnreadableFileIsReplaced) {
    // The entry ending in \xff has the full 36 characters with the dashes in place, so only a
    // check of the characters themselves can reject it. It also puts a byte above 127 through that
    // check.
    const char* stored[] = {
        "",
        "not a uuid\n",
        "3f2b8c1e-9d4a-4b6e-8f00-12345678",              // cut short
        "3f2b8c1e-9d4a-4b6e-8f00-1234567890abXX",        // too long
        "3f2b8c1e+9d4a-4b6e-8f00-1234567890ab",          // wrong separator
        "3f2b8c1e-9d4a-4b6e-8f00-1234567890a\xff",
        "\0\0\0\0",
    };
    for (const char* text : stored) {
        TempDir dir;
        dir.Write("device-id", text);
        const std::string id = DesktopDeviceIdentity(dir.path()).UniqueIdentifier();
        EXPECT_TRUE(DesktopDeviceIdentity::IsUuid(id)) << text;
        EXPECT_EQ(ReadFile(dir / "device-id"), id + "\n");
        // A second object reads the file again, so this fails if the replacement was handed out
        // but not stored in a form the reader accepts.
        EXPECT_EQ(DesktopDeviceIdentity(dir.path()).UniqueIdentifier(), id);
    }
    TempDir dir;  // a file written by hand, with a line break, is read back as it is
    dir.Write("device-id", "3f2b8c1e-9d4a-4b6e-8f00-1234567890ab\r\n");
    EXPECT_EQ(DesktopDeviceIdentity(dir.path()).UniqueIdentifier(), "3f2b8c1e-9d4a-4b6e-8f00-1234567890ab");
}

TEST(DesktopDeviceIdentity, MissingDataDirectoryIsCreated) {
    TempDir dir;
    // Both levels, a and a/b, are absent, so creating just the last one would not be enough.
    const auto nested = dir / "a/b";
    const std::string id = DesktopDeviceIdentity(nested).UniqueIdentifier();
    EXPECT_EQ(ReadFile(nested / "device-id"), id + "\n");
}

TEST(FrameQueue, RunsInOrderAndLeavesWorkPostedMeanwhileForTheNextFrame) {
    FrameQueue queue;
    std::vector<int> ran;
    // The first callback posts 3 and pumps again while 2 is still waiting. Had the nested
    // RunPending done any work, 2 or 3 would have run inside callback 1. Had the outer pump taken
    // new posts as well, the first pass would have given 1, 2, 3. A callback that keeps posting
    // itself therefore cannot hold up a frame.
    queue.Post([&] {
        ran.push_back(1);
        queue.Post([&] { ran.push_back(3); });
        queue.RunPending();  // pumping from inside does nothing
    });
    queue.Post([&] { ran.push_back(2); });
    queue.RunPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_FALSE(queue.empty());
    queue.RunPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue.empty());
}

TEST(DesktopShareSheet, InstalledAppsComeFromTheList) {
    test::RecordingClipboard clipboard;
    FrameQueue queue;
    DesktopShareSheet sheet(clipboard, queue, " com.whatsapp ,,org.example.chat,");
    // Entries are compared whole once the blanks around them are trimmed: neither the shortened
    // com.whatsap nor the prefix com matches. The doubled and trailing commas leave empty entries,
    // which must not make an empty package name count as installed.
    const struct { const char* package; bool installed; } cases[] = {
        {"com.whatsapp", true}, {"org.example.chat", true}, {"com.whatsap", false}, {"", false}, {"com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(sheet.IsAppInstalled(c.package), c.installed) << c.package;
    EXPECT_FALSE(DesktopShareSheet(clipboard, queue, "").IsAppInstalled("com.whatsapp"));
}

TEST(DesktopShareSheet, TextGoesToTheClipboardAndTheOutcomeArrivesOnTheNextFrame) {
    test::RecordingClipboard clipboard;
    FrameQueue queue;
    DesktopShareSheet sheet(clipboard, queue, "");
    int answers = 0;
    sheet.Share({"Play With Friend Room ID 4711", "", "com.whatsapp"}, [&](ShareResult r, std::string app) {
        ++answers;
        EXPECT_EQ(r, ShareResult::Unknown);
        EXPECT_EQ(app, "");
    });
    // The copy happens inside Share, while the callback waits for the queue, so the text can be
    // pasted before the outcome is known.
    EXPECT_EQ(clipboard.copies, std::vector<std::string>{"Play With Friend Room ID 4711"});
    EXPECT_EQ(answers, 0);
    queue.RunPending();
    EXPECT_EQ(answers, 1);
}

TEST(DesktopImageCropper, CropsTheCentreAtTheAllowedAspect) {
    // Pixel value = its index, so the crop's first pixel tells where it came from.
    auto picture = [](int w, int h) {
        Picture p;
        p.width = w;
        p.height = h;
        // Only the red byte carries the index. The largest picture here is 8 x 8, so the index
        // stops at 63 and fits in a byte.
        for (int i = 0; i < w * h; ++i) p.rgba.insert(p.rgba.end(), {std::uint8_t(i), 0, 0, 255});
        return p;
    };
    // With no limits the crop is the largest centred square: 6 x 4 gives 4 x 4 starting at column
    // (6 - 4) / 2 = 1. For 8 x 8 with a minimum of 2, the height drops to 4 and the crop starts at
    // row 2, pixel 2 * 8 = 16. With a minimum of 3, 8 / 3 = 2.67 becomes 3 rows, and the start (8
    // - 3) / 2 is cut down to row 2, again pixel 16.
    const struct { int w, h; float minA, maxA; int outW, outH, firstPixel; } cases[] = {
        {6, 4, 0, 0, 4, 4, 1},    // wide: the middle four columns
        {4, 6, 0, 0, 4, 4, 4},    // tall: rows 1 to 4
        {4, 4, 0, 0, 4, 4, 0},
        {8, 8, 2, 0, 8, 4, 16},   // at least twice as wide as high
        {8, 8, 0, 0.5f, 4, 8, 2}, // at most half as wide as high
        {8, 8, 3, 2, 8, 3, 16},   // a maximum under the minimum is no maximum
        {1, 9, 0, 0, 1, 1, 4},
    };
    for (const auto& c : cases) {
        auto out = DesktopImageCropper::CropCentre(picture(c.w, c.h), {false, false, c.minA, c.maxA});
        ASSERT_TRUE(out) << c.w << "x" << c.h;
        EXPECT_EQ(out->width, c.outW) << c.w << "x" << c.h << " " << c.minA << " " << c.maxA;
        EXPECT_EQ(out->height, c.outH) << c.w << "x" << c.h << " " << c.minA << " " << c.maxA;
        EXPECT_EQ(out->rgba[0], c.firstPixel) << c.w << "x" << c.h << " " << c.minA << " " << c.maxA;
        EXPECT_EQ(out->rgba.size(), std::size_t(c.outW * c.outH * 4));
    }
    Picture broken = picture(4, 4);
    // A 4 x 4 picture needs 64 bytes. With 10 the buffer does not match its stated size, and the
    // answer is null instead of a crop read past the end.
    broken.rgba.resize(10);
    EXPECT_EQ(DesktopImageCropper::CropCentre(broken, {}), nullptr);
}

TEST(DesktopImageCropper, OpenUntilTheCropArrivesOnTheNextFrame) {
    FrameQueue queue;
    DesktopImageCropper cropper(queue);
    std::shared_ptr<const Picture> got;
    int answers = 0;
    // No scene root is set here, so the centre crop is made without anyone pressing a button: 10 x
    // 6 gives a 6 x 6 square.
    cropper.Open(std::make_shared<Picture>(test::SolidPicture(10, 6, 9, 8, 7)), {}, [&](auto p) {
        got = p;
        ++answers;
    });
    EXPECT_TRUE(cropper.IsOpen());
    EXPECT_EQ(answers, 0);
    queue.RunPending();
    EXPECT_FALSE(cropper.IsOpen());
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->width, 6);
    cropper.Open(nullptr, {}, [&](auto p) { got = p; });  // nothing to crop: a cancel
    queue.RunPending();
    // The earlier crop left a picture in got, so null here shows that the callback ran and passed
    // null.
    EXPECT_EQ(got, nullptr);
}

TEST(DesktopCamera, NoCameraAnswersEmptyOnTheNextFrame) {
    FrameQueue queue;
    DesktopCamera camera(queue);
    EXPECT_EQ(camera.cameraCount(), 0);
    // A start value other than the empty answer tells "not called yet" apart from "called with
    // nothing".
    std::string path = "unset";
    camera.TakePicture(512, [&](std::string p) { path = std::move(p); });
    EXPECT_EQ(path, "unset");
    queue.RunPending();
    EXPECT_EQ(path, "");
}

// Runs the frame queue until the pick answers.
std::optional<std::string> Pick(DesktopGalleryPicker& picker, FrameQueue& queue, const char* title = "Select a PNG image") {
    // The optional separates no answer yet from an empty path, which is how a cancelled pick is
    // reported.
    std::optional<std::string> answer;
    picker.PickImage(title, "image/png", [&](std::string p) { answer = std::move(p); });
    EXPECT_FALSE(answer) << "answered inside the call";
    // One pump is not enough in general: a dialog process answers in its own time, and its answer
    // reaches the callback only when the queue is pumped after that.
    test::WaitUntil([&] {
        queue.RunPending();
        return answer.has_value();
    });
    return answer;
}

TEST(DesktopGalleryPicker, FixedFileOrNothing) {
    FrameQueue queue;
    DesktopGalleryPicker fixed(queue, "/data/avatar.png", "");
    EXPECT_EQ(Pick(fixed, queue), "/data/avatar.png");
    DesktopGalleryPicker none(queue, "", "");
    EXPECT_EQ(Pick(none, queue), "");
}

TEST(DesktopGalleryPicker, DialogAnswerIsReadWithoutBlocking) {
    TempDir dir;
    const auto args = dir / "args";
    // A dialog that records its arguments and answers a path, or cancels when told to.
    const auto dialog = dir.Write("zenity",
                                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + args.string() +
                                      "\"\n[ -e \"" + (dir / "cancel").string() +
                                      "\" ] && exit 1\nprintf '/home/p/My Pictures/a.png\\n'\n",
                                  true);
    FrameQueue queue;
    DesktopGalleryPicker picker(queue, "", dialog.string());
    // The fake dialog writes one argument per line, so finding the title whole on its own line
    // shows that nothing split it at its spaces or at the semicolon. The path comes back with its
    // space kept and the line break after it removed.
    EXPECT_EQ(Pick(picker, queue, "Select a PNG image; rm -rf ~"), "/home/p/My Pictures/a.png");
    EXPECT_EQ(ReadFile(args),
              "--file-selection\n--title=Select a PNG image; rm -rf ~\n--file-filter=image/png | *.png *.PNG\n");
    // The script looks for this file on each run and exits with 1 before printing a path, so the
    // same picker now sees a cancel.
    dir.Write("cancel", "");
    EXPECT_EQ(Pick(picker, queue), "");
}

TEST(DesktopGalleryPicker, SecondPickWhileOpenAnswersEmptyAndClosingEndsTheDialog) {
    TempDir dir;
    // Never answers by itself: if closing the picker did not end it, the test would hang.
    const auto dialog = dir.Write("zenity", "#!/bin/sh\nexec sleep 600\n", true);
    FrameQueue queue;
    // The queue and this variable stand outside the block because the first callback, which holds
    // a reference to the variable, runs only after the picker is gone.
    std::optional<std::string> first;
    {
        DesktopGalleryPicker picker(queue, "", dialog.string());
        picker.PickImage("t", "image/png", [&](std::string p) { first = p; });
        // The refused pick gets its own empty answer and must leave the open one alone, so first
        // is still unset after the pumping done in Pick.
        EXPECT_EQ(Pick(picker, queue), "");
        EXPECT_FALSE(first);
    }  // the picker ends the dialog and waits for its reader
    queue.RunPending();  // the killed dialog's answer: empty
    EXPECT_EQ(first, "");
}

}  // namespace
}  // namespace vd
