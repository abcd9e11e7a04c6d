#pragma once
// Sound: clips loaded by name, and sound players (AudioSource) that play them through one
// audio device. Headless runs use a device that plays nothing.

#include <memory>
#include <string>
#include <string_view>

namespace vd {

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
};
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual ClipRef LoadClip(std::string_view name) = 0;
    // Plays `clip`; returns a voice id (0: nothing played).
    virtual int Play(const AudioClip& clip, float pitch, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
};

// A source stops what it plays when it goes, so a looping sound never outlives the scene that
// started it. The device outlives its sources.
class AudioSource {
public:
    explicit AudioSource(AudioDevice& device) : device_(device) {}
    ~AudioSource() { Stop(); }
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;
    ClipRef clip;
    float pitch = 1;
    bool loop = false;

    void Play();                        // replaces what this source plays
    void PlayOneShot(const ClipRef& c); // over whatever plays
    void Stop();
    bool isPlaying() const;

private:
    AudioDevice& device_;
    int voice_ = 0;
};

}  // namespace vd
