#pragma once
// The transaction history, ten rows a page. The client asks for a page by its offset and the
// server answers with one event per row, or one "no" when the page is empty; each request
// first removes the rows of the previous one and scrolls the list back to its top. Rows are
// shown in arrival order, stacked down the content of a scrolling list, and numbered as the
// server numbers them; Previous and Next page by the offset.

#include <string_view>
#include <vector>

#include "core/ludo_context.h"

namespace vd {

class History {
public:
    static constexpr int kPage = 10;

    explicit History(LudoContext& ctx) : ctx_(ctx) {}

    void clickTransactionHistory();
    void NextHistory();
    void PreviousHistory();
    void clickTransactionHistoryBack();
    // Clears the list and asks for the page at historyValue.
    void historyEmit();

    void OnGetHistoryConnected(const net::JsonArgs& data);

private:
    LudoContext& ctx_;
    int historyValue = 0;                         // offset of the page shown, never below 0
    std::vector<GameObject*> historyListObjects;  // the rows on screen, in arrival order
};

}  // namespace vd
