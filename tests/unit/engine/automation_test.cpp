// The automation script: finding objects, each command on a tiny scene driven by a manual
// clock, waits that time out, and lines fed in pieces as a driver feeds standard input.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/automation.h"
#include "engine/event_system.h"
#include "engine/game_object.h"
#include "engine/operations.h"
#include "engine/time.h"

namespace vd {
namespace {

// Canvas
//   loginScreen / phoneNumber (input), sendBtn (button)
//   GameModeObj / loginScreen
//   lobby / lobbyTableObj[3] / play (button), lobbyTableObj[4] / play (button)
//   roulette / 7_10 (button)
//   muteAllToggle (toggle)
//   status (text)
class ScriptTest : public ::testing::Test {
protected:
    // The pointers are taken while the tree is still growing, so they rely on CreateChild leaving
    // earlier objects where they are. Two objects named loginScreen and two named play are built
    // on purpose: the lookup tests need ends of paths that fit more than one object.
    ScriptTest() {
        login = &root.CreateChild("loginScreen");
        phone = &login->CreateChild("phoneNumber");
        phone->Add<InputField>();
        send = &login->CreateChild("sendBtn");
        send->Add<Button>().AddListener([this] { presses.push_back("sendBtn"); });
        root.CreateChild("GameModeObj").CreateChild("loginScreen");
        GameObject& lobby = root.CreateChild("lobby");
        // The listeners capture row by value. It points to a string literal, so it is still good
        // when a press runs the listener long after this loop.
        for (const char* row : {"lobbyTableObj[3]", "lobbyTableObj[4]"}) {
            GameObject& play = lobby.CreateChild(row).CreateChild("play");
            play.Add<Button>().AddListener([this, row] { presses.push_back(std::string(row) + "/play"); });
        }
        // This button records the selected name instead of a fixed one, so a press is logged as
        // 7_10 only if the event system selects the control before its listeners run.
        root.CreateChild("roulette").CreateChild("7_10").Add<Button>().AddListener([this] {
            presses.push_back(std::string(events.selectedName()));
        });
        mute = &root.CreateChild("muteAllToggle").Add<Toggle>();
        mute->AddListener([this](bool on) { toggles.push_back(on); });
        status = &root.CreateChild("status").Add<Text>();
        // The record joins the operation's name with the selection at the time of the call, which
        // shows whether the optional second word of "call" became the selected name.
        operations.Add("ClickWalletBtn", [this] { calls.push_back("ClickWalletBtn:" + std::string(events.selectedName())); });
    }

