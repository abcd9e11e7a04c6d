#pragma once
// Quick play: the search for a table with strangers. The server picks the table and seats the
// player through the seating events; until then the search panel shows one slot per seat.

#include "core/ludo_context.h"

namespace vd {

class QuickPlay {
public:
    explicit QuickPlay(LudoContext& ctx) : ctx_(ctx) {}

    void callPlayFunc();

private:
    LudoContext& ctx_;
};

}  // namespace vd
