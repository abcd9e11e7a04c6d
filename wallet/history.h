#pragma once
// The transaction history, one row per server event, a page at a time.

#include <string_view>
#include <vector>

#include "core/ludo_context.h"

namespace vd {

class History {
public:
    explicit History(LudoContext& ctx) : ctx_(ctx) {}

    void OnGetHistoryConnected(std::string_view data);

private:
    LudoContext& ctx_;
    std::vector<GameObject*> historyListObjects;  // the rows on screen, in arrival order
};

}  // namespace vd
