// The frame loop's engine part allocates nothing on an idle frame, nor on frames where waiting
// sequences wake and wait again. Global operator new is replaced in this program to count
// allocations made on the counting thread (malloc-backed, so AddressSanitizer still checks them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/animation_player.h"
#include "engine/game_object.h"
#include "engine/sequence.h"
#include "engine/time.h"

#include "support/allocation_counter.h"

namespace vd {
namespace {

using CountAllocations = test::AllocationCounter;

struct Engine {
    ManualClock clock;
    FrameTimer timer{clock};
    Sequencer sequencer{timer.time()};
    GameObject canvas{"Canvas"};

    Engine() {
        // A scene-sized tree: 30 panels of 9 children.
        for (int p = 0; p < 30; ++p) {
            auto& panel = canvas.CreateChild("panel" + std::to_string(p));
            for (int c = 0; c < 9; ++c) panel.CreateChild("item" + std::to_string(c)).Add<Text>();
        }
    }
    void Frame() {
        clock.Advance(1.0 / 60);
        timer.BeginFrame();
        sequencer.Tick();
        sequencer.EndOfFrame();
        GameObject::FlushDestroyed();
    }
};

Sequence Once() { co_await NextFrame{}; }

Sequence Pulse(int& wakes) {
    for (;;) {
        co_await WaitSeconds{0.05};
        ++wakes;
        co_await EndOfFrame{};
    }
}

TEST(IdleFrame, CounterSeesAllocations) {
    CountAllocations counter;
    std::string s(100, 'x');
    volatile char sink = s[50];
    (void)sink;
    EXPECT_GE(counter.count(), 1) << "operator new is not the counting one";
}

TEST(IdleFrame, AllocatesNothing) {
    Engine engine;
    // Use every list once, so that what follows is the steady state of a running game.
    engine.sequencer.Start(&engine, Once());
    GameObject::Destroy(*engine.canvas.Find("panel0"));
    for (int i = 0; i < 3; ++i) engine.Frame();
    ASSERT_EQ(engine.sequencer.running(), 0u);

    CountAllocations counter;
    for (int i = 0; i < 120; ++i) engine.Frame();
    EXPECT_EQ(counter.count(), 0);
}

TEST(IdleFrame, WakingSequencesAllocateNothing) {
    Engine engine;
    int wakes = 0;
    for (int i = 0; i < 50; ++i) engine.sequencer.Start(&engine, Pulse(wakes));
    engine.Frame();

    CountAllocations counter;
    for (int i = 0; i < 120; ++i) engine.Frame();
    const long allocations = counter.count();
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(wakes, 50 * 10) << "the sequences did run";
    engine.sequencer.StopEverything();
}

// The drawing's motions, asked of every panel and animator each frame, allocate nothing: not
// at rest, and not while panels ease in and out.
TEST(IdleFrame, PanelEasesAndAnimatorsAllocateNothing) {
    Engine engine;
    AnimationPlayer player;
    std::vector<GameObject*> panels;
    for (const auto& child : engine.canvas.children()) {
        child->Add<PanelEase>();
        child->Add<Animator>().SetBool("BoardAnim1", true);
        panels.push_back(child.get());
    }
    std::uint64_t frame = 0;
    const auto draw = [&] {
        engine.Frame();
        ++frame;
        for (GameObject* panel : panels) {
            player.PanelMotion(*panel, *panel->Get<PanelEase>(), engine.timer.time().realtimeSinceStartup, frame);
            player.MotionOf(*panel->Get<Animator>(), engine.timer.time().realtimeSinceStartup);
        }
    };
    for (int i = 0; i < 30; ++i) draw();

    CountAllocations counter;
    for (int i = 0; i < 120; ++i) {
        if (i % 20 == 0) panels[std::size_t(i / 20)]->SetActive(false);  // one closes
        if (i % 20 == 10) panels[std::size_t(i / 20)]->SetActive(true);  // and opens again
        draw();
    }
    EXPECT_EQ(counter.count(), 0);
}

}  // namespace
}  // namespace vd
