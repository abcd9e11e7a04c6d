#pragma once
// Timed sequences: C++20 coroutines advanced by the frame loop.
//
//   Sequence Blink(GameObject& panel) {
//       panel.SetActive(true);
//       co_await WaitSeconds{2};
//       panel.SetActive(false);
//   }
//   sequencer.Start(this, Blink(panel));
//
// Start() runs the body at once up to its first co_await, as the sequence's owner expects when
// it starts one from a handler. Rules: a sequence takes its parameters by value or by reference
// to objects that outlive it (scene objects, components); never write a capturing lambda as a
// coroutine. Stopping an owner destroys its sequences where they wait.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/time.h"

namespace vd {

enum class WaitKind : std::uint8_t { None, NextFrame, GameTime, Realtime, EndOfFrame, Until };

class Sequence {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::uint64_t frame = 0;  // frame in which it suspended: NextFrame resumes in a later one
        std::function<bool()> condition;

        Sequence get_return_object() {
            return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;  // logs and ends the sequence
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Sequence& operator=(Sequence&&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }
    Handle release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_;
};

// Awaitables. Each suspends the sequence until the sequencer sees its condition.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
    void await_resume() const noexcept {}
};
// Game seconds (frame time). Resumes on the first frame whose time reaches the deadline, and
// never in the frame that started the wait.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Real seconds, unaffected by the frame-time cap.
struct WaitRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Checked once per frame; resumes on the first frame the condition holds.
struct WaitUntil {
    // Not an aggregate on purpose: g++ 12 duplicates a braced aggregate temporary in a co_await
    // operand and frees the condition twice. With a constructor the temporary is made once.
    WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Sequence::Handle h) { h.promise().wait = WaitKind::Until; h.promise().condition = std::move(condition); }
    void await_resume() const noexcept {}
};

class Sequencer {
public:
    explicit Sequencer(const FrameTime& time);
    ~Sequencer();
    Sequencer(const Sequencer&) = delete;
    Sequencer& operator=(const Sequencer&) = delete;

    void Start(const void* owner, Sequence sequence);
    void StopAll(const void* owner);
    void StopEverything();
    std::size_t running() const;

    // Frame loop: Tick() after the scene's update; EndOfFrame() after drawing.
    void Tick();
    void EndOfFrame();

    const FrameTime& time() const { return time_; }

private:
    struct Entry {
        const void* owner;
        Sequence::Handle handle;
    };
    void Resume(Entry& e);
    void Step(WaitKind phase);
    void Sweep();

    const FrameTime& time_;
    std::vector<Entry> entries_;
    std::vector<Entry> started_;  // started during a tick; joined after it
    bool ticking_ = false;
};

// The sequencer whose Start() is running: awaitables read their clock from it.
Sequencer* CurrentSequencer();

}  // namespace vd
