// An idle frame of the Ludo scene allocates nothing: counted with a replaced global operator
// new over whole frames (link dispatch, update, sequences), leaving out the frames that send.

#include <atomic>
#include <cstdlib>
#include <new>

#include "unit/scene/ludo_fixture.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void* Allocate(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vd::test {
namespace {

class IdleFrameTest : public LudoFixture {
protected:
    // Allocations over `frames` frames of 1/60 s, not counting frames that sent a packet.
    long CountOverFrames(int frames, int* quietFrames) {
        long total = 0;
        *quietFrames = 0;
        for (int i = 0; i < frames; ++i) {
            const std::size_t sentBefore = wire->sent.size();
            const std::size_t probesBefore = fake.http.calls.size();
            gAllocations = 0;
            gCounting = true;
            Frame(1.0 / 60);
            gCounting = false;
            if (wire->sent.size() != sentBefore || fake.http.calls.size() != probesBefore) continue;
            total += gAllocations;
            ++*quietFrames;
        }
        return total;
    }
};

TEST_F(IdleFrameTest, SteadyFramesAllocateNothing) {
    // The counter sees what it should see.
    gAllocations = 0;
    gCounting = true;
    auto probe = std::make_unique<std::string>(64, 'x');
    gCounting = false;
    ASSERT_GE(gAllocations, 1);
    probe.reset();

    Start();
    wire->Up();
    Frames(130, 1.0 / 60);  // warm up, one heartbeat included

    int quiet = 0;
    // Waiting for the probe's answer, with the waiting image turning.
    EXPECT_EQ(CountOverFrames(200, &quiet), 0);
    EXPECT_GT(quiet, 150);

    // Between two probes.
    ASSERT_TRUE(fake.http.RespondLast(200));
    Frame(1.0 / 60);
    EXPECT_EQ(CountOverFrames(100, &quiet), 0);
    EXPECT_GT(quiet, 90);
}

}  // namespace
}  // namespace vd::test
