#pragma once
// Quick play: the search for a table with strangers. The server picks the table and seats the
// player through the seating events; until then the search panel shows one slot per seat. The
// player can cancel the search (its button or the back button), which leaves the server's queue
// as leaving a table does; a search that no first turn ends within kGiveUpSeconds gives up
// with a notice, so a request the server dropped never leaves the search up for ever.

#include "core/ludo_context.h"

namespace vd {

class QuickPlay {
public:
    static constexpr double kGiveUpSeconds = 30;

    explicit QuickPlay(LudoContext& ctx) : ctx_(ctx) {}
    ~QuickPlay();

    void callPlayFunc();
    void CancelSearch();

private:
    bool Searching() const;
    Sequence GiveUpLater();

    LudoContext& ctx_;
};

}  // namespace vd
