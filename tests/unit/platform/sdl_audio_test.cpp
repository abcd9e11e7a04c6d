// Sound through SDL_mixer on SDL's dummy output, which plays in real time without hardware.

#include "platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_dir.h"

namespace vd {
namespace {

// A 16-bit stereo WAV file of `seconds` of a quiet tone.
void WriteWav(const std::filesystem::path& file, double seconds) {
    const int rate = 44100, channels = 2;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataBytes = frames * channels * 2;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(channels * 2);
    u16(16);
    out << "data";
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(2000 * std::sin(i * 0.05));
        u16(std::uint16_t(s));
        u16(std::uint16_t(s));
    }
}

class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        WriteWav(dir / "assets/sounds/pin.wav", 2.0);
        WriteWav(dir / "assets/sounds/tick.wav", 0.05);
        device = std::make_unique<SdlAudioDevice>(dir.path());
        if (!device->ok()) GTEST_SKIP() << "no audio output, not even SDL's dummy one";
    }
    test::TempDir dir;
    std::unique_ptr<SdlAudioDevice> device;
};

// With no sound card (or none ALSA can open), the device says so in one log line of ours:
// nothing of the sound library's own goes to standard error.
TEST(SdlAudioWithoutACard, TheSoundLibraryPrintsNothingOfItsOwn) {
    test::TempDir dir;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string savedDriver = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CARD", "97", 1);  // the library's own settings read it: a card no machine has

    const std::filesystem::path errFile = dir.path() / "stderr";
    std::fflush(stderr);
    const int savedErr = dup(2);
    const int file = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
    const bool opened = SdlAudioDevice(dir.path()).ok();
    std::fflush(stderr);
    dup2(savedErr, 2);
    close(savedErr);
    unsetenv("ALSA_CARD");
    if (driver) setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");

    std::ifstream in(errFile);
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(opened);
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
}

TEST_F(SdlAudio, ClipsLoadOnceWithTheirLength) {
    auto pin = device->LoadClip("pin");
    EXPECT_EQ(pin->name, "pin");
    EXPECT_NEAR(pin->length, 2.0, 0.01);
    EXPECT_EQ(device->LoadClip("pin"), pin);
    const char* unusable[] = {"missing", "../sounds/pin", "/etc/passwd", ".hidden", "", "../sounds/dice"};
    for (const char* name : unusable) {
        auto clip = device->LoadClip(name);
        EXPECT_EQ(clip->length, 0) << name;
        EXPECT_EQ(device->Play(*clip, 1, false), 0) << name;
    }
}

// With no sound files installed, the scenes' clips are the game's own synthesized sounds; an
// installed file still wins ("pin" above is the test's two-second file).
TEST_F(SdlAudio, TheGamesOwnSoundsPlayWithoutSoundFiles) {
    const char* clips[] = {"button",     "bubble",     "win",          "dice",          "cut", "button_select",
                           "central_winning", "double_bet", "single_bet", "start_button", "cancel_button"};
    for (const char* name : clips) {
        auto clip = device->LoadClip(name);
        EXPECT_GT(clip->length, 0.02f) << name;
        const int voice = device->Play(*clip, name == std::string("central_winning") ? 1.0f : 1.3f, false);
        EXPECT_GT(voice, 0) << name;
        EXPECT_TRUE(device->IsPlaying(voice)) << name;
        device->Stop(voice);
    }
    auto loop = device->LoadClip("central_winning");
    const int voice = device->Play(*loop, 1, true);
    SDL_Delay(static_cast<Uint32>(loop->length * 1000) + 300);
    EXPECT_TRUE(device->IsPlaying(voice)) << "the winning loop goes round";
    device->Stop(voice);
    EXPECT_NEAR(device->LoadClip("pin")->length, 2.0, 0.01);

    device.reset();  // one output at a time
    test::TempDir empty;
    SdlAudioDevice bare(empty.path());
    ASSERT_TRUE(bare.ok());
    EXPECT_GT(bare.LoadClip("pin")->length, 3.0f) << "the ticking is long enough to be pitched";
}

TEST_F(SdlAudio, VoicesPlayUntilStoppedAndAreNeverReused) {
    auto pin = device->LoadClip("pin");
    const int a = device->Play(*pin, 1, true);
    const int b = device->Play(*pin, 1.7f, false);  // a pitched copy
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(device->IsPlaying(a));
    EXPECT_TRUE(device->IsPlaying(b));
    device->Stop(a);
    EXPECT_FALSE(device->IsPlaying(a));
    EXPECT_TRUE(device->IsPlaying(b));
    device->Stop(b);

    // A voice that ended keeps its id dead even when its channel plays something new.
    auto tick = device->LoadClip("tick");
    const int c = device->Play(*tick, 1, false);
    ASSERT_TRUE(test::WaitUntil([&] { return !device->IsPlaying(c); }, 5));
    const int d = device->Play(*pin, 1, false);
    device->Stop(c);
    EXPECT_TRUE(device->IsPlaying(d));
    EXPECT_FALSE(device->IsPlaying(0));
}

TEST_F(SdlAudio, ManyVoicesAtOnceAndManyPitches) {
    auto pin = device->LoadClip("pin");
    std::vector<int> voices;
    for (int i = 0; i < 40; ++i) voices.push_back(device->Play(*pin, 0.5f + 0.05f * float(i), false));
    for (int v : voices) EXPECT_TRUE(device->IsPlaying(v));
    for (float odd : {0.0f, -1.0f, NAN, INFINITY, 100.0f}) EXPECT_GT(device->Play(*pin, odd, false), 0) << odd;
}

}  // namespace
}  // namespace vd
