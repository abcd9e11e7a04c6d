#pragma once
// A roulette scene on a fake link, a manual clock, in-memory preferences and recording devices.
// A test chooses the chips brought in, starts the scene, presses cells, scripts the draws and
// steps frames; it reads the objects, the sounds and the packets sent.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/ludo_values.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "net/json.h"
#include "platform/test/fake_services.h"
#include "platform/test/fake_transport.h"
#include "scene/roulette_scene.h"

namespace vd::test {

class MemoryPreferences final : public Preferences {
protected:
    void Persist(std::string_view, const Value*) override {}
};

class RouletteFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64;  // exact in binary

    RouletteFixture() {
        LudoValues::Reset();
        LudoValues::instance().email = "9876543210@vandoro.test";
    }
    ~RouletteFixture() override {
        scene.reset();
        LudoValues::Reset();
    }

    // The scene with `chips` brought in; with `connect`, its link is up before the first frame.
    RouletteScene& Start(int chips, bool connect = true) {
        LudoValues::instance().rouletteChips = chips;
        scene.reset();
        wire = std::make_shared<FakeWire>();
        scene = std::make_unique<RouletteScene>(engine, std::make_unique<FakeTransport>(wire));
        scene->Start();
        if (connect) wire->Up();
        return *scene;
    }

    void Frame(double dt = kFrame) {
        clock.Advance(dt);
        timer.BeginFrame();
        scene->PollNetwork();
        scene->Update();
        scene->sequencer().Tick();
        scene->sequencer().EndOfFrame();
        GameObject::FlushDestroyed();
    }
    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    void RunFor(double seconds) { Frames(static_cast<int>(seconds / kFrame)); }

    GameObject& CellNamed(std::string_view name) {
        GameObject* cell = objects().table->FindDescendant(name);
        if (!cell) ADD_FAILURE() << "no cell " << name;
        return *cell;
    }
    // A finger on a cell.
    bool Press(std::string_view name) { return scene->events().Press(CellNamed(name)); }
    bool IsOn(std::string_view name) { return CellNamed(name).Get<Toggle>()->isOn(); }

    // Plays the spin button and steps frames until the spin has paid out (input is back on).
    void Spin() {
        ASSERT_TRUE(objects().unStart->interactable) << "the spin button is disabled";
        scene->operations().Run("Roll");
        for (int i = 0; i < 20 * 64 && !scene->events().enabled; ++i) Frame();
        ASSERT_TRUE(scene->events().enabled) << "the spin did not end";
    }

    int Plays(std::string_view clip) const {
        int n = 0;
        for (const auto& p : fake.audio.plays) n += p.clip == clip;
        return n;
    }
    int CountSent(std::string_view event) const {
        int n = 0;
        for (const std::string& name : wire->sentNames()) n += name == event;
        return n;
    }
    std::optional<net::JsonArgs> LastSent(std::string_view event) const {
        return net::JsonArgs::Parse(wire->lastData(event));
    }

    RouletteObjects& objects() { return scene->objects(); }
    Controller& controller() { return scene->controller(); }
    Deck& deck() { return scene->deck(); }

    ManualClock clock;
    FrameTimer timer{clock};
    MemoryPreferences prefs;
    FakeServices fake;
    SceneManager scenes;
    EngineContext engine{timer.time(), prefs, fake.services, fake.audio, scenes};
    std::shared_ptr<FakeWire> wire = std::make_shared<FakeWire>();
    std::unique_ptr<RouletteScene> scene;
};

}  // namespace vd::test
