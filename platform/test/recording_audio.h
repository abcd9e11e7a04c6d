#pragma once
// An audio device for unit tests: clips load by name (any name), every Play is recorded with
// its clip, pitch and loop flag, and a voice plays until it is stopped or the test ends it.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"

namespace vd::test {

class RecordingAudioDevice final : public AudioDevice {
public:
    struct PlayCall {
        std::string clip;
        float pitch = 1;
        bool loop = false;
        int voice = 0;
    };

    ClipRef LoadClip(std::string_view name) override;
    int Play(const AudioClip& clip, float pitch, bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;

    void Finish(int voice) { Stop(voice); }  // a one-shot ran out
    std::vector<std::string> playedNames() const;

    std::map<std::string, float, std::less<>> lengths;  // clip lengths; absent: 1 second
    std::vector<std::string> loads;
    std::vector<PlayCall> plays;
    std::vector<int> stops;

private:
    std::vector<int> playing_;
    int nextVoice_ = 1;
};

}  // namespace vd::test
