// A sound player on the audio device.

#include "engine/audio.h"

namespace vd {

void AudioSource::Play() {
    Stop();
    if (clip) voice_ = device_.Play(*clip, pitch, loop);
}

void AudioSource::PlayOneShot(const ClipRef& c) {
    if (c) device_.Play(*c, pitch, false);
}

void AudioSource::Stop() {
    if (voice_) device_.Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ != 0 && device_.IsPlaying(voice_); }

}  // namespace vd
