// The lobby refreshed for a long while: every refresh refills the same 15 slots, so the scene
// keeps its objects, each row button keeps exactly one listener, and one wait runs at a time.

#include "unit/lobby/lobby_fixture.h"

namespace vd::test {
namespace {

std::size_t CountObjects(const GameObject& o) {
    std::size_t n = 1;
    for (const auto& child : o.children()) n += CountObjects(*child);
    return n;
}

class LobbyRefreshTest : public LobbyFixture {};

TEST_F(LobbyRefreshTest, TenThousandRefreshesGrowNothing) {
    std::vector<std::string> list;
    for (int slot = 0; slot < kLobbySlots; ++slot) list.push_back(LobbyRow(slot).Json("entry", std::to_string(slot)));
    list.push_back(LobbyClosing(kLobbySlots));
    // The server answers each request with the whole list; the closing message's wait ends in
    // the next request.
    auto refresh = [&] {
        const int asked = CountSent("GetDocuments");
        for (int frame = 0; frame < 4 && CountSent("GetDocuments") == asked; ++frame) Frame();
        ASSERT_EQ(CountSent("GetDocuments"), asked + 1);
        for (const std::string& row : list) wire->Event("GetDocuments", row);
        Frame();
    };
    auto listeners = [&] {
        std::size_t most = 0, least = SIZE_MAX;
        for (int slot = 0; slot < kLobbySlots; ++slot)
            for (const char* button : {"play", "prize"}) {
                const std::size_t n = Slot(slot).Find(button)->Get<Button>()->listenerCount();
                most = std::max(most, n);
                least = std::min(least, n);
            }
        return std::pair{least, most};
    };

    OpenLobby();
    for (const std::string& row : list) wire->Event("GetDocuments", row);
    Frame();
    for (int i = 0; i < 10; ++i) refresh();
    const std::size_t objectsAfterWarmUp = CountObjects(ludo->root());
    const std::size_t sequences = ludo->sequencer().running();
    ASSERT_EQ(ShownSlots().size(), static_cast<std::size_t>(kLobbySlots));
    ASSERT_EQ(listeners(), (std::pair<std::size_t, std::size_t>{1, 1}));

    for (int i = 1; i <= 10'000; ++i) {
        refresh();
        if (i % 1000 != 0) continue;
        wire->Clear();
        ASSERT_EQ(listeners(), (std::pair<std::size_t, std::size_t>{1, 1})) << "after " << i << " refreshes";
        ASSERT_EQ(CountObjects(ludo->root()), objectsAfterWarmUp) << "after " << i << " refreshes";
        ASSERT_EQ(ludo->sequencer().running(), sequences) << "after " << i << " refreshes";
    }
    EXPECT_EQ(SlotText(14, "EntryAmt"), "₹14");
}

}  // namespace
}  // namespace vd::test
