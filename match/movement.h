#pragma once
// Token walks and captures: a moved token walks cell by cell along its route; a captured one
// walks back to its start cell.

#include <string_view>

#include "core/ludo_context.h"

namespace vd {

class Movement {
public:
    explicit Movement(LudoContext& ctx) : ctx_(ctx) {}

    void OnMoveDiceConnected(std::string_view data);
    void OnCutDiceConnected(std::string_view data);

private:
    LudoContext& ctx_;
};

}  // namespace vd
