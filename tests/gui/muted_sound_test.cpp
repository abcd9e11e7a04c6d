// A muted client plays nothing: the Ludo scene's effects and the roulette's clips requested on
// the real SDL_mixer output start no channel while the player's sound setting is off, and do
// once it is on again; and a looping clip ends with the scene that plays it. The settings are
// switched by clicks in a real window. SDL's dummy output
// plays in real time without sound hardware (and keeps a desk quiet while the tests run).

#include <SDL_mixer.h>

#include <cstdlib>
#include <memory>

#include "core/ludo_values.h"
#include "core/settings.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/test/fake_services.h"
#include "platform/test/fake_transport.h"
#include "scene/ludo_manager.h"
#include "scene/roulette_scene.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

class MemoryPreferences final : public Preferences {
protected:
    void Persist(std::string_view, const Value*) override {}
};

class SoundOnScreen : public InWindow<> {
protected:
    void Arrange() override {
        LudoValues::Reset();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = std::make_unique<SdlAudioDevice>(sounds.path());  // no files: the game's own sounds
        if (!audio->ok()) GTEST_SKIP() << "no audio output, not even SDL's dummy one";
        engine = std::make_unique<EngineContext>(EngineContext{timer.time(), prefs, fake.services, *audio, scenes});
    }
    void TearDown() override {
        scene.reset();
        if (audio) Mix_HaltChannel(-1);
        LudoValues::Reset();
    }

    // One frame of the program's loop for the scene on screen.
    void Frame() {
        clock.Advance(0.25);
        timer.BeginFrame();
        scene->PollNetwork();
        scene->Update();
        scene->sequencer().Tick();
        scene->sequencer().EndOfFrame();
        GameObject::FlushDestroyed();
    }
    // A click on `object` in the window, handled as the loop handles it.
    void Click(const GameObject& object) {
        window->Draw(scene->root());
        ClickScene(object.position());
        window->PollEvents(scene->root(), scene->events());
        Frame();
    }
    template <class SceneType> SceneType& Open(std::unique_ptr<SceneType> made) {
        SceneType& s = *made;
        scene = std::move(made);
        s.Start();
        wire->Up();
        Frame();
        return s;
    }
    // Channels of the mixer that sound now; each check starts from silence.
    static int Sounding() { return Mix_Playing(-1); }
    static void Hush() { Mix_HaltChannel(-1); }

    test::TempDir sounds;
    ManualClock clock;
    FrameTimer timer{clock};
    MemoryPreferences prefs;
    test::FakeServices fake;
    SceneManager scenes;
    std::unique_ptr<SdlAudioDevice> audio;
    std::unique_ptr<EngineContext> engine;
    std::shared_ptr<test::FakeWire> wire = std::make_shared<test::FakeWire>();
    std::unique_ptr<Scene> scene;
};

TEST_F(SoundOnScreen, TheLudoScenesEffectsAreSilentWhileMuteAllIsOn) {
    Settings settings;
    LudoManager& ludo = Open(std::make_unique<LudoManager>(*engine, settings, std::make_unique<test::FakeTransport>(wire)));
    LudoScene& s = ludo.objects();
    s.loginScreen->SetActive(false);  // signed in: the menu
    ludo.operations().Run("ClickSettings");
    ASSERT_TRUE(s.settingPanel->activeInHierarchy());
    EXPECT_GE(Sounding(), 1) << "unmuted, the settings button clicks";

    GameObject& mute = *s.muteAllToggle.object;
    Click(mute);
    ASSERT_TRUE(s.muteAllToggle->isOn()) << "the click reached the switch";
    ASSERT_EQ(prefs.GetInt("MuteAll"), 1);
    Hush();
    for (int effect = 0; effect < 5; ++effect) ludo.soundPlay(effect);  // button, bubble, win, dice, cut
    ludo.operations().Run("ClickSettingsBack");
    EXPECT_EQ(Sounding(), 0) << "muted: no channel starts";

    ludo.operations().Run("ClickSettings");
    Click(mute);
    ASSERT_EQ(prefs.GetInt("MuteAll"), 0);
    Hush();
    ludo.soundPlay(3);
    EXPECT_EQ(Sounding(), 1) << "unmuted again: the dice sound";
}

TEST_F(SoundOnScreen, TheRoulettesClipsAreSilentWhileItsSoundSwitchIsOff) {
    prefs.SetInt("Sound", 0);
    RouletteScene& roulette = Open(std::make_unique<RouletteScene>(*engine, std::make_unique<test::FakeTransport>(wire)));
    ASSERT_FALSE(roulette.objects().sound->isOn()) << "the switch follows the stored setting";
    SoundController& sound = roulette.soundController();
    Hush();
    sound.PlaySelect();
    sound.PlayDBet();
    sound.PlayStart();
    sound.PlayPin(4);
    sound.PlayWinning();
    EXPECT_EQ(Sounding(), 0) << "off: no channel starts";

    Click(*roulette.objects().sound.object);
    ASSERT_TRUE(roulette.objects().sound->isOn()) << "the click reached the switch";
    EXPECT_EQ(prefs.GetInt("Sound"), 1);
    Hush();
    sound.PlayWinning();
    EXPECT_EQ(Sounding(), 1) << "on: the winning loop plays";
    EXPECT_TRUE(sound.source().isPlaying());

    Click(*roulette.objects().sound.object);
    EXPECT_EQ(Sounding(), 0) << "switched off while it plays: it stops";

    Click(*roulette.objects().sound.object);
    sound.PlayWinning();
    ASSERT_EQ(Sounding(), 1);
    scene.reset();  // the player leaves the table mid-win
    EXPECT_EQ(Sounding(), 0) << "the loop goes with its scene";
}

}  // namespace
}  // namespace vd::sdl
