#pragma once
// Sound through SDL_mixer. A clip is the file "assets/sounds/<name>.wav" (or ".ogg") under a
// base directory when one is installed, else the game's own synthesized sound of that name
// (clip_synth.h); loaded once and kept. A name with neither has length 0 and plays nothing
// (logged once). SDL_mixer has no pitch control, so a pitched voice plays a resampled copy of
// the clip (higher pitch, shorter sound, as a sped-up tape); the last few copies are kept.
// Voice ids are never reused, so stopping a voice that has ended cannot cut another sound.
// NullAudioDevice stands in where there is no sound at all (headless runs).

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio.h"

namespace vd {

class SdlAudioDevice final : public AudioDevice {
public:
    explicit SdlAudioDevice(std::filesystem::path baseDir);  // opens the default output
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool ok() const;  // false: no output could be opened; clips then have length 0

    ClipRef LoadClip(std::string_view name) override;
    int Play(const AudioClip& clip, float pitch, bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class NullAudioDevice final : public AudioDevice {
public:
    ClipRef LoadClip(std::string_view name) override {
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::string(name);
        clip->length = 0.5f;
        return clip;
    }
    int Play(const AudioClip&, float, bool) override { return 0; }
    void Stop(int) override {}
    bool IsPlaying(int) const override { return false; }
};

}  // namespace vd
