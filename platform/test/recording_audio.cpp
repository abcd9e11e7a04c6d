/*
 * Play numbers voices upwards from 1 and lists them in `playing_` until Stop takes them out. The
 * public vectors are only appended to here, so a test can read the whole history afterwards.
 */
#include "platform/test/recording_audio.h"

#include <algorithm>
#include <memory>

namespace vd::test {

ClipRef RecordingAudioDevice::LoadClip(std::string_view name) {
    loads.emplace_back(name);
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    auto it = lengths.find(name);
    clip->length = it == lengths.end() ? 1.0f : it->second;
    return clip;
}

int RecordingAudioDevice::Play(const AudioClip& clip, float pitch, bool loop) {
    const int voice = nextVoice_++;
    plays.push_back({clip.name, pitch, loop, voice});
    playing_.push_back(voice);
    return voice;
}

void RecordingAudioDevice::Stop(int voice) {
    // Play starts at 1, so 0 means no voice and is not recorded. Other numbers are, even if
    // already stopped.
    if (voice == 0) return;
    stops.push_back(voice);
    std::erase(playing_, voice);
}

bool RecordingAudioDevice::IsPlaying(int voice) const {
    return std::find(playing_.begin(), playing_.end(), voice) != playing_.end();
}

std::vector<std::string> RecordingAudioDevice::playedNames() const {
    std::vector<std::string> names;
    names.reserve(plays.size());
    for (const auto& p : plays) names.push_back(p.clip);
    return names;
}

}  // namespace vd::test
