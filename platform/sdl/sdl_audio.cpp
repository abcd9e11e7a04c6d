#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "engine/log.h"
#include "platform/sdl/clip_synth.h"

namespace vd {

namespace {

constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 64;
constexpr std::size_t kPitchedCopies = 8;
constexpr float kMinPitch = 0.25f, kMaxPitch = 4.0f;

// A clip name is a file name within assets/sounds, never a path.
bool IsClipName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.' || c == ' ';
    });
}

}  // namespace

struct SdlAudioDevice::Impl {
    std::filesystem::path soundDir;
    bool systemUp = false;  // SDL's audio system, which may be up without an output
    bool open = false;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;

    struct Loaded {
        ClipRef clip;
        Mix_Chunk* chunk = nullptr;  // null: the file was missing
    };
    std::map<std::string, Loaded, std::less<>> clips;

    struct Pitched {
        std::string name;
        int key = 0;  // pitch in hundredths
        Mix_Chunk* chunk = nullptr;
        std::uint64_t lastUse = 0;
    };
    std::vector<Pitched> pitched;
    std::uint64_t uses = 0;

    std::vector<int> voiceOfChannel;
    int nextVoice = 1;

    bool Playing(const Mix_Chunk* chunk) const {
        for (int c = 0; c < int(voiceOfChannel.size()); ++c)
            if (Mix_Playing(c) && Mix_GetChunk(c) == chunk) return true;
        return false;
    }

    // A copy of `source` resampled to play `pitch` times as fast (16-bit samples only).
    Mix_Chunk* Resample(const Mix_Chunk& source, float pitch) const {
        if (format != AUDIO_S16SYS || channels <= 0) return nullptr;
        const std::size_t frameBytes = 2 * std::size_t(channels);
        const std::size_t frames = source.alen / frameBytes;
        const std::size_t outFrames = std::size_t(double(frames) / pitch);
        if (frames < 2 || outFrames == 0) return nullptr;
        auto* out = static_cast<Sint16*>(SDL_malloc(outFrames * frameBytes));
        auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
        if (!out || !chunk) {
            SDL_free(out);
            SDL_free(chunk);
            return nullptr;
        }
        const auto* in = reinterpret_cast<const Sint16*>(source.abuf);
        for (std::size_t i = 0; i < outFrames; ++i) {
            const double at = double(i) * pitch;
            const std::size_t f = std::min(std::size_t(at), frames - 2);
            const double t = std::min(1.0, at - double(f));
            for (int c = 0; c < channels; ++c) {
                const double a = in[f * channels + c], b = in[(f + 1) * channels + c];
                out[i * channels + c] = static_cast<Sint16>(std::lround(a + (b - a) * t));
            }
        }
        chunk->allocated = 1;  // Mix_FreeChunk frees the samples too
        chunk->abuf = reinterpret_cast<Uint8*>(out);
        chunk->alen = static_cast<Uint32>(outFrames * frameBytes);
        chunk->volume = source.volume;
        return chunk;
    }

    // The game's own sound of that name, converted to the output's format.
    Mix_Chunk* Synthesized(const std::string& name) const {
        const auto clip = sdl::SynthesizeClip(name, frequency > 0 ? frequency : 44100);
        if (!clip) return nullptr;
        const auto wav = sdl::WavBytes(*clip);
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
        if (!chunk) log::Warn("audio: cannot use the sound \"" + name + "\": " + Mix_GetError());
        return chunk;
    }

    Mix_Chunk* PitchedChunk(const std::string& name, Mix_Chunk* original, float pitch) {
        const int key = static_cast<int>(std::lround(std::clamp(pitch, kMinPitch, kMaxPitch) * 100));
        if (key == 100) return original;
        for (auto& p : pitched)
            if (p.key == key && p.name == name) {
                p.lastUse = ++uses;
                return p.chunk;
            }
        Mix_Chunk* chunk = Resample(*original, key / 100.0f);
        if (!chunk) return original;
        if (pitched.size() >= kPitchedCopies) {
            // Drop the copy unused longest, unless it is still sounding.
            auto victim = pitched.end();
            for (auto it = pitched.begin(); it != pitched.end(); ++it)
                if (!Playing(it->chunk) && (victim == pitched.end() || it->lastUse < victim->lastUse)) victim = it;
            if (victim != pitched.end()) {
                Mix_FreeChunk(victim->chunk);
                pitched.erase(victim);
            }
        }
        pitched.push_back({name, key, chunk, ++uses});
        return chunk;
    }
};

