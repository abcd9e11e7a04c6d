// An idle frame of the Ludo scene allocates nothing: counted with a replaced global operator
// new over whole frames (link dispatch, update, sequences), leaving out the frames that send.

#include "support/allocation_counter.h"
#include "unit/scene/ludo_fixture.h"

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
            long allocations = 0;
            {
                AllocationCounter counter;
                Frame(1.0 / 60);
                allocations = counter.count();
            }
            if (wire->sent.size() != sentBefore || fake.http.calls.size() != probesBefore) continue;
            total += allocations;
            ++*quietFrames;
        }
        return total;
    }
};

TEST_F(IdleFrameTest, SteadyFramesAllocateNothing) {
    // The counter sees what it should see.
    {
        AllocationCounter counter;
        auto probe = std::make_unique<std::string>(64, 'x');
        ASSERT_GE(counter.count(), 1);
    }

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
