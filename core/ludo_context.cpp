/*
 * Keeps the waiting image and its flag in step, and screens event arguments for the handlers.
 */
#include "core/ludo_context.h"

#include <string>

#include "engine/log.h"

namespace vd {

void LudoContext::SetLoading(bool shown) const {
    state.loadingChe = shown;
    scene.loadingImg->SetActive(shown);
}

// The result points at `data` itself, so it must not outlive the argument.
const net::JsonArgs* ReadArgs(std::string_view event, const net::JsonArgs& data) {
    if (data.IsObject()) return &data;
    std::string line = "event \"";
    line += event;
    line += "\": argument is not a JSON object, ignored";
    log::Warn(line);
    return nullptr;
}

}  // namespace vd
