#pragma once
// The phone's text-message notice: when the game plays on the local server inside this
// program, a message that the server's SMS stand-in takes in is shown for a few seconds at the
// top of the screen, as a phone shows an arriving message, so the player can read the code
// without a terminal. The notice is the object `smsNotice` with its text `smsNoticeTxt`, built
// last so that it lies over every screen.

#include <string_view>

#include "engine/game_object.h"
#include "engine/scene.h"

namespace vd {

inline constexpr double kSmsNoticeSeconds = 6;

// Builds the hidden notice as the last child of `canvas`.
GameObject& BuildSmsNotice(GameObject& canvas);

// Shows `message` in the scene's notice for kSmsNoticeSeconds; a newer message replaces the
// shown one and starts the time again. A scene without the notice ignores the message.
void ShowSmsNotice(Scene& scene, std::string_view message);

}  // namespace vd
