#pragma once
// An audio device that is there from the first frame and plays through one opened later. Opening
// the sound output can take longer than a frame (a sound server to reach, or a sound library
// that parses its configuration twice before it finds no card), and nothing sounds before the
// player's first tap, so the window opens the output after its first frame is on screen.
// Clips loaded before then are loaded into the output when it comes, and take the lengths it
// gives them; until then nothing plays.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio.h"

namespace vd {

class LateAudioDevice final : public AudioDevice {
public:
    // `output` plays from now on.
    void Attach(std::unique_ptr<AudioDevice> output);
    bool attached() const { return output_ != nullptr; }

    ClipRef LoadClip(std::string_view name) override;
    int Play(const AudioClip& clip, float pitch, bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;

private:
    std::unique_ptr<AudioDevice> output_;
    std::vector<std::shared_ptr<AudioClip>> early_;  // loaded before the output came
};

}  // namespace vd
