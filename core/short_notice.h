#pragma once
// The short notice every area shares: `alreadyJoinedPanel` with its text `lobbyInfoTxt`, shown
// for two seconds by the lobby's refusals and by the one-device rule of the sign-in. A notice
// that comes while another is shown replaces its text and starts the two seconds afresh.

#include <string>

#include "core/ludo_context.h"
#include "engine/sequence.h"

namespace vd {

// Shows `text` in the notice panel and starts its hide sequence.
void ShowShortNotice(const LudoContext& ctx, std::string text);

// Opens `url` with the device's handler; when nothing takes it, shows it whole in the address
// notice, whose Copy button puts it on the clipboard.
void OpenAddress(const LudoContext& ctx, const std::string& url);

// The hide sequence: half the frame time is added up each frame, and the panel goes once the
// sum reaches 1, two seconds after the notice was shown.
Sequence alreadyJoinedPanelFunc(GameObject& panel, const FrameTime& time);

}  // namespace vd
