// Timed sequences on a manual clock: when each wait ends, and starting or stopping sequences
// from inside running ones.

#include "engine/sequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"

namespace vd {
namespace {

// Plays the game loop by hand and notes in which frame, and in which part of it, each sequence
// wakes. Loop advances a manual clock, lets FrameTimer turn it into frame time, and then runs the
// Sequencer's Tick and EndOfFrame, setting the phase before each. The coroutines write marks,
// strings or counters, and a Guard in their frame shows when they are destroyed. A sequence is
// started under an owner, an address that later serves to stop it. The last test checks FrameTimer
// alone.
enum class Phase { Update, Tick, EndOfFrame };

struct Mark {
    std::uint64_t frame;
    Phase phase;
    friend bool operator==(const Mark&, const Mark&) = default;
};

// Lets a failed comparison print a readable mark. The names are indexed by the enum's value, so
// both lists must keep the same order.
std::ostream& operator<<(std::ostream& os, const Mark& m) {
    static const char* names[] = {"update", "tick", "end-of-frame"};
    return os << "frame " << m.frame << " " << names[static_cast<int>(m.phase)];
}

// One frame as the loop runs it: read the clock, update, tick the sequences, draw, end of frame.
struct Loop {
    // Members are built in the order they are declared, whatever this line says: the timer needs
    // the clock, and the sequencer needs the timer's time.
    explicit Loop(double maxDelta = 1.0 / 3.0) : timer(clock, maxDelta) {}
    ManualClock clock;
    FrameTimer timer;
    Sequencer sequencer{timer.time()};
    Phase phase = Phase::Update;

    const FrameTime& time() const { return timer.time(); }
    Mark now() const { return {time().frameCount, phase}; }

