// The sequencer: resumes suspended coroutines when their wait is over.
//
// A sequence may start others or stop any owner's sequences (its own included) while it runs.
// Two rules keep that safe:
// - While Tick() or EndOfFrame() walks the list, new sequences go to `started_` and stopped ones
//   are only marked (handle cleared); the list is joined and swept after the walk.
// - A coroutine that is running (or whose wait condition is being evaluated) is never destroyed
//   under its own feet: stopping it marks its Running record, and whoever resumed it destroys it
//   once it has suspended again.

#include "engine/sequence.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/log.h"

namespace vd {

namespace {

// Deadlines reached within this much count as reached: frame times summed in floating point
// (sixty times 1/60) may fall short of the exact total by a rounding error.
constexpr double kDeadlineSlack = 1e-7;

// The coroutines being resumed right now on this thread, innermost first.
struct Running {
    const Sequencer* sequencer;
    const void* owner;
    Sequence::Handle handle;
    bool stopped;
    Running* outer;
};
thread_local Running* tRunning = nullptr;
thread_local Sequencer* tCurrent = nullptr;
thread_local int tStopping = 0;  // nested StopAll calls (a coroutine's destructor may stop others)

bool IsRunning(Sequence::Handle h) {
    for (Running* r = tRunning; r; r = r->outer)
        if (r->handle == h) return true;
    return false;
}

// Makes `r` the innermost running record (and its sequencer current) for the scope's lifetime.
class RunScope {
public:
    RunScope(Running& r, Sequencer* sequencer) : r_(r), previous_(tCurrent) {
        r_.outer = tRunning;
        tRunning = &r_;
        tCurrent = sequencer;
    }
    ~RunScope() {
        tRunning = r_.outer;
        tCurrent = previous_;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    Running& r_;
    Sequencer* previous_;
};

const FrameTime* CurrentTime() {
    Sequencer* s = CurrentSequencer();
    return s ? &s->time() : nullptr;
}

}  // namespace

Sequencer* CurrentSequencer() { return tCurrent; }

void Sequence::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error(std::string("sequence ended by an exception: ") + e.what());
    } catch (...) {
        log::Error("sequence ended by an unknown exception");
    }
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::NextFrame;
    if (const FrameTime* t = CurrentTime()) p.frame = t->frameCount;
}

// A wait computed from bad data (NaN, negative) lasts one frame instead of forever.
static double Duration(double seconds) { return seconds >= 0 ? seconds : 0; }

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    const FrameTime* t = CurrentTime();
    p.wait = WaitKind::GameTime;
    p.until = (t ? t->time : 0) + Duration(seconds);
    if (t) p.frame = t->frameCount;
}

void WaitRealtime::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    const FrameTime* t = CurrentTime();
    p.wait = WaitKind::Realtime;
    p.until = (t ? t->realtimeSinceStartup : 0) + Duration(seconds);
    if (t) p.frame = t->frameCount;
}

Sequencer::Sequencer(const FrameTime& time) : time_(time) {}

Sequencer::~Sequencer() { StopEverything(); }

void Sequencer::Start(const void* owner, Sequence sequence) {
    Entry e{owner, sequence.release()};
    if (!e.handle) return;
    Resume(e);
    if (!e.handle) return;
    (ticking_ ? started_ : entries_).push_back(e);
}

void Sequencer::Resume(Entry& e) {
    const Sequence::Handle h = e.handle;
    auto& p = h.promise();
    // Awaitables other than ours leave these as they are: such a wait ends on the next Tick.
    p.wait = WaitKind::None;
    p.frame = time_.frameCount;
    p.condition = nullptr;
    Running r{this, e.owner, h, false, nullptr};
    {
        RunScope scope(r, this);
        h.resume();
    }
    if (r.stopped || h.done()) {
        // Stopping cleared the entry already; a finished one is cleared here.
        if (e.handle == h) e.handle = {};
        h.destroy();
    }
}

