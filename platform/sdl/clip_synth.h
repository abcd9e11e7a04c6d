#pragma once
// The game's own sounds, synthesized from a few lines of code each: the Ludo scene's effects
// ("button", "bubble", "win", "dice", "cut") and the roulette's clips ("button_select",
// "central_winning", "double_bet", "single_bet", "start_button", "cancel_button", "pin").
// The audio device plays these when no sound file of the same name is installed, so the game
// sounds complete with no outside assets. Every clip is the same on every run.
//
// "pin" is the wheel's ticking: one tick per step of a typical spin, slowing as the wheel does,
// then a 0.6 second tail; the wheel pitches the clip so that the ticks span its walk.
// "central_winning" loops without a seam.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vd::sdl {

struct SynthClip {
    int rate = 0;                        // samples per second
    std::vector<std::int16_t> samples;  // mono
    float seconds() const { return rate > 0 ? float(samples.size()) / float(rate) : 0; }
};

// The clip of that name, or nothing for a name the game has no sound for.
std::optional<SynthClip> SynthesizeClip(std::string_view name, int rate = 44100);

// A 16-bit mono PCM WAV file of `clip`, as SDL_mixer reads it.
std::vector<std::uint8_t> WavBytes(const SynthClip& clip);

}  // namespace vd::sdl
