// The desktop share panel: what each of its buttons does with the text, and the desktop share
// sheet handing its shares to the panel once one is attached.

#include "platform/desktop/share_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/desktop_services.h"
#include "platform/test/recording_devices.h"

namespace vd {
namespace {

// Opens the share panel with a text, presses its buttons by name and checks what reaches the
// clipboard, the link opener and the caller. Both devices only record, and the callback adds each
// answer as "result:app", so a test can see how often and in which order shares were answered. One
// panel serves a whole test, opened again for each share.
class SharePanelTest : public ::testing::Test {
protected:
    void Share(std::string text) {
        panel.Open({std::move(text), "", ""}, [this](ShareResult r, std::string app) {
            answers.push_back(std::string(ShareResultName(r)) + ":" + app);
        });
    }
    void Press(const char* button) {
        GameObject* o = panel.root().FindDescendant(button);
        ASSERT_TRUE(o) << button;
        ASSERT_TRUE(panel.events().Press(*o)) << button;
    }

    // The panel works on these two recorders, so they are declared before it and outlive it.
    test::RecordingClipboard clipboard;
    test::RecordingUrlOpener urls;
    SharePanel panel{clipboard, urls, [](std::string_view text) { return "chat:" + std::string(text); }};
    std::vector<std::string> answers;
};

TEST_F(SharePanelTest, EachButtonAnswersAndCloses) {
    const struct {
        const char* button;
        const char* answer;
        std::vector<std::string> copies;
        std::vector<std::string> opened;
    } cases[] = {
        {"copyBtn", "Shared:clipboard", {"Ludo App "}, {}},
        {"chatBtn", "Shared:com.whatsapp", {}, {"chat:Ludo App "}},
        {"cancelBtn", "NotShared:", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The recorders last from case to case, so they are emptied for each button to be judged
        // alone.
        clipboard.copies.clear();
        urls.opened.clear();
        answers.clear();
        Share("Ludo App ");
        ASSERT_TRUE(panel.isOpen());
        EXPECT_EQ(panel.root().FindDescendant("shareText")->Get<Text>()->text, "Ludo App ");
        EXPECT_TRUE(answers.empty()) << "nothing is answered before the player picks";
        Press(c.button);
        EXPECT_FALSE(panel.isOpen());
        EXPECT_EQ(answers, std::vector<std::string>{c.answer});
        EXPECT_EQ(clipboard.copies, c.copies);
        EXPECT_EQ(urls.opened, c.opened);
    }
}

TEST_F(SharePanelTest, CancelClosesAnOpenPanelOnceAndIgnoresAClosedOne) {
    // With no share open there is nobody to answer, so the callback must not run.
    panel.Cancel();
    EXPECT_TRUE(answers.empty());
    Share("text");
    panel.Cancel();
    panel.Cancel();
    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(answers, std::vector<std::string>{"NotShared:"});
}

TEST_F(SharePanelTest, ANewShareClosesTheOpenOneAndAnswersEachOnce) {
    Share("first");
    Share("second");
    // Opening the second share answers the first as not shared; its text never reaches the
    // clipboard.
    EXPECT_EQ(answers, std::vector<std::string>{"NotShared:"});
    Press("copyBtn");
    EXPECT_EQ(clipboard.copies, std::vector<std::string>{"second"});
    EXPECT_EQ(answers, (std::vector<std::string>{"NotShared:", "Shared:clipboard"}));
    EXPECT_FALSE(panel.events().Press(*panel.root().FindDescendant("copyBtn"))) << "closed: nothing to press";
}

TEST_F(SharePanelTest, TheDesktopSheetUsesTheAttachedPanel) {
    FrameQueue queue;
    DesktopShareSheet sheet(clipboard, queue, "");
    // The sheet is handed a pointer to the fixture's panel, which outlives the local sheet.
    sheet.AttachPanel(&panel);
    int done = 0;
    sheet.Share({"Play With Friend Room ID 12", "", ""}, [&](ShareResult, std::string) { ++done; });
    EXPECT_TRUE(panel.isOpen());
    EXPECT_TRUE(clipboard.copies.empty()) << "the panel asks first";
    Press("cancelBtn");
    EXPECT_EQ(done, 1);
    // With a panel attached the answer comes straight from the button press, and nothing is left
    // waiting in the queue.
    EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace vd
