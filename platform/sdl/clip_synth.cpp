#include "platform/sdl/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace vd::sdl {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEdge = 0.004;  // seconds of fade at each end of a note, so nothing clicks

// Notes, Hz.
constexpr double C5 = 523.25, E5 = 659.26, G5 = 783.99, A5 = 880.00, C6 = 1046.50, E6 = 1318.51, G6 = 1567.98;

// A mono buffer that notes and noise bursts are mixed into.
class Track {
public:
    Track(int rate, double seconds) : rate_(rate), mix_(std::size_t(std::max(0.0, seconds) * rate), 0.0) {}

    // A note from `at` lasting `length`, gliding from f0 to f1 Hz, dying away with time constant
    // `decay`; `partials` weighs the harmonics 1, 2, 3...
    void Tone(double at, double length, double f0, double f1, double amp, double decay,
              std::initializer_list<double> partials = {1}) {
        double phase = 0;
        Each(at, length, [&](double t, double& out) {
            const double f = f0 + (f1 - f0) * (t / length);
            phase += 2 * kPi * f / rate_;
            double v = 0;
            int k = 1;
            for (double w : partials) v += w * std::sin(phase * k++);
            out += amp * Envelope(t, length, decay) * v;
        });
    }

    // A burst of noise; `brightness` 0..1 (a one-pole low-pass: low is dull, high is hissy).
    void Noise(double at, double length, double amp, double decay, double brightness, std::uint32_t seed) {
        double low = 0;
        Each(at, length, [&](double t, double& out) {
            seed = seed * 1664525u + 1013904223u;
            const double white = double(seed >> 8) / double(1u << 24) * 2 - 1;
            low += brightness * (white - low);
            out += amp * Envelope(t, length, decay) * low;
        });
    }

    // The mix, scaled so its loudest sample reaches `peak` of full scale.
    SynthClip Finish(double peak = 0.7) const {
        double loudest = 0;
        for (double v : mix_) loudest = std::max(loudest, std::fabs(v));
        const double gain = loudest > 0 ? peak * 32767 / loudest : 0;
        SynthClip clip{rate_, {}};
        clip.samples.reserve(mix_.size());
        for (double v : mix_) clip.samples.push_back(static_cast<std::int16_t>(std::lround(v * gain)));
        return clip;
    }

private:
    static double Envelope(double t, double length, double decay) {
        const double in = std::min(1.0, t / kEdge), out = std::min(1.0, (length - t) / kEdge);
        return std::max(0.0, std::min(in, out)) * std::exp(-t / decay);
    }

    template <class F> void Each(double at, double length, F&& f) {
        const auto first = std::size_t(std::max(0.0, at) * rate_);
        const auto count = std::size_t(std::max(0.0, length) * rate_);
        for (std::size_t i = 0; i < count && first + i < mix_.size(); ++i) f(double(i) / rate_, mix_[first + i]);
    }

    int rate_;
    std::vector<double> mix_;
};

SynthClip Button(int rate) {
    Track t(rate, 0.08);
    t.Tone(0, 0.07, 1200, 800, 1, 0.02, {1, 0.3});
    t.Noise(0, 0.012, 0.4, 0.004, 0.5, 7);
    return t.Finish(0.6);
}

SynthClip Bubble(int rate) {
    Track t(rate, 0.2);
    t.Tone(0, 0.14, 380, 1100, 1, 0.06);
    t.Tone(0.06, 0.12, 520, 1500, 0.5, 0.04);
    return t.Finish(0.6);
}

// A rising arpeggio that lands on a ringing chord.
SynthClip Win(int rate) {
    Track t(rate, 1.4);
    const double steps[] = {C5, E5, G5};
    for (int i = 0; i < 3; ++i) t.Tone(0.12 * i, 0.32, steps[i], steps[i], 0.8, 0.16, {1, 0.4, 0.15});
    for (double f : {C6, E6, G6}) t.Tone(0.36, 1.0, f, f, 0.6, 0.38, {1, 0.35, 0.1});
    return t.Finish(0.75);
}

// Clacks of a die bouncing to rest, closer together and softer each time.
SynthClip Dice(int rate) {
    Track t(rate, 0.55);
    const double at[] = {0, 0.07, 0.13, 0.19, 0.27, 0.34, 0.42};
    for (int i = 0; i < 7; ++i) {
        const double amp = 1.0 - 0.1 * i;
        t.Noise(at[i], 0.05, amp, 0.012, 0.35, 11u + std::uint32_t(i));
        t.Tone(at[i], 0.035, 1700 + 250 * (i % 3), 1400, 0.35 * amp, 0.008);
    }
    return t.Finish(0.7);
}

// A falling swoop with a thump: a token knocked home.
SynthClip Cut(int rate) {
    Track t(rate, 0.45);
    t.Tone(0, 0.38, 900, 120, 1, 0.15, {1, 0.5, 0.25});
    t.Noise(0, 0.12, 0.6, 0.05, 0.2, 23);
    t.Tone(0.05, 0.3, 200, 60, 0.7, 0.12);
    return t.Finish(0.75);
}