    // Push takes whole lines without their ends and leaves the queue open, so a test can go on
    // adding. Text that arrives in pieces goes through lines().Feed instead.
    void Feed(std::initializer_list<const char*> lines) {
        for (const char* l : lines) automation.lines().Push(l);
    }
    // One frame `dt` seconds after the previous one.
    void Frame(double dt = 1.0 / 60) {
        // The order matters: the timer reads the clock in BeginFrame, and the script measures its
        // waits by the timer. Stepping first would run the script on the previous frame's time.
        clock.Advance(dt);
        timer.BeginFrame();
        automation.Step(target);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    Automation::State state() const { return automation.state(); }

    // Members are built in this order, and timer needs clock just as target needs root, events,
    // operations and timer. Moving one of those below its user would bind a reference to an object
    // not built yet.
    ManualClock clock;
    FrameTimer timer{clock};
    GameObject root{"Canvas"};
    EventSystem events;
    OperationRegistry operations;
    std::vector<std::string> dumps;
    // Stands in for writing a scene dump: it notes the path and succeeds, except for one path that
    // fails with a message, as an unwritable file would.
    Automation automation{[this](const std::string& path, std::string& error) {
        if (path == "/nowhere/x.json") {
            error = "cannot write";
            return false;
        }
        dumps.push_back(path);
        return true;
    }};
    // Built once and passed to every Step. The waits still see time pass, so the target has to
    // refer to the timer's live time and not to a snapshot.
    ScriptTarget target{root, events, operations, timer.time()};

    GameObject* login;
    GameObject* phone;
    GameObject* send;
    Toggle* mute;
    Text* status;
    std::vector<std::string> presses, calls;
    std::vector<bool> toggles;
};

// A query fits an object when it is the whole path or its end, starting at a "/" boundary.
// "loginScreen" ends two paths and is ambiguous, while "Canvas/loginScreen" fits just one, because
// the other path has GameModeObj in between.
TEST_F(ScriptTest, ObjectsByWholePathOrUniqueEnd) {
    struct Row {
        const char* query;
        ObjectMatch match;
        const char* path;  // of the object found
    };
    const Row rows[] = {
        {"Canvas", ObjectMatch::Found, "Canvas"},
        {"Canvas/loginScreen", ObjectMatch::Found, "Canvas/loginScreen"},
        {"loginScreen", ObjectMatch::Ambiguous, nullptr},
        {"GameModeObj/loginScreen", ObjectMatch::Found, "Canvas/GameModeObj/loginScreen"},
        {"phoneNumber", ObjectMatch::Found, "Canvas/loginScreen/phoneNumber"},
        {"loginScreen/phoneNumber", ObjectMatch::Found, "Canvas/loginScreen/phoneNumber"},
        {"lobbyTableObj[3]/play", ObjectMatch::Found, "Canvas/lobby/lobbyTableObj[3]/play"},
        {"play", ObjectMatch::Ambiguous, nullptr},
        {"7_10", ObjectMatch::Found, "Canvas/roulette/7_10"},
        {"Number", ObjectMatch::None, nullptr},              // not at a "/" boundary
        {"Canvas/phoneNumber", ObjectMatch::None, nullptr},  // skips a level
        {"Stage/Canvas", ObjectMatch::None, nullptr},        // above the root
        {"", ObjectMatch::None, nullptr},
        {"/loginScreen", ObjectMatch::None, nullptr},
        {"loginScreen/", ObjectMatch::None, nullptr},
        {"lobby//play", ObjectMatch::None, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.query);
        // Cleared for each row, so a pointer left by an earlier match can't pass for a result. An
        // ambiguous query must leave it null too, not hand back the first candidate.
        GameObject* found = nullptr;
        EXPECT_EQ(FindObject(root, r.query, found), r.match);
        if (r.path) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->path(), r.path);
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
}

TEST_F(ScriptTest, EachCommandActsOnTheScene) {
    // The text of "type" begins after all the blanks that follow the object's name and then runs
    // to the end of the line. The two blanks before 98 are dropped, but the inner double blank and
    // the last one stay, giving "98 76  5 ".
    Feed({"# sign in", "", "   ", "type phoneNumber  98 76  5 ", "call ClickWalletBtn UpiBtn", "press sendBtn",
          "toggle muteAllToggle on", "toggle muteAllToggle off", "press roulette/7_10", "call ClickWalletBtn",
          "dump /tmp/scene.json", "type phoneNumber", "quit"});

    Frame();  // comments and blank lines take no frame of their own
    EXPECT_EQ(phone->Get<InputField>()->text, "98 76  5 ");
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"ClickWalletBtn:UpiBtn"}));
    Frame();
    EXPECT_EQ(presses, (std::vector<std::string>{"sendBtn"}));
    EXPECT_EQ(events.currentSelected(), send);
    Frames(2);
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
    Frame();
    EXPECT_EQ(presses.back(), "7_10");  // the pressed control is the selected one
    Frame();
    EXPECT_EQ(calls.back(), "ClickWalletBtn:7_10");  // no name given: the selection stands
    Frame();
    EXPECT_EQ(dumps, (std::vector<std::string>{"/tmp/scene.json"}));
    Frame();
    // "type" with no text is valid and empties the field, which still held the number from the
    // first command.
    EXPECT_EQ(phone->Get<InputField>()->text, "");
    EXPECT_EQ(state(), Automation::State::Running);
    Frame();
    EXPECT_EQ(state(), Automation::State::Quit);
}

