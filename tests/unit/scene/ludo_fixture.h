#pragma once
// A Ludo scene on a fake link, a manual clock, in-memory preferences and recording device
// services. A test plays the server through `wire`, steps frames with Frame(), and reads the
// scene's objects and the packets sent.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ludo_values.h"
#include "core/settings.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "net/json.h"
#include "platform/test/fake_services.h"
#include "platform/test/fake_transport.h"
#include "scene/ludo_manager.h"

namespace vd::test {

// In-memory preferences that count the explicit saves.
class CountingPreferences final : public Preferences {
public:
    void Save() override { ++saves; }
    int saves = 0;

protected:
    void Persist(std::string_view, const Value*) override {}
};

class LudoFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.25;  // exact in binary, so times add up exactly

    LudoFixture() {
        LudoValues::Reset();
        settings.addresses.probe_url = "http://probe.test/probe";
        log::SetCapture([this](std::string_view level, std::string_view line) {
            logLines.emplace_back(std::string(level) + ": " + std::string(line));
        });
    }
    ~LudoFixture() override {
        ludo.reset();
        log::SetCapture(nullptr);
        LudoValues::Reset();
    }

    // Makes the controller; Start() runs the start-up as the loop would.
    LudoManager& Make() {
        ludo.reset();  // closing the old one's link closes its wire
        wire = std::make_shared<FakeWire>();
        ludo = std::make_unique<LudoManager>(engine, settings, std::make_unique<FakeTransport>(wire));
        return *ludo;
    }
    LudoManager& Start() {
        Make().Start();
        return *ludo;
    }
    // Started, with the link up and its first frame run; what that sent is forgotten.
    LudoManager& StartLinked() {
        Start();
        wire->Up();
        Frame();
        wire->Clear();
        return *ludo;
    }

    // One frame as the program's loop runs it.
    void Frame(double dt = kFrame) {
        clock.Advance(dt);
        timer.BeginFrame();
        ludo->PollNetwork();
        ludo->Update();
        ludo->sequencer().Tick();
        ludo->sequencer().EndOfFrame();
        GameObject::FlushDestroyed();
    }
    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    LudoScene& objects() { return ludo->objects(); }

    // The data of the last packet of an event, parsed.
    std::optional<net::JsonArgs> LastSent(std::string_view event) const {
        return net::JsonArgs::Parse(wire->lastData(event));
    }
    int CountSent(std::string_view event) const {
        int n = 0;
        for (const std::string& name : wire->sentNames()) n += name == event;
        return n;
    }
    int CountLog(std::string_view fragment) const {
        int n = 0;
        for (const std::string& line : logLines) n += line.find(fragment) != std::string::npos;
        return n;
    }

    ManualClock clock;
    FrameTimer timer{clock};
    CountingPreferences prefs;
    FakeServices fake;
    SceneManager scenes;
    EngineContext engine{timer.time(), prefs, fake.services, fake.audio, scenes};
    std::shared_ptr<FakeWire> wire = std::make_shared<FakeWire>();
    Settings settings;
    std::unique_ptr<LudoManager> ludo;
    std::vector<std::string> logLines;
};

}  // namespace vd::test
