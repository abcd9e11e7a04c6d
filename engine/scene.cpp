// Scenes and their loading by name.

#include "engine/scene.h"

#include "engine/log.h"

namespace vd {

Scene::Scene(std::string name, EngineContext& engine)
    : name_(std::move(name)), engine_(engine), root_(std::make_unique<GameObject>("Canvas")),
      sequencer_(engine.time) {}

Scene::~Scene() {
    // Sequences hold references into the tree: end them before any object goes.
    sequencer_.StopEverything();
}

void SceneManager::Register(std::string name, Factory factory) {
    factories_.insert_or_assign(std::move(name), std::move(factory));
}

bool SceneManager::Has(std::string_view name) const { return factories_.find(name) != factories_.end(); }

void SceneManager::LoadScene(std::string_view name) {
    if (!Has(name)) {
        log::Warn("scenes: no scene named " + std::string(name));
        return;
    }
    pending_ = name;
}

// Makes the scene `name`; null when its factory fails. The caller has checked the name.
static std::unique_ptr<Scene> Make(const SceneManager::Factory& factory, std::string_view name,
                                   EngineContext& engine) {
    try {
        auto scene = factory(engine);
        if (!scene) log::Error("scenes: the factory of " + std::string(name) + " made nothing");
        return scene;
    } catch (const std::exception& e) {
        log::Error("scenes: making " + std::string(name) + " failed: " + e.what());
        return nullptr;
    }
}

Scene* SceneManager::ApplyPendingLoad(EngineContext& engine) {
    if (pending_.empty()) return nullptr;
    const std::string name = std::move(pending_);
    pending_.clear();  // the new scene's Start may ask for another load
    auto it = factories_.find(name);
    if (it == factories_.end()) return nullptr;
    // The old scene goes first: its sequences stop where they wait, then its objects and its
    // link close, before the next scene opens its own.
    if (current_) {
        current_->sequencer().StopEverything();
        current_.reset();
    }
    current_ = Make(it->second, name, engine);
    if (current_) current_->Start();
    return current_.get();
}

Scene& SceneManager::LoadNow(std::string_view name, EngineContext& engine) {
    pending_.clear();
    if (current_) {
        current_->sequencer().StopEverything();
        current_.reset();
    }
    if (auto it = factories_.find(name); it != factories_.end()) current_ = Make(it->second, name, engine);
    else log::Error("scenes: no scene named " + std::string(name) + "; starting an empty one");
    // The loop always has a scene to run, even when the one asked for cannot be made.
    if (!current_) current_ = std::make_unique<Scene>(std::string(name), engine);
    current_->Start();
    return *current_;
}

}  // namespace vd
