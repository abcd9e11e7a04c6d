/*
 * Fetches the transaction history page by page and builds its rows on screen. Opening the panel
 * and both paging controls end in historyEmit, which drops the old rows and asks for the page at
 * historyValue; the answers then arrive one at a time in OnGetHistoryConnected. The number of rows
 * already held in historyListObjects gives the next row its position, name and stripe, so the list
 * has to be emptied together with the objects it points to.
 */
#include "wallet/history.h"

#include <algorithm>
#include <string>

#include "core/ludo_values.h"
#include "core/outgoing_record.h"
#include "engine/scroll.h"

namespace vd {
namespace {

// A row's texts: the child's name and the key it shows ("No" is numbered apart).
constexpr std::string_view kRowTexts[][2] = {
    {"Date", "date"}, {"Method", "method"}, {"Amount", "amount"}, {"GameName", "game_name"}};

// A row without the named child, or whose child has no Text, is left as it is.
void SetChildText(GameObject& row, std::string_view child, std::string text) {
    if (GameObject* o = row.Find(child))
        if (Text* t = o->Get<Text>()) t->text = std::move(text);
}

}  // namespace

// The offset is kept when the panel closes, so reopening asks again for the page last reached.
void History::clickTransactionHistory() {
    ctx_.scene.TransactionHistoryPanel->SetActive(true);
    historyEmit();
}

// The offset moves before it is known whether that page has rows; a "no" from the server takes the
// step back.
void History::NextHistory() {
    historyValue += kPage;
    historyEmit();
}

void History::PreviousHistory() {
    historyValue = std::max(historyValue - kPage, 0);
    historyEmit();
}

void History::clickTransactionHistoryBack() { ctx_.scene.TransactionHistoryPanel->SetActive(false); }

void History::historyEmit() {
    ctx_.SetLoading(true);
    // The rows are destroyed while the list still holds their pointers, and the list is cleared
    // straight after so that none of them dangles.
    for (GameObject* row : historyListObjects) GameObject::Destroy(*row);
    historyListObjects.clear();
    if (GameObject* list = ctx_.scene.historyScrollContent->parent()) ScrollToTop(*list);  // a new page starts at its top
    TestObject record;
    record.email = LudoValues::instance().email;
    record.no = std::to_string(historyValue);
    Emit(ctx_.socket, "GetHistory", record);
}

void History::OnGetHistoryConnected(const net::JsonArgs& data) {
    const auto args = ReadArgs("GetHistory", data);
    if (!args) return;
    const std::string status = args->String("status");
    if (status == "yes") {
        const GameObject& templ = *ctx_.scene.historyItemTemplate;
        GameObject& row = GameObject::Instantiate(templ, *ctx_.scene.historyScrollContent);
        // The list stacks its rows downwards from the template's place.
        const float step = templ.size().y;
        // The list's size is the new row's index, as the row is added only at the end. The first
        // row sits on the template's place and the third, with size 2, two row heights below it.
        row.SetLocalPosition(templ.localPosition() - Vec2{0, step * static_cast<float>(historyListObjects.size())});
        row.SetName("historyListObjects[" + std::to_string(historyListObjects.size()) + "]");
        row.SetActive(true);
        // The row number is the server's, counted from 0; it may be any integer.
        const long long no = static_cast<long long>(args->Int("no")) + 1;
        // The number was widened before the 1 was added, so the sum is worked out in long long.
        // The server's 0 is shown as 1.
        SetChildText(row, "No", std::to_string(no));
        for (const auto& [child, key] : kRowTexts) SetChildText(row, child, args->String(key));
        if (GameObject* stripe = row.Find("stripe")) stripe->SetActive(historyListObjects.size() % 2 == 1);
        historyListObjects.push_back(&row);
    } else if (status == "no") {
        // Undoes the step of NextHistory: an empty page at 30 puts the offset back to 20, and at 0
        // it stays 0.
        historyValue = std::max(historyValue - kPage, 0);
    }
    ctx_.SetLoading(false);
}

}  // namespace vd
