#pragma once
// The Ludo scene, made by name through the SceneManager.

#include <memory>

#include "core/settings.h"
#include "engine/scene.h"

namespace vd {

std::unique_ptr<vd::Scene> MakeLudoScene(vd::EngineContext& engine, const vd::Settings& settings);

}  // namespace vd
