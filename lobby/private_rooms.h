#pragma once
// Private rooms of two or four seats for friends: creating one, joining one by its number.

#include <string_view>

#include "core/ludo_context.h"

namespace vd {

class PrivateRooms {
public:
    explicit PrivateRooms(LudoContext& ctx) : ctx_(ctx) {}

    void OnRoomNotAvailableConnected(std::string_view data);

private:
    LudoContext& ctx_;
};

}  // namespace vd
