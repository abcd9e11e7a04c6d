#include "core/ludo_context.h"

#include <string>

#include "engine/log.h"

namespace vd {

void LudoContext::SetLoading(bool shown) const {
    state.loadingChe = shown;
    scene.loadingImg->SetActive(shown);
}

std::optional<net::JsonArgs> ReadArgs(std::string_view event, std::string_view data) {
    auto args = net::JsonArgs::Parse(data);
    if (!args) {
        std::string line = "event \"";
        line += event;
        line += "\": argument is not a JSON object, ignored";
        log::Warn(line);
    }
    return args;
}

}  // namespace vd
