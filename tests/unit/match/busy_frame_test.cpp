// A busy frame of a match allocates nothing once its walks run: four tokens walking, the die
// rolling, a skip notice and the turn bar, counted over whole frames with a replaced global
// operator new, leaving out the frames that send a packet or start a probe.

#include "support/allocation_counter.h"
#include "unit/match/match_fixture.h"

namespace vd::test {
namespace {

class BusyFrameTest : public MatchFixture {};

TEST_F(BusyFrameTest, RunningWalksAndTheRollAllocateNothing) {
    constexpr double k60 = 1.0 / 60;
    // The recording fakes themselves must not grow mid-count.
    fake.random.rangeCalls.reserve(4096);
    fake.audio.plays.reserve(4096);
    fake.audio.stops.reserve(4096);
    Seat(2, 4);
    Send("StartPlay", Json("currPlay", 2), k60);
    for (int seat = 0; seat < kSeats; ++seat)
        Send("MoveDice", Json("currPlay", seat, "diceSelectValue", seat, "preValue", 0, "diceSeat", 56, "score", 56,
                              "lScore", 0),
             k60);
    Send("CLICKOUT", Json("currPlay", 2, "diceRValue", 5, "cEnableChe", "yes", "skip", 2), k60);
    Frames(2, k60);  // every walk has taken its first frames

    long total = 0;
    int quiet = 0;
    for (int i = 0; i < 25; ++i) {  // the roll animation runs for 30 frames
        const std::size_t sentBefore = wire->sent.size();
        const std::size_t probesBefore = fake.http.calls.size();
        long allocations = 0;
        {
            AllocationCounter counter;
            Frame(k60);
            allocations = counter.count();
        }
        if (wire->sent.size() != sentBefore || fake.http.calls.size() != probesBefore) continue;
        total += allocations;
        ++quiet;
    }
    EXPECT_EQ(total, 0);
    EXPECT_GT(quiet, 20);
    EXPECT_NE(objects().diceMainBlackImg.object->rotation(), 0) << "the die is still rolling";
    EXPECT_FALSE(objects().scoreTxt[3]->text.empty()) << "the walks are counting";
}

}  // namespace
}  // namespace vd::test
