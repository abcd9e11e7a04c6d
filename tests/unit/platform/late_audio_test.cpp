// The audio device that stands in until the sound output opens after the first frame.

#include <gtest/gtest.h>

#include <memory>

#include "platform/sdl/late_audio.h"
#include "platform/test/recording_audio.h"

namespace vd {
namespace {

// Tests an audio device that can be used before the real output exists and forwards to it once
// attached. Until then LoadClip already hands out clips while Play returns 0, meaning no voice.
// Attach loads the waiting clips into the output and fills in their lengths, so references taken
// early stay good. It also takes ownership of output, which is why the tests look at the recording
// through recorded, bound beforehand.
struct LateAudio : ::testing::Test {
    LateAudioDevice late;
    std::unique_ptr<test::RecordingAudioDevice> output = std::make_unique<test::RecordingAudioDevice>();
    test::RecordingAudioDevice& recorded = *output;
};

TEST_F(LateAudio, BeforeTheOutputNothingPlaysAndClipsWaitForIt) {
    const ClipRef dice = late.LoadClip("dice");
    EXPECT_EQ(late.LoadClip("dice"), dice) << "one clip per name, as an output keeps them";
    EXPECT_EQ(late.Play(*dice, 1, false), 0);
    EXPECT_FALSE(late.IsPlaying(0));
    late.Stop(0);

    // Has to be set before Attach, since the waiting clip is loaded and takes its length there.
    recorded.lengths["dice"] = 0.25f;
    late.Attach(std::move(output));
    EXPECT_TRUE(late.attached());
    EXPECT_EQ(recorded.loads, std::vector<std::string>{"dice"}) << "loaded into the output when it comes";
    EXPECT_FLOAT_EQ(dice->length, 0.25f) << "the early clip takes the output's length";
}

TEST_F(LateAudio, AnEarlyClipPlaysThroughTheOutputOnceItCame) {
    const ClipRef win = late.LoadClip("win");
    late.Attach(std::move(output));
    const int voice = late.Play(*win, 1.5f, true);
    ASSERT_NE(voice, 0);
    ASSERT_EQ(recorded.plays.size(), 1u);
    EXPECT_EQ(recorded.plays[0].clip, "win");
    EXPECT_FLOAT_EQ(recorded.plays[0].pitch, 1.5f);
    EXPECT_TRUE(recorded.plays[0].loop);
    EXPECT_TRUE(late.IsPlaying(voice));
    late.Stop(voice);
    EXPECT_FALSE(late.IsPlaying(voice));

    late.LoadClip("cut");
    EXPECT_EQ(recorded.loads.back(), "cut") << "clips loaded later go straight to the output";
}

}  // namespace
}  // namespace vd
