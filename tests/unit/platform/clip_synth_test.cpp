// The game's synthesized sounds: every clip the scenes load is there, audible, without clicks
// at its ends, and the wheel's ticking long enough for the wheel to pitch it.

#include "platform/sdl/clip_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace vd::sdl {
namespace {

int Peak(const SynthClip& clip, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to && i < clip.samples.size(); ++i) peak = std::max(peak, std::abs(int(clip.samples[i])));
    return peak;
}

TEST(ClipSynth, EveryClipOfBothScenesIsAudibleAndStartsAndEndsQuietly) {
    const struct {
        const char* name;
        float minSeconds, maxSeconds;
    } cases[] = {
        {"button", 0.03f, 0.3f},        {"bubble", 0.05f, 0.5f},         {"win", 0.5f, 3},
        {"dice", 0.2f, 1},              {"cut", 0.2f, 1},                {"button_select", 0.02f, 0.2f},
        {"central_winning", 1, 5},      {"double_bet", 0.1f, 1},         {"single_bet", 0.1f, 1},
        {"start_button", 0.2f, 1.5f},   {"cancel_button", 0.1f, 1},      {"pin", 3, 10},
    };
    for (const auto& c : cases) {
        const auto clip = SynthesizeClip(c.name, 44100);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip->rate, 44100);
        EXPECT_GE(clip->seconds(), c.minSeconds) << c.name;
        EXPECT_LE(clip->seconds(), c.maxSeconds) << c.name;
        const int peak = Peak(*clip, 0, clip->samples.size());
        EXPECT_GT(peak, 32767 / 3) << c.name << " is too quiet";
        EXPECT_LT(peak, 32767) << c.name << " clips";
        // A note cut off mid-swing clicks; the first and last millisecond stay near silence.
        EXPECT_LT(Peak(*clip, 0, 20), peak / 8) << c.name;
        EXPECT_LT(Peak(*clip, clip->samples.size() - 20, clip->samples.size()), peak / 8) << c.name;
    }
}

TEST(ClipSynth, ClipsAreTheSameOnEveryRunAndFollowTheRate) {
    const auto a = SynthesizeClip("dice", 44100), b = SynthesizeClip("dice", 44100);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->samples, b->samples);
    const auto slow = SynthesizeClip("dice", 22050);
    ASSERT_TRUE(slow);
    EXPECT_NEAR(slow->seconds(), a->seconds(), 0.001);
    for (const char* name : {"", "Button", "pin.wav", "../pin", "missing"}) EXPECT_FALSE(SynthesizeClip(name)) << name;
    for (int rate : {0, -44100, 100, 1 << 30}) EXPECT_FALSE(SynthesizeClip("pin", rate)) << rate;
}

// The wheel plays "pin" at (length - 0.6) / walk time: the ticks must fill the clip up to its
// tail, slowing down, or the last ticks would not meet the wheel's last steps.
TEST(ClipSynth, TheTickingSlowsDownAndStopsWhereTheTailBegins) {
    const auto pin = SynthesizeClip("pin", 44100);
    ASSERT_TRUE(pin);
    const std::size_t tail = pin->samples.size() - std::size_t(0.6 * pin->rate);
    std::vector<std::size_t> ticks;  // where a tick starts: loud after a quiet stretch
    std::size_t quiet = 1000;
    for (std::size_t i = 0; i < tail; ++i) {
        if (std::abs(int(pin->samples[i])) > 4000) {
            if (quiet >= 400) ticks.push_back(i);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    ASSERT_GT(ticks.size(), 20u);
    const double firstGap = double(ticks[1] - ticks[0]), lastGap = double(ticks.back() - ticks[ticks.size() - 2]);
    EXPECT_GT(lastGap, 4 * firstGap);
    EXPECT_GT(double(ticks.back()), 0.9 * double(tail)) << "the ticking reaches the tail";
}

TEST(ClipSynth, WavBytesCarryTheSamples) {
    const auto clip = SynthesizeClip("button", 22050);
    ASSERT_TRUE(clip);
    const auto wav = WavBytes(*clip);
    ASSERT_EQ(wav.size(), 44 + 2 * clip->samples.size());
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(wav[24] | (wav[25] << 8) | (wav[26] << 16), 22050);
    EXPECT_EQ(std::int16_t(wav[44 + 2 * 100] | (wav[45 + 2 * 100] << 8)), clip->samples[100]);
}

}  // namespace
}  // namespace vd::sdl