SynthClip ButtonSelect(int rate) {
    Track t(rate, 0.05);
    t.Tone(0, 0.045, 1500, 1300, 1, 0.012, {1, 0.2});
    return t.Finish(0.55);
}

// Sixteen arpeggio notes over a bass line, 2.4 seconds, the last note ending on the loop's end.
SynthClip CentralWinning(int rate) {
    constexpr double kStep = 0.15;
    Track t(rate, 16 * kStep);
    const double tune[] = {C5, E5, G5, C6, G5, E5, A5, C6, G5, E5, C5, E5, G5, C6, E6, C6};
    for (int i = 0; i < 16; ++i) t.Tone(i * kStep, kStep, tune[i], tune[i], 0.7, 0.09, {1, 0.45, 0.2});
    const double bass[] = {C5 / 4, C5 / 4, A5 / 4, G5 / 4};
    for (int i = 0; i < 4; ++i) t.Tone(i * 4 * kStep, 4 * kStep, bass[i], bass[i], 0.5, 0.3, {1, 0.3});
    return t.Finish(0.7);
}

SynthClip Coin(int rate, int chimes) {
    Track t(rate, 0.2 + 0.09 * chimes);
    for (int i = 0; i < chimes; ++i) {
        const double f = i == 0 ? 1760 : 2349.3;
        t.Tone(0.09 * i, 0.28, f, f, 1, 0.08, {1, 0.5, 0.2});
    }
    return t.Finish(0.6);
}

SynthClip StartButton(int rate) {
    Track t(rate, 0.62);
    t.Tone(0, 0.35, 300, 1200, 0.7, 0.25);
    t.Noise(0, 0.3, 0.3, 0.15, 0.1, 31);
    t.Tone(0.26, 0.35, E6, E6, 0.8, 0.12, {1, 0.4});
    return t.Finish(0.7);
}

SynthClip CancelButton(int rate) {
    Track t(rate, 0.3);
    t.Tone(0, 0.12, 660, 660, 0.9, 0.06, {1, 0.3});
    t.Tone(0.1, 0.18, 440, 440, 0.9, 0.08, {1, 0.3});
    return t.Finish(0.6);
}

// The wheel's pin ticking on its pegs: one tick per step of a 110-step spin. Each step takes
// longer than the one before, and the wheel slows harder over the last quarter of its walk.
SynthClip Pin(int rate) {
    constexpr int kSteps = 110;
    constexpr double kTicking = 6.2, kTail = 0.6;
    const auto slowing = [](double share) {
        return share > 0.98 ? 6.6 : share > 0.95 ? 5.6 : share > 0.85 ? 4.0 : share > 0.75 ? 1.5 : 1.0;
    };
    double weights[kSteps], total = 0;
    for (int i = 0; i < kSteps; ++i) total += weights[i] = i * slowing(double(i) / kSteps);
    Track t(rate, kTicking + kTail);
    double at = 0, lastTick = -1;
    for (int i = 0; i < kSteps; ++i) {
        at += weights[i] / total * kTicking;
        if (at - lastTick < 0.028) continue;  // faster than that is a whirr the ear can't split
        lastTick = at;
        t.Noise(at, 0.02, 0.6, 0.004, 0.6, 41u + std::uint32_t(i));
        t.Tone(at, 0.025, 2600, 2400, 0.5, 0.006);
    }
    t.Tone(kTicking, kTail - 0.05, 180, 140, 0.5, 0.15, {1, 0.4});  // the wheel settling
    return t.Finish(0.6);
}

struct Entry {
    std::string_view name;
    SynthClip (*make)(int rate);
};
constexpr Entry kClips[] = {
    {"button", Button},
    {"bubble", Bubble},
    {"win", Win},
    {"dice", Dice},
    {"cut", Cut},
    {"button_select", ButtonSelect},
    {"central_winning", CentralWinning},
    {"double_bet", [](int rate) { return Coin(rate, 2); }},
    {"single_bet", [](int rate) { return Coin(rate, 1); }},
    {"start_button", StartButton},
    {"cancel_button", CancelButton},
    {"pin", Pin},
};

}  // namespace

std::optional<SynthClip> SynthesizeClip(std::string_view name, int rate) {
    if (rate < 8000 || rate > 192000) return std::nullopt;
    for (const Entry& e : kClips)
        if (e.name == name) return e.make(rate);
    return std::nullopt;
}

std::vector<std::uint8_t> WavBytes(const SynthClip& clip) {
    const auto dataBytes = std::uint32_t(clip.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    text("RIFF");
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(std::uint32_t(clip.rate));
    u32(std::uint32_t(clip.rate) * 2);
    u16(2);
    u16(16);
    text("data");
    u32(dataBytes);
    for (std::int16_t s : clip.samples) u16(std::uint16_t(s));
    return out;
}

}  // namespace vd::sdl