// A drag passes its two numbers to onDrag as one Vec2 and selects the control, as a press does.
// Dragging sendBtn, which has no onDrag, must not count as a press either: its one entry in
// presses comes from the last line.
TEST_F(ScriptTest, DragMovesAFingerHeldOnADraggableControl) {
    std::vector<Vec2> moves;
    GameObject& frame = root.CreateChild("cropSelection");
    frame.Add<Button>().onDrag = [&](Vec2 d) { moves.push_back(d); };
    Feed({"drag cropSelection 12.5 -4", "drag sendBtn 3 3", "press sendBtn"});
    Frame();
    EXPECT_EQ(moves, (std::vector<Vec2>{{12.5f, -4}}));
    EXPECT_EQ(events.currentSelected(), &frame);
    Frames(2);  // a control that cannot be dragged does nothing, and the script goes on
    EXPECT_EQ(moves.size(), 1u);
    EXPECT_EQ(presses, (std::vector<std::string>{"sendBtn"}));
    EXPECT_EQ(state(), Automation::State::Running);
}

TEST_F(ScriptTest, AtMostOneCommandPerFrame) {
    Feed({"press sendBtn", "press sendBtn", "press sendBtn"});
    for (std::size_t n = 1; n <= 3; ++n) {
        Frame();
        EXPECT_EQ(presses.size(), n);
    }
}

// Switching off the parent makes the button dead to a press, though the lookup still finds it.
// "type" has no such condition and fills the field of the hidden screen.
TEST_F(ScriptTest, PressOnADeadControlDoesNothingAndGoesOn) {
    login->SetActive(false);
    Feed({"press sendBtn", "type phoneNumber 1"});
    Frames(2);
    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(phone->Get<InputField>()->text, "1");
    EXPECT_EQ(state(), Automation::State::Running);
}

// The time is counted from the frame that reaches the wait, so the first 0.25 is not part of it:
// 0.25 + 0.125 + 0.125 makes 0.5. These steps are exact in binary, so rounding can't shift the end
// by a frame. The frame that ends the wait runs no further command.
TEST_F(ScriptTest, WaitHoldsTheScriptForRealSeconds) {
    Feed({"wait 0.5", "press sendBtn"});
    Frame(0.25);  // the wait starts
    Frame(0.25);
    Frame(0.125);
    EXPECT_TRUE(presses.empty());
    Frame(0.125);  // 0.5 s after the start: the wait ends
    EXPECT_TRUE(presses.empty());
    Frame();
    EXPECT_EQ(presses.size(), 1u);
}

// A missing object is no error for a wait, and it doesn't count as inactive either. Otherwise the
// second wait would end within the three frames before rows/late is created, and the press would
// come too early.
TEST_F(ScriptTest, WaitForSeesAnObjectChangeOrAppear) {
    login->SetActive(false);
    Feed({"wait-for loginScreen/sendBtn active", "wait-for rows/late inactive 5", "press sendBtn"});
    Frames(3);
    login->SetActive(true);  // the parent decides: sendBtn itself was active all along
    Frame();
    Frames(3);  // rows/late does not exist yet: still waiting
    GameObject& late = root.CreateChild("rows").CreateChild("late");
    late.SetActive(false);
    Frame();
    EXPECT_TRUE(presses.empty());
    Frame();
    EXPECT_EQ(presses.size(), 1u);
    EXPECT_EQ(state(), Automation::State::Running);
}

// The awaited text keeps its double blank, so "Wrong OTP" with a single one doesn't end the wait.
// The third frame matches and the fourth presses.
TEST_F(ScriptTest, WaitTextComparesTheWholeText) {
    Feed({"wait-text status Wrong  OTP", "press sendBtn"});
    Frame();
    status->text = "Wrong OTP";
    Frame();
    status->text = "Wrong  OTP";
    Frame();
    Frame();
    EXPECT_EQ(presses.size(), 1u);
}

