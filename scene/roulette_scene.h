#pragma once
// The roulette scene: its own link to the roulette server, its object tree, and the four
// components of the game (table, wheel, controller, sound player), started in their order.

#include <memory>

#include "core/settings.h"
#include "engine/scene.h"
#include "net/socket.h"
#include "roulette/controller.h"
#include "roulette/deck.h"
#include "roulette/roulette_objects.h"
#include "roulette/sound_controller.h"
#include "roulette/wheel.h"

namespace vd {

class RouletteScene final : public Scene {
public:
    static constexpr const char* kName = "RouletteScene";

    RouletteScene(EngineContext& engine, std::unique_ptr<net::Transport> transport, double timeToDropAckSeconds = 20);
    ~RouletteScene() override;

    void Start() override;
    void PollNetwork() override;
    void Update() override;
    void OnApplicationQuit() override;

    // For tests and tools.
    RouletteObjects& objects() { return objects_; }
    net::Socket& socket() { return socket_; }
    Controller& controller() { return controller_; }
    Deck& deck() { return deck_; }
    Roulette& roulette() { return roulette_; }
    SoundController& soundController() { return sound_; }

private:
    void RegisterOperations();
    void ListBackButtonPanels();

    net::Socket socket_;
    RouletteObjects objects_;
    SoundController sound_;
    Deck deck_;
    Roulette roulette_;
    Controller controller_;
};

std::unique_ptr<Scene> MakeRouletteScene(EngineContext& engine, const Settings& settings);

}  // namespace vd
