/*
 * Runs a spin as a chain of sequences: Roll starts Rolling, which starts Rewarding, which starts
 * Win, each as the last act of the one before. The two walks share prevIndex, roll and i, so only
 * one spin may run at a time. Results pass through the controller: its number is set before IsWin
 * is asked, and its value before Win is called. The controller and sound instances must exist
 * before Roll.
 */
#include "roulette/wheel.h"

#include <charconv>
#include <string>

#include "engine/log.h"
#include "roulette/controller.h"
#include "roulette/deck.h"
#include "roulette/sound_controller.h"

namespace vd {

Roulette* Roulette::instance = nullptr;

namespace {

// The first band whose start the step has passed (single precision, strict) gives its factor.
struct Band {
    float from;  // share of the walk
    float factor;
};
constexpr Band kWaitBands[] = {{0.98f, 0.0035f}, {0.95f, 0.003f}, {0.85f, 0.002f}, {0.75f, 0.00075f}};
constexpr Band kEstimateBands[] = {{0.98f, 0.0033f}, {0.95f, 0.0028f}, {0.85f, 0.002f}, {0.75f, 0.00075f}};
constexpr float kSlowest = 0.0005f;

template <std::size_t N>
float Factor(const Band (&bands)[N], int i, int roll) {
    const float step = static_cast<float>(i);
    for (const Band& band : bands)
        if (step > band.from * static_cast<float>(roll)) return band.factor;
    return kSlowest;
}

}  // namespace

Roulette::Roulette(Sequencer& sequencer, Random& random, RouletteObjects& objects)
    : sequencer_(sequencer), random_(random), objects_(objects), blinker_(sequencer) {}

Roulette::~Roulette() {
    // Suspended walks still use this object's members, so they must end before it goes.
    sequencer_.StopAll(this);
    if (instance == this) instance = nullptr;
}

float Roulette::GetWait(int i, int roll) { return static_cast<float>(i) * Factor(kWaitBands, i, roll); }

float Roulette::GetAllTime(int roll) {
    float sum = 0;
    for (int step = 0; step < roll; ++step) sum += static_cast<float>(step) * Factor(kEstimateBands, step, roll);
    return sum;
}

// The strict tests run from the rarest down: index 2 has about 0.01 %, 4 about 0.99 %, 1 and 3
// about 1 % each, and 0 the remaining 97 %.
int Roulette::GetReward() {
    const float u = random_.Value();
    if (u > 0.9999f) return 2;
    if (u > 0.99f) return 4;
    if (u > 0.98f) return 1;
    if (u > 0.97f) return 3;
    return 0;
}

int Roulette::NameValue(const GameObject& object) {
    const std::string& name = object.name();
    int value = 0;
    // The whole name must be a number: "12x" logs an error but still gives 12, and a name without
    // leading digits gives 0.
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (ec != std::errc{} || ptr != name.data() + name.size()) log::Error("roulette: wheel image \"" + name + "\" is not named by a number");
    return value;
}

void Roulette::Roll() {
    spinning_ = true;
    sequencer_.Start(this, Rolling());
}

Sequence Roulette::Rolling() {
    prevIndex = 0;
    // 130 values taken modulo 13: each of the 13 extra steps exactly as likely.
    const int k = random_.Range(0, 130) % kWheelNumbers;
    // Eight full laps plus k. The last step is roll - 1, so k = 5 ends at 108 % 13 = cell 4, and k
    // = 0 at cell 12.
    roll = 104 + k;
    SoundController::instance->PlayPin(GetAllTime(roll));
    for (i = 0; i < roll; ++i) {
        objects_.numbers[prevIndex]->enabled = false;
        prevIndex = i % kWheelNumbers;
        objects_.numbers[prevIndex]->enabled = true;
        co_await WaitSeconds{GetWait(i, roll)};
    }
    // Also resets the pitch PlayPin set, which PlayWinning leaves as it finds it.
    SoundController::instance->PlaySelect();
    Controller::instance->number = NameValue(*objects_.numbers[prevIndex].object);
    sequencer_.Start(this, Rewarding());
}

Sequence Roulette::Rewarding() {
    Controller& controller = *Controller::instance;
    prevIndex = 0;
    if (!controller.IsWin()) {
        for (auto& reward : objects_.rewards) blinker_.Blink(*reward);
        controller.value = -1;
        co_await WaitSeconds{1};
        sequencer_.Start(this, Win());
        co_return;
    }
    SoundController::instance->PlayWinning();
    // Fifty is ten full laps and the loop includes roll itself, so the light stops on the drawn
    // index: 53 % 5 = 3.
    roll = 50 + GetReward();
    for (i = 0; i <= roll; ++i) {
        objects_.rewards[prevIndex]->enabled = false;
        prevIndex = i % kRewards;
        objects_.rewards[prevIndex]->enabled = true;
        const float step = static_cast<float>(i);
        const float steps = static_cast<float>(roll);
        // The last stretch waits twice: step 50 of 50 takes 0.1 + 0.08 s.
        if (step > 0.98f * steps) {
            co_await WaitSeconds{0.002f * step};
            co_await WaitSeconds{0.0016f * step};
        } else if (step > 0.9f * steps) {
            co_await WaitSeconds{0.0016f * step};
        } else if (step > 0.8f * steps) {
            co_await WaitSeconds{0.001f * step};
        } else if (step > 0.7f * steps) {
            co_await WaitSeconds{0.0008f * step};
        } else {
            co_await WaitSeconds{0.0005f * step};
        }
    }
    SoundController::instance->StopWining();
    controller.value = NameValue(*objects_.rewards[prevIndex].object);
    blinker_.Blink(*objects_.glow);
    sequencer_.Start(this, Win());
}

Sequence Roulette::Win() {
    Controller& controller = *Controller::instance;
    controller.Win();
    co_await WaitSeconds{3};
    blinker_.Set(*objects_.glow, false);
    // Compared as text, so a multiplier's name must be its value in plain decimal; after a loss
    // this is "-1".
    const std::string drawn = std::to_string(controller.value);
    for (auto& reward : objects_.rewards)
        if (reward.object->name() != drawn) blinker_.Set(*reward, false);
    // Cleared before the payout, so whatever Reward runs already sees the wheel at rest.
    spinning_ = false;
    controller.Reward();
}

void Roulette::SoftReset() {
    for (auto& reward : objects_.rewards) reward->enabled = false;
}

void Roulette::Reset() {
    SoftReset();
    for (auto& number : objects_.numbers) number->enabled = false;
}

}  // namespace vd