    void BeginFrame(double dt) {
        // The clock has to move first, because the timer works out the frame's delta from it.
        clock.Advance(dt);
        timer.BeginFrame();
        phase = Phase::Update;
    }
    void FinishFrame() {
        // Set before Tick, since sequences resume inside that call and read the phase through
        // now().
        phase = Phase::Tick;
        sequencer.Tick();
        phase = Phase::EndOfFrame;
        sequencer.EndOfFrame();
        phase = Phase::Update;
    }
    void Frame(double dt) {
        BeginFrame(dt);
        FinishFrame();
    }
};

// Placed in a coroutine's frame, it reports the moment that frame is destroyed, whether the
// sequence ended or was stopped. The flag must outlive the sequence.
struct Guard {
    bool* destroyed;
    ~Guard() { *destroyed = true; }
};

enum class Wait { NextFrame, Seconds, Realtime, EndOfFrame, UntilFrame };

// Leaves one mark at the moment its wait ends. The loop and the marks are held by reference, so
// both must outlive the sequence.
Sequence WaitOnce(Loop& loop, Wait wait, double amount, std::vector<Mark>& marks) {
    switch (wait) {
    case Wait::NextFrame: co_await NextFrame{}; break;
    case Wait::Seconds: co_await WaitSeconds{amount}; break;
    case Wait::Realtime: co_await WaitRealtime{amount}; break;
    case Wait::EndOfFrame: co_await EndOfFrame{}; break;
    case Wait::UntilFrame:
        co_await WaitUntil{[&loop, amount] { return loop.time().frameCount >= amount; }};
        break;
    }
    marks.push_back(loop.now());
}

TEST(Sequencer, WhenEachWaitEnds) {
    struct Case {
        const char* what;
        Wait wait;
        double amount;
        double frameSeconds;  // real seconds per frame (game time is capped at 1/3)
        Mark expected;        // all start in the update of frame 1
    };
    // A sequence started in frame 1 and waiting n frames wakes in frame n + 1. A real quarter
    // second at 60 fps is 15 frames, so frame 16. With half-second frames, one game second takes
    // three frames of at most 1/3, so frame 4, while one real second takes two, so frame 3.
    const Case cases[] = {
        {"next frame is never this frame", Wait::NextFrame, 0, 1.0 / 60, {2, Phase::Tick}},
        {"one second at 60 fps: exactly sixty frames later", Wait::Seconds, 1, 1.0 / 60, {61, Phase::Tick}},
        {"half a second at 60 fps", Wait::Seconds, 0.5, 1.0 / 60, {31, Phase::Tick}},
        {"zero seconds still waits a frame", Wait::Seconds, 0, 1.0 / 60, {2, Phase::Tick}},
        {"a NaN wait lasts a frame, not forever", Wait::Seconds, std::nan(""), 1.0 / 60, {2, Phase::Tick}},
        {"a negative real wait lasts a frame", Wait::Realtime, -3, 1.0 / 60, {2, Phase::Tick}},
        {"game seconds follow the capped frame time", Wait::Seconds, 1, 0.5, {4, Phase::Tick}},
        {"real seconds ignore the cap", Wait::Realtime, 1, 0.5, {3, Phase::Tick}},
        {"real seconds at 60 fps", Wait::Realtime, 0.25, 1.0 / 60, {16, Phase::Tick}},
        {"end of frame is the same frame", Wait::EndOfFrame, 0, 1.0 / 60, {1, Phase::EndOfFrame}},
        {"until: first frame the condition holds", Wait::UntilFrame, 5, 1.0 / 60, {5, Phase::Tick}},
        {"until: already true does not wait", Wait::UntilFrame, 1, 1.0 / 60, {1, Phase::Update}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Loop loop;
        std::vector<Mark> marks;
        loop.BeginFrame(c.frameSeconds);
        // Started between the two halves of frame 1, so that same frame's tick and end still
        // follow. This is what shows that NextFrame skips the tick at hand while EndOfFrame does
        // not miss its end.
        loop.sequencer.Start(&loop, WaitOnce(loop, c.wait, c.amount, marks));
        loop.FinishFrame();
        // The bound turns a wait that does not end into a failure instead of a hang; the longest
        // case needs frame 61.
        for (int i = 0; i < 100 && marks.empty(); ++i) loop.Frame(c.frameSeconds);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0], c.expected);
        EXPECT_EQ(loop.sequencer.running(), 0u) << "finished sequences are gone";
    }
}

Sequence Child(Loop& loop, std::vector<std::string>& trail) {
    trail.push_back("child begins in frame " + std::to_string(loop.time().frameCount));
    co_await EndOfFrame{};
    trail.push_back("child end-of-frame " + std::to_string(loop.time().frameCount));
    co_await NextFrame{};
    trail.push_back("child next frame " + std::to_string(loop.time().frameCount));
}

Sequence Parent(Loop& loop, std::vector<std::string>& trail) {
    co_await NextFrame{};
    // Runs within the tick of frame 2, so the sequencer gains a sequence while it is going through
    // its list.
    loop.sequencer.Start(&trail, Child(loop, trail));
    trail.push_back("parent goes on");
    co_await WaitSeconds{0};
    trail.push_back("parent again " + std::to_string(loop.time().frameCount));
}

TEST(Sequencer, StartFromARunningSequence) {
    Loop loop;
    std::vector<std::string> trail;
    loop.BeginFrame(0.1);
    // The owner is only an address to stop by; any stable one will do.
    loop.sequencer.Start(&trail, Parent(loop, trail));
    loop.FinishFrame();
    for (int i = 0; i < 4; ++i) loop.Frame(0.1);
    const std::vector<std::string> expected = {
        "child begins in frame 2",  // runs at once, inside the parent's resume
        "parent goes on",
        "child end-of-frame 2",     // joined after the tick, in time for this frame's end
        "parent again 3",
        "child next frame 3",
    };
    // In frame 3 both wake in the same tick, the parent first because it was started first.
    EXPECT_EQ(trail, expected);
    EXPECT_EQ(loop.sequencer.running(), 0u);
}

Sequence StopsItsOwner(Loop& loop, const void* owner, bool& destroyed, int& stepsAfter) {
    Guard guard{&destroyed};
    co_await NextFrame{};
    // Stops the very sequence that is making the call. Its frame cannot be destroyed while it
    // runs, so control comes back here and goes on to the next co_await.
    loop.sequencer.StopAll(owner);
    co_await NextFrame{};  // the stop takes effect here: it never comes back
    ++stepsAfter;
}

// Counts the ticks it lives through and ends only by being stopped, so the count shows which ticks
// reached it.
Sequence Waits(bool& destroyed, int& steps) {
    Guard guard{&destroyed};
    for (;;) {
        co_await NextFrame{};
        ++steps;
    }
}

TEST(Sequencer, StopAllFromInsideItsOwnSequence) {
    Loop loop;
    // Only their addresses matter, as two different owners.
    int ownerA = 0, ownerB = 0;
    bool stopperGone = false, siblingGone = false, laterGone = false, otherGone = false;
    int stepsAfter = 0, siblingSteps = 0, laterSteps = 0, otherSteps = 0;
    loop.BeginFrame(0.1);
    loop.sequencer.Start(&ownerA, Waits(siblingGone, siblingSteps));         // before it in the list
    loop.sequencer.Start(&ownerA, StopsItsOwner(loop, &ownerA, stopperGone, stepsAfter));
    loop.sequencer.Start(&ownerA, Waits(laterGone, laterSteps));             // after it
    loop.sequencer.Start(&ownerB, Waits(otherGone, otherSteps));
    loop.FinishFrame();
    // Still frame 1: each of the four is waiting for the next frame.
    ASSERT_EQ(loop.sequencer.running(), 4u);

    loop.Frame(0.1);  // frame 2: the stopper runs and stops owner A
    EXPECT_TRUE(stopperGone);
    EXPECT_TRUE(siblingGone);
    EXPECT_TRUE(laterGone);
    EXPECT_FALSE(otherGone);
    EXPECT_EQ(siblingSteps, 1) << "it ran before the stop in the same tick";
    // It comes after the stopper in the list, so the stop reached it before its turn in that tick.
    EXPECT_EQ(laterSteps, 0);
    EXPECT_EQ(loop.sequencer.running(), 1u);

    for (int i = 0; i < 3; ++i) loop.Frame(0.1);
    EXPECT_EQ(stepsAfter, 0);
    // One step in frame 2 and one in each of the three frames after it.
    EXPECT_EQ(otherSteps, 4);
    loop.sequencer.StopEverything();
    EXPECT_TRUE(otherGone);
}

Sequence StopsAtOnce(Sequencer& sequencer, const void* owner, bool& destroyed, int& stepsAfter) {
    Guard guard{&destroyed};
    sequencer.StopAll(owner);  // while Start() is still running it
    co_await NextFrame{};
    ++stepsAfter;
}

Sequence StopsFromCondition(Sequencer& sequencer, const void* owner, bool& destroyed, int& stepsAfter) {
    Guard guard{&destroyed};
    co_await NextFrame{};
    // False when first asked (inside the sequence), so the sequencer's own check does the stop.
    co_await WaitUntil{[&sequencer, owner, asked = 0]() mutable {
        if (++asked == 1) return false;
        sequencer.StopAll(owner);
        return true;
    }};
    ++stepsAfter;
}

TEST(Sequencer, StopWhileStartingOrWhileAskingACondition) {
    Loop loop;
    int owner = 0;
    bool startGone = false, conditionGone = false;
    int startSteps = 0, conditionSteps = 0;
    loop.BeginFrame(0.1);
    loop.sequencer.Start(&owner, StopsAtOnce(loop.sequencer, &owner, startGone, startSteps));
    // Checked right after Start() returns: the stop is carried out at the first co_await, without
    // waiting for a tick.
    EXPECT_TRUE(startGone);
    EXPECT_EQ(loop.sequencer.running(), 0u);

    int other = 0;
    loop.sequencer.Start(&other, StopsFromCondition(loop.sequencer, &other, conditionGone, conditionSteps));
    loop.FinishFrame();
    for (int i = 0; i < 3; ++i) loop.Frame(0.1);
    EXPECT_TRUE(conditionGone);
    EXPECT_EQ(conditionSteps, 0);
    EXPECT_EQ(startSteps, 0);
    EXPECT_EQ(loop.sequencer.running(), 0u);
}

Sequence Throws(int& reached) {
    co_await NextFrame{};
    // Counted before the throw, to show that the sequence was resumed once and not again.
    ++reached;
    throw std::runtime_error("bad row");
}

TEST(Sequencer, ExceptionEndsOnlyThatSequence) {
    std::vector<std::string> errors;
    log::SetCapture([&](std::string_view level, std::string_view line) {
        if (level == "error") errors.emplace_back(line);
    });
    Loop loop;
    int reached = 0, steps = 0;
    bool gone = false;
    loop.sequencer.Start(&loop, Throws(reached));
    // Stands after the throwing one in the list, so it also shows that the tick goes on past the
    // exception.
    loop.sequencer.Start(&loop, Waits(gone, steps));
    for (int i = 0; i < 3; ++i) loop.Frame(0.1);
    log::SetCapture(nullptr);
    EXPECT_EQ(reached, 1);
    // Both were started before the first frame, so the tick of frame 1 already counts: three
    // frames, three steps.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(loop.sequencer.running(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad row"), std::string::npos);
    loop.sequencer.StopAll(&loop);
    EXPECT_TRUE(gone);
}

TEST(Sequencer, DestructionEndsWaitingSequences) {
    // Outside the block, because the guard writes to it while the loop is being destroyed.
    bool gone = false;
    int steps = 0;
    {
        Loop loop;
        loop.sequencer.Start(&loop, Waits(gone, steps));
        loop.Frame(0.1);
    }
    EXPECT_TRUE(gone);
    EXPECT_EQ(steps, 1);
}

TEST(FrameTimer, DeltaIsCappedRealtimeIsNot) {
    struct Step {
        double advance;
        double delta, time, realtime;
    };
    const Step steps[] = {
        {0.1, 0.1, 0.1, 0.1},
        {5.0, 0.25, 0.35, 5.1},  // a stall counts as at most maxDelta
        {0.0, 0.0, 0.35, 5.1},
        {0.05, 0.05, 0.4, 5.15},
    };
    ManualClock clock;
    FrameTimer timer(clock, 0.25);
    std::uint64_t frame = 0;
    // The steps build on one another: after 0.1, a stall of 5.0 adds only 0.25 to game time,
    // making 0.35, but all of it to real time, making 5.1. A step of zero still counts as a frame.
    for (const auto& s : steps) {
        clock.Advance(s.advance);
        timer.BeginFrame();
        EXPECT_EQ(timer.time().frameCount, ++frame);
        EXPECT_NEAR(timer.time().deltaTime, s.delta, 1e-9);
        EXPECT_NEAR(timer.time().time, s.time, 1e-9);
        EXPECT_NEAR(timer.time().realtimeSinceStartup, s.realtime, 1e-9);
    }
    EXPECT_EQ(timer.time().Now(), clock.Now());
}

}  // namespace
}  // namespace vd
