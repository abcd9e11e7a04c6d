// Scenes made by name, swapped at the end of the frame that asked.

#include "engine/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/test/fake_services.h"

namespace vd {
namespace {

// Drives SceneManager through scenes that write each step of their life into one shared trail, so
// that a swap can be compared as an ordered list of strings. Program holds the clock, the services
// and the manager, and registers two names whose factories build a TrailScene. A test loads one at
// once with LoadNow or asks with LoadScene, and the request waits until ApplyPendingLoad. The last
// test leaves scenes aside and checks AudioSource against a device that records its plays.
struct Guard {
    std::vector<std::string>* trail;
    std::string what;
    ~Guard() { trail->push_back(what); }
};

Sequence Forever(std::vector<std::string>& trail, std::string name) {
    // Lives in the coroutine's frame: the loop has no exit, so this is destroyed, and the trail
    // written, only when the sequence itself is destroyed.
    Guard guard{&trail, name + " sequence ended"};
    for (;;) co_await NextFrame{};
}

class TrailScene final : public Scene {
public:
    TrailScene(std::string name, EngineContext& engine, std::vector<std::string>& trail)
        : Scene(name, engine), trail_(trail) {
        // The constructor's parameter hides the method of the same name, hence this->.
        trail_.push_back(this->name() + " made");
    }
    ~TrailScene() override { trail_.push_back(name() + " gone"); }
    void Start() override {
        trail_.push_back(name() + " started");
        root().CreateChild("loginScreen");
        // Runs up to its first co_await and then stays, which is why the test finds one running
        // sequence.
        sequencer().Start(this, Forever(trail_, name()));
    }

private:
    std::vector<std::string>& trail_;
};

struct Program {
    std::vector<std::string> trail;  // first: scenes write to it as they go
    ManualClock clock;
    FrameTimer timer{clock};
    MemoryPreferences prefs;
    test::FakeServices fake;
    SceneManager scenes;
    // Takes references to members above it, so it has to be declared after them.
    EngineContext engine{timer.time(), prefs, fake.services, fake.audio, scenes};

    Program() {
        // The factories keep this, so a Program must stay where it was built. The captured name
        // points to a string literal and stays valid.
        for (const char* name : {"LudoScene", "RouletteScene"})
            scenes.Register(name, [this, name](EngineContext& e) {
                return std::make_unique<TrailScene>(name, e, trail);
            });
    }
};

TEST(SceneManager, LoadTakesEffectWhenTheLoopAppliesIt) {
    Program p;
    Scene& first = p.scenes.LoadNow("LudoScene", p.engine);
    EXPECT_EQ(&first, p.scenes.current());
    EXPECT_EQ(first.root().name(), "Canvas");
    ASSERT_NE(first.root().Find("loginScreen"), nullptr);
    EXPECT_EQ(first.sequencer().running(), 1u);

    p.scenes.LoadScene("RouletteScene");
    EXPECT_EQ(p.scenes.current(), &first) << "nothing changes before the end of the frame";
    // Drops the first scene's "made" and "started", leaving only what the swap writes.
    p.trail.clear();

    // Destroys the first scene, so the reference to it must not be used below.
    Scene* next = p.scenes.ApplyPendingLoad(p.engine);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next, p.scenes.current());
    EXPECT_EQ(next->name(), "RouletteScene");
    const std::vector<std::string> expected = {
        "LudoScene sequence ended",  // the old scene's sequences end before its objects go
        "LudoScene gone",
        "RouletteScene made",
        "RouletteScene started",
    };
    EXPECT_EQ(p.trail, expected);
    EXPECT_EQ(p.scenes.ApplyPendingLoad(p.engine), nullptr) << "a load is applied once";
}

TEST(SceneManager, UnknownNamesAreLoggedAndIgnored) {
    Program p;
    std::vector<std::string> lines;
    // The capture is global and writes into a local, so it has to be taken off before the test
    // returns.
    log::SetCapture([&](std::string_view, std::string_view line) { lines.emplace_back(line); });
    p.scenes.LoadNow("LudoScene", p.engine);
    p.scenes.LoadScene("RouletteScene");
    p.scenes.LoadScene("NoSuchScene");  // does not cancel the load already asked for
    Scene* next = p.scenes.ApplyPendingLoad(p.engine);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->name(), "RouletteScene");

    p.scenes.LoadScene("Missing");
    EXPECT_EQ(p.scenes.ApplyPendingLoad(p.engine), nullptr);
    EXPECT_EQ(p.scenes.current(), next);

    // At start-up the loop needs a scene whatever happens: an empty one stands in.
    Scene& fallback = p.scenes.LoadNow("Missing", p.engine);
    EXPECT_EQ(fallback.name(), "Missing");
    EXPECT_EQ(fallback.root().name(), "Canvas");
    log::SetCapture(nullptr);
    // One line for each request with an unknown name: "NoSuchScene" once and "Missing" twice,
    // through LoadScene and through LoadNow.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("NoSuchScene"), std::string::npos);
}

TEST(SceneManager, StartMayAskForTheNextLoad) {
    Program p;
    p.scenes.Register("Splash", [&p](EngineContext& e) {
        struct Splash final : Scene {
            using Scene::Scene;
            // Runs while LoadNow is still bringing this scene up; the request has to outlast that
            // call and wait for ApplyPendingLoad.
            void Start() override { engine().scenes.LoadScene("LudoScene"); }
        };
        return std::make_unique<Splash>("Splash", e);
    });
    p.scenes.LoadNow("Splash", p.engine);
    Scene* next = p.scenes.ApplyPendingLoad(p.engine);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->name(), "LudoScene");
}

TEST(AudioSource, PlayReplacesOneShotsPlayOver) {
    test::RecordingAudioDevice device;
    AudioSource source(device);
    source.Play();  // no clip: nothing
    source.PlayOneShot(nullptr);
    EXPECT_TRUE(device.plays.empty());
    EXPECT_FALSE(source.isPlaying());

    source.clip = device.LoadClip("spin");
    source.loop = true;
    source.pitch = 1.5f;
    source.Play();
    ASSERT_EQ(device.plays.size(), 1u);
    EXPECT_TRUE(device.plays[0].loop);
    EXPECT_FLOAT_EQ(device.plays[0].pitch, 1.5f);
    // Kept to tell later whether this very voice still sounds, which isPlaying() on the source
    // cannot show.
    const int first = device.plays[0].voice;
    EXPECT_TRUE(source.isPlaying());

    source.PlayOneShot(device.LoadClip("dice"));
    EXPECT_TRUE(device.IsPlaying(first)) << "a one-shot plays over";
    // The source still has loop set, but a one-shot does not take it over.
    EXPECT_FALSE(device.plays[1].loop);

    source.Play();
    EXPECT_FALSE(device.IsPlaying(first)) << "Play replaces what the source played";
    EXPECT_TRUE(source.isPlaying());

    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    source.Stop();  // twice is harmless
}

}  // namespace
}  // namespace vd