namespace {

void Silent(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card the ALSA library prints a screen of "ALSA lib …" lines of its own to
// standard error while SDL tries it; SDL's failure, which we log in one line, says the same.
// SDL loads the library at run time, so it is reached the same way, when it is there at all,
// and stays loaded so that the handler stays valid.
void QuietenAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&Silent);
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(std::filesystem::path baseDir) : impl_(std::make_unique<Impl>()) {
    impl_->soundDir = std::move(baseDir) / "assets" / "sounds";
    QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warn(std::string("audio: no audio system: ") + SDL_GetError());
        return;
    }
    impl_->systemUp = true;
    // Without an output the audio system stays up until the device goes: shutting it down waits
    // for its device watcher's next wake-up, up to a tenth of a second the first frame need
    // not wait for.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log::Warn(std::string("audio: no output: ") + Mix_GetError());
        return;
    }
    impl_->open = true;
    Mix_QuerySpec(&impl_->frequency, &impl_->format, &impl_->channels);
    impl_->voiceOfChannel.assign(std::size_t(Mix_AllocateChannels(kFirstChannels)), 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (impl_->open) {
        Mix_HaltChannel(-1);
        for (auto& p : impl_->pitched) Mix_FreeChunk(p.chunk);
        for (auto& [name, loaded] : impl_->clips)
            if (loaded.chunk) Mix_FreeChunk(loaded.chunk);
        Mix_CloseAudio();
    }
    if (impl_->systemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::ok() const { return impl_->open; }

ClipRef SdlAudioDevice::LoadClip(std::string_view name) {
    if (auto it = impl_->clips.find(name); it != impl_->clips.end()) return it->second.clip;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    Mix_Chunk* chunk = nullptr;
    if (!IsClipName(name)) {
        log::Warn("audio: \"" + clip->name + "\" is not a clip name");
    } else if (impl_->open) {
        for (const char* ext : {".wav", ".ogg"}) {
            const auto file = impl_->soundDir / (clip->name + ext);
            if (!std::filesystem::is_regular_file(file)) continue;
            chunk = Mix_LoadWAV(file.c_str());
            if (!chunk) log::Warn("audio: cannot load " + file.string() + ": " + Mix_GetError());
            break;
        }
        if (!chunk) chunk = impl_->Synthesized(clip->name);
        if (!chunk) log::Warn("audio: no sound for \"" + clip->name + "\"");
    }
    if (chunk && impl_->frequency > 0 && impl_->channels > 0) {
        const int sampleBytes = SDL_AUDIO_BITSIZE(impl_->format) / 8;
        clip->length = float(double(chunk->alen) / (double(impl_->frequency) * impl_->channels * sampleBytes));
    }
    impl_->clips.emplace(clip->name, Impl::Loaded{clip, chunk});
    return clip;
}

int SdlAudioDevice::Play(const AudioClip& clip, float pitch, bool loop) {
    if (!impl_->open) return 0;
    auto it = impl_->clips.find(clip.name);
    if (it == impl_->clips.end()) {
        LoadClip(clip.name);
        it = impl_->clips.find(clip.name);
    }
    Mix_Chunk* chunk = it->second.chunk;
    if (!chunk) return 0;
    if (std::isfinite(pitch) && pitch > 0) chunk = impl_->PitchedChunk(it->first, chunk, pitch);
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && impl_->voiceOfChannel.size() < std::size_t(kMaxChannels)) {
        impl_->voiceOfChannel.resize(std::size_t(Mix_AllocateChannels(int(impl_->voiceOfChannel.size()) * 2)), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= int(impl_->voiceOfChannel.size())) return 0;
    const int voice = impl_->nextVoice++;
    impl_->voiceOfChannel[std::size_t(channel)] = voice;
    return voice;
}

void SdlAudioDevice::Stop(int voice) {
    if (voice == 0) return;
    for (int c = 0; c < int(impl_->voiceOfChannel.size()); ++c)
        if (impl_->voiceOfChannel[std::size_t(c)] == voice) {
            Mix_HaltChannel(c);
            impl_->voiceOfChannel[std::size_t(c)] = 0;
        }
}

bool SdlAudioDevice::IsPlaying(int voice) const {
    if (voice == 0) return false;
    for (int c = 0; c < int(impl_->voiceOfChannel.size()); ++c)
        if (impl_->voiceOfChannel[std::size_t(c)] == voice) return Mix_Playing(c) != 0;
    return false;
}

}  // namespace vd
