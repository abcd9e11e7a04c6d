// The order of one frame's phases, seen by a scene and a display that record each call.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame_loop.h"
#include "platform/test/fake_services.h"

namespace vd {
namespace {

using Log = std::vector<std::string>;

// Records the name of each phase in one shared log while RunFrame drives a scene, a display and a
// script, then compares the log with the expected order. The coroutine here resumes twice per
// frame, once at NextFrame and once at EndOfFrame, which makes both resume points visible. It
// keeps a reference to the log, so the log must outlive the scene that runs it. The fixture loads
// the first scene and clears the log, and each test sets up input, script lines or a scene load
// before it calls Frame.
Sequence RecordEachFrame(Log& log) {
    for (;;) {
        co_await NextFrame{};
        log.push_back("sequence");
        co_await EndOfFrame{};
        log.push_back("endOfFrame");
    }
}

class RecordingScene final : public Scene {
public:
    RecordingScene(std::string name, EngineContext& engine, Log& log) : Scene(std::move(name), engine), log_(log) {
        // Registered by name so that the script line "call Record" can reach it, which marks the
        // script's place in the frame.
        operations().Add("Record", [this] { log_.push_back("script"); });
    }
    void Start() override {
        log_.push_back(name() + ".Start");
        sequencer().Start(this, RecordEachFrame(log_));
    }
    void PollNetwork() override { log_.push_back("network"); }
    void Update() override {
        log_.push_back("update");
        // This merely asks for the load from inside a frame; the old scene still has its remaining
        // phases to run.
        if (loadNext) engine().scenes.LoadScene(*loadNext);
    }
    void OnApplicationFocus(bool focused) override { log_.push_back(focused ? "focus" : "blur"); }
    std::optional<std::string> loadNext;

private:
    Log& log_;
};

class RecordingDisplay final : public Display {
public:
    explicit RecordingDisplay(Log& log) : log_(log) {}
    Input PollEvents(Scene&) override {
        log_.push_back("input");
        // Input is handed out once and then reset to its defaults, so a press set by a test lasts
        // exactly one frame.
        Input in = next;
        next = {};
        return in;
    }
    void Draw(Scene&) override { log_.push_back("draw"); }
    Input next;

private:
    Log& log_;
};

class FrameLoop : public ::testing::Test {
protected:
    // The members below are already built when this body runs. The factories capture this and
    // write to log and current, so the fixture must stay in place while scenes can be created.
    FrameLoop() {
        for (const char* name : {"LudoScene", "RouletteScene"})
            scenes.Register(name, [this, name](EngineContext& e) {
                auto scene = std::make_unique<RecordingScene>(name, e, log);
                // A plain pointer to the newest scene; ownership goes to the caller with the
                // return.
                current = scene.get();
                return scene;
            });
        scenes.LoadNow("LudoScene", engine);
        // Drops the "LudoScene.Start" entry, so that each test's log begins with its own first
        // frame.
        log.clear();
    }
    FrameEnd Frame() { return RunFrame(parts); }

    Log log;
    ManualClock clock;
    FrameTimer timer{clock};
    MemoryPreferences prefs;
    test::FakeServices fake;
    SceneManager scenes;
    EngineContext engine{timer.time(), prefs, fake.services, fake.audio, scenes};
    RecordingDisplay display{log};
    Automation automation{nullptr};
    RecordingScene* current = nullptr;
    // Declared last because it is put together from the members above. Display and automation are
    // passed as pointers, which lets a test set them to null or swap them.
    FrameParts parts{timer, [this] { log.push_back("services"); }, scenes, engine, "LudoScene", &display, &automation};
};

TEST_F(FrameLoop, PhasesRunInTheirOrder) {
    automation.lines().Push("call Record");
    display.next.focusChanged = true;
    display.next.focused = false;
    EXPECT_EQ(Frame(), FrameEnd::Continue);
    // The focus change is delivered as "blur" right after input and before the script. The
    // sequence resumes after update and again after draw.
    EXPECT_EQ(log, (Log{"services", "network", "input", "blur", "script", "update", "sequence", "draw", "endOfFrame"}));
    EXPECT_EQ(timer.time().frameCount, 1u);
}

TEST_F(FrameLoop, HeadlessFramesHaveNoInputOrDrawing) {
    // With both pointers null, "input", "script" and "draw" drop out, and the other phases keep
    // their order.
    parts.display = nullptr;
    parts.automation = nullptr;
    Frame();
    EXPECT_EQ(log, (Log{"services", "network", "update", "sequence", "endOfFrame"}));
}

TEST_F(FrameLoop, ASceneLoadTakesEffectAfterTheFrame) {
    current->loadNext = "RouletteScene";
    Frame();
    EXPECT_EQ(log.back(), "RouletteScene.Start");  // after the old scene's whole frame
    // An index of -2 from the end is the entry before the last.
    EXPECT_EQ(log.end()[-2], "endOfFrame");
    ASSERT_NE(scenes.current(), nullptr);
    EXPECT_EQ(scenes.current()->name(), "RouletteScene");
}

TEST_F(FrameLoop, HowAFrameAsksToStop) {
    struct Row {
        const char* script;
        bool closeWindow;
        FrameEnd end;
    };
    // The first row closes the window without a script; the others leave the window open and stop
    // through a single script line. The wait has a limit of 0 on an object that does not exist, so
    // it fails within the first frame.
    const Row rows[] = {
        {nullptr, true, FrameEnd::WindowClosed},
        {"quit", false, FrameEnd::ScriptQuit},
        {"wait-for nothing active 0", false, FrameEnd::ScriptWaitFailed},
        {"explode", false, FrameEnd::ScriptError},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.script ? r.script : "window");
        // A fresh Automation per row, so that a script that has already stopped can't affect the
        // next one.
        Automation script{nullptr};
        parts.automation = &script;
        if (r.script) script.lines().Push(r.script);
        display.next.quit = r.closeWindow;
        log.clear();
        EXPECT_EQ(Frame(), r.end);
        EXPECT_EQ(log.back(), "endOfFrame");  // the last frame still runs to its end
    }
    // The last row's Automation was local to the loop and is gone, so the pointer to it must not
    // stay behind.
    parts.automation = nullptr;
}

TEST_F(FrameLoop, TheBackButtonGoesToTheScene) {
    GameObject& panel = current->root().CreateChild("panel");
    int closed = 0;
    current->operations().Add("ClosePanel", [&] { ++closed; });
    // The back button runs the named operation while the panel is active. The operation here just
    // counts and leaves the panel open, so the test has to deactivate it by hand before the second
    // press.
    current->backButton().Add(panel, "ClosePanel");
    display.next.back = true;
    EXPECT_EQ(Frame(), FrameEnd::Continue);
    EXPECT_EQ(closed, 1);
    panel.SetActive(false);
    current->backButton().LeaveAppWhenNothingOpen(true);
    display.next.back = true;
    EXPECT_EQ(Frame(), FrameEnd::LeftByBackButton);
    EXPECT_EQ(log.back(), "endOfFrame");
    // No press is set for this third frame, because PollEvents reset the input after the second
    // one.
    EXPECT_EQ(Frame(), FrameEnd::Continue) << "only a press leaves";
}

}  // namespace
}  // namespace vd