// Rows without a number of their own expect the default limit of 10 seconds. The reason in the
// error tells an object in the wrong state from one that was never found.
TEST_F(ScriptTest, TimedOutWaitsFail) {
    struct Row {
        const char* line;
        double timeout;
        const char* why;
    };
    const Row rows[] = {
        {"wait-for sendBtn inactive 2", 2, "Canvas/loginScreen/sendBtn is still active"},
        {"wait-for GameModeObj inactive", 10, "still active"},
        {"wait-for nowhere active 1", 1, "no object matches \"nowhere\""},
        {"wait-text status Welcome", 10, "Canvas/status does not show the awaited text"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        // Each row gets its own script, clock and timer, so its wait starts at time zero and its
        // line is number 1. The scene can be shared because a wait changes nothing in it. No row
        // dumps, so the dump callback is null.
        Automation script{nullptr};
        script.lines().Push(r.line);
        ManualClock c;
        FrameTimer t{c};
        ScriptTarget on{root, events, operations, t.time()};
        t.BeginFrame();
        script.Step(on);
        c.Advance(r.timeout - 0.25);
        t.BeginFrame();
        script.Step(on);
        EXPECT_EQ(script.state(), Automation::State::Running);
        // The script still runs a quarter second before the limit and fails when exactly the limit
        // has passed. For the first row that means running at 1.75 and failed at 2.
        c.Advance(0.25);
        t.BeginFrame();
        script.Step(on);
        EXPECT_EQ(script.state(), Automation::State::WaitFailed);
        EXPECT_NE(script.error().find("script line 1: timed out"), std::string::npos) << script.error();
        EXPECT_NE(script.error().find(r.why), std::string::npos) << script.error();
    }
}

// Mistakes end in Error, a different state from the WaitFailed of a timeout. An ambiguous name is
// a mistake even in "wait-for", since more time would not settle which object was meant.
TEST_F(ScriptTest, ScriptMistakesAreErrors) {
    struct Row {
        const char* line;
        const char* why;
    };
    const Row rows[] = {
        {"jump 3", "unknown command \"jump\""},
        {"press nowhere", "no object matches \"nowhere\""},
        {"press play", "\"play\" matches 2 objects: Canvas/lobby/lobbyTableObj[3]/play Canvas/lobby/lobbyTableObj[4]/play"},
        {"wait-for play active", "matches 2 objects"},
        {"type status hello", "Canvas/status has no input field"},
        {"toggle phoneNumber on", "has no toggle"},
        {"toggle muteAllToggle yes", "usage: toggle FIELD on|off"},
        {"wait-text sendBtn y", "Canvas/loginScreen/sendBtn has no text"},
        {"wait soon", "usage: wait SECONDS"},
        {"wait -1", "usage: wait SECONDS"},
        {"wait 1 2", "usage: wait SECONDS"},
        {"wait-for sendBtn visible", "usage: wait-for"},
        {"wait-for sendBtn active later", "usage: wait-for"},
        {"call", "usage: call"},
        {"call ClickNothing", "no operation \"ClickNothing\""},
        {"call ClickWalletBtn a b", "usage: call"},
        {"dump", "usage: dump FILE"},
        {"dump /nowhere/x.json", "dump /nowhere/x.json: cannot write"},
        {"quit now", "usage: quit"},
        {"drag sendBtn 1", "usage: drag OBJECT_PATH DX DY"},
        {"drag sendBtn 1 down", "usage: drag OBJECT_PATH DX DY"},
        {"drag nowhere 1 2", "no object matches \"nowhere\""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        Automation script{[](const std::string&, std::string& error) {
            error = "cannot write";
            return false;
        }};
        script.lines().Push("# first");
        script.lines().Push(r.line);
        script.lines().Push("press sendBtn");
        // With 11 seconds a frame, a bad wait line wrongly taken as valid would finish or time out
        // here and not end in Error. The further steps also show that the error and its text stay.
        for (int i = 0; i < 3; ++i) {
            clock.Advance(11);  // past every default timeout
            timer.BeginFrame();
            script.Step(target);
        }
        EXPECT_EQ(script.state(), Automation::State::Error);
        EXPECT_NE(script.error().find("script line 2: "), std::string::npos) << script.error();
        EXPECT_NE(script.error().find(r.why), std::string::npos) << script.error();
    }
    EXPECT_TRUE(presses.empty());  // nothing runs after an error
}

TEST(ScriptFile, LinesLoadWithoutTheirEnds) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "vandoro-script-test.txt";
    // Binary mode keeps "\r\n" and "\n" as written on every platform. The unnamed stream closes at
    // the end of this statement, so the file is complete before it is loaded.
    std::ofstream(file, std::ios::binary) << "type a x y\r\nquit\n\nlast";
    ScriptLines lines;
    ASSERT_TRUE(LoadScriptFile(file.string(), lines));
    EXPECT_TRUE(lines.closed());
    std::vector<std::string> got;
    ScriptLines::Line line;
    while (lines.Pop(line)) got.push_back(std::to_string(line.number) + ":" + line.text);
    // The carriage return goes with the line end, the empty third line keeps its number, and the
    // last line counts although no newline follows it.
    EXPECT_EQ(got, (std::vector<std::string>{"1:type a x y", "2:quit", "3:", "4:last"}));
    std::filesystem::remove(file);

    ScriptLines none;
    EXPECT_FALSE(LoadScriptFile("/nonexistent/script.txt", none));
}

// A driver writes to the program's standard input one step at a time: the bytes come in pieces
// (platform/desktop/line_reader.h reads them), and each line runs once it is whole.
TEST_F(ScriptTest, FedLinesRunAsTheyArriveAndTheEndDoesNotQuit) {
    ScriptLines& lines = automation.lines();
    lines.Feed("press sendBtn\n");
    // The second frame finds the queue empty. The script just idles, neither repeating the press
    // nor ending.
    Frames(2);
    EXPECT_EQ(presses, (std::vector<std::string>{"sendBtn"}));

    lines.Feed("type phoneNumber 12");  // half a line waits for its end
    Frames(5);
    EXPECT_EQ(phone->Get<InputField>()->text, "");
    // The new piece joins the waiting half, so "12" and "34" make one line, and the "\r" before
    // the newline doesn't reach the field.
    lines.Feed("34\r\n");
    Frames(2);
    EXPECT_EQ(phone->Get<InputField>()->text, "1234");

    lines.Feed("type phoneNumber 5");
    lines.Finish();  // the end of input delivers the last line and closes the lines
    Frames(3);
    EXPECT_TRUE(lines.closed());
    EXPECT_EQ(phone->Get<InputField>()->text, "5");
    EXPECT_EQ(state(), Automation::State::Running);
}

TEST_F(ScriptTest, AnOverlongFedLineIsRefused) {
    ScriptLines& lines = automation.lines();
    const std::string chunk(64 * 1024, 'a');
    lines.Feed("type phoneNumber ");
    for (std::size_t sent = 0; sent <= kMaxScriptLine; sent += chunk.size()) lines.Feed(chunk);
    lines.Feed("\npress sendBtn\n");
    Frames(3);
    EXPECT_EQ(state(), Automation::State::Error);
    EXPECT_NE(automation.error().find("script line 1: line too long"), std::string::npos) << automation.error();
    // The line is refused as a whole: no shortened text is typed into the field.
    EXPECT_EQ(phone->Get<InputField>()->text, "");
    EXPECT_TRUE(presses.empty()) << "nothing runs after the error";
}

}  // namespace
}  // namespace vd
