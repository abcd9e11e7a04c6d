#pragma once
// The Ludo scene, made by name through the SceneManager.

#include <memory>

#include "core/settings.h"
#include "engine/scene.h"
#include "fair/record.h"

namespace vd {

std::unique_ptr<vd::Scene> MakeLudoScene(vd::EngineContext& engine, const vd::Settings& settings);
// The Ludo scene playing `record` back at the pace of the engine's clock (which runs faster for
// a faster replay), never connecting; with `backToGame` its result screen's Menu loads the Ludo
// scene again.
std::unique_ptr<vd::Scene> MakeReplayScene(vd::EngineContext& engine, const vd::Settings& settings,
                                           const fair::Record& record, bool backToGame = false);

}  // namespace vd
