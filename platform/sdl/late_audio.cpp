/*
 * Hands calls to the attached output; before there is one, it gives out placeholder clips by name
 * and answers playback calls with silence.
 */
#include "platform/sdl/late_audio.h"

#include <algorithm>
#include <string>

namespace vd {

void LateAudioDevice::Attach(std::unique_ptr<AudioDevice> output) {
    output_ = std::move(output);
    if (!output_) return;
    // Callers share these clip objects, so writing the length in place reaches the references they
    // already hold. A null output returns above and keeps the list for a later Attach.
    for (const auto& clip : early_) clip->length = output_->LoadClip(clip->name)->length;
    early_.clear();
}

ClipRef LateAudioDevice::LoadClip(std::string_view name) {
    if (output_) return output_->LoadClip(name);
    const auto known = std::find_if(early_.begin(), early_.end(), [&](const auto& c) { return c->name == name; });
    if (known != early_.end()) return *known;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    early_.push_back(clip);
    return clip;
}

// The output knows a clip by its name, so clips loaded before it came play through it too.
int LateAudioDevice::Play(const AudioClip& clip, float pitch, bool loop) {
    return output_ ? output_->Play(clip, pitch, loop) : 0;
}

void LateAudioDevice::Stop(int voice) {
    if (output_) output_->Stop(voice);
}

bool LateAudioDevice::IsPlaying(int voice) const { return output_ && output_->IsPlaying(voice); }

}  // namespace vd