// Asks a waiting condition, guarded like a resume: the condition may stop its own sequence.
// Returns whether the sequence should resume now; destroys it when it was stopped meanwhile.
static bool ConditionHolds(Sequencer* self, const void* owner, Sequence::Handle h,
                           Sequence::Handle& slot) {
    Running r{self, owner, h, false, nullptr};
    bool holds = false;
    {
        RunScope scope(r, self);
        try {
            holds = h.promise().condition && h.promise().condition();
        } catch (const std::exception& e) {
            log::Error(std::string("sequence condition threw: ") + e.what());
            r.stopped = true;
        } catch (...) {
            log::Error("sequence condition threw");
            r.stopped = true;
        }
    }
    if (r.stopped) {
        if (slot == h) slot = {};
        h.destroy();
        return false;
    }
    return holds;
}

void Sequencer::Step(WaitKind phase) {
    if (ticking_) {
        log::Warn("sequencer: a frame phase was run from inside a sequence and is skipped");
        return;
    }
    ticking_ = true;
    const std::uint64_t frame = time_.frameCount;
    // Index loop: entries_ never grows during the walk (new ones go to started_), but taking a
    // reference across a resume would still be fragile.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Sequence::Handle h = entries_[i].handle;
        if (!h) continue;
        const auto& p = h.promise();
        bool ready = false;
        if (phase == WaitKind::EndOfFrame) {
            ready = p.wait == WaitKind::EndOfFrame;
        } else {
            switch (p.wait) {
            case WaitKind::None:
            case WaitKind::NextFrame: ready = frame > p.frame; break;
            case WaitKind::GameTime: ready = frame > p.frame && time_.time + kDeadlineSlack >= p.until; break;
            case WaitKind::Realtime:
                ready = frame > p.frame && time_.realtimeSinceStartup + kDeadlineSlack >= p.until;
                break;
            case WaitKind::Until: ready = ConditionHolds(this, entries_[i].owner, h, entries_[i].handle); break;
            case WaitKind::EndOfFrame: break;
            }
        }
        if (ready && entries_[i].handle) Resume(entries_[i]);
    }
    ticking_ = false;
    entries_.insert(entries_.end(), started_.begin(), started_.end());
    started_.clear();
    Sweep();
}

void Sequencer::Tick() { Step(WaitKind::NextFrame); }

void Sequencer::EndOfFrame() { Step(WaitKind::EndOfFrame); }

void Sequencer::Sweep() {
    auto gone = [](const Entry& e) { return !e.handle; };
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), gone), entries_.end());
    started_.erase(std::remove_if(started_.begin(), started_.end(), gone), started_.end());
}

namespace {

// Stops the sequences of both lists that `match` (by owner). Running ones are only marked: whoever
// resumed them destroys them once they suspend.
template <class List, class Match>
void StopMatching(const Sequencer* self, List& waiting, List& started, Match match) {
    ++tStopping;
    for (Running* r = tRunning; r; r = r->outer)
        if (r->sequencer == self && match(r->owner)) r->stopped = true;
    for (List* list : {&waiting, &started})
        // By index and re-read each time: a destroyed coroutine's locals may start new sequences.
        for (std::size_t i = 0; i < list->size(); ++i) {
            auto& e = (*list)[i];
            if (!e.handle || !match(e.owner)) continue;
            const Sequence::Handle h = e.handle;
            e.handle = {};
            if (!IsRunning(h)) h.destroy();
        }
    --tStopping;
}

}  // namespace

void Sequencer::StopAll(const void* owner) {
    StopMatching(this, entries_, started_, [owner](const void* o) { return o == owner; });
    if (!ticking_ && !tRunning && tStopping == 0) Sweep();
}

void Sequencer::StopEverything() {
    StopMatching(this, entries_, started_, [](const void*) { return true; });
    if (!ticking_ && !tRunning && tStopping == 0) Sweep();
}

std::size_t Sequencer::running() const {
    auto live = [](const std::vector<Entry>& list) {
        return static_cast<std::size_t>(
            std::count_if(list.begin(), list.end(), [](const Entry& e) { return bool(e.handle); }));
    };
    return live(entries_) + live(started_);
}

}  // namespace vd
