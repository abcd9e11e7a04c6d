#pragma once
// The Ludo scene with the link up, a signed-in player and the lobby's objects at hand.

#include "support/lobby_rows.h"
#include "unit/scene/ludo_fixture.h"

namespace vd::test {

class LobbyFixture : public LudoFixture {
protected:
    void SetUp() override {
        Start();
        wire->Up();
        Frame();
        LudoValues& player = LudoValues::instance();
        player.email = "9876543210@vandoro.test";
        player.name = "Asha";
        player.points = 50;
        player.played = 3;
        wire->Clear();
        fake.audio.plays.clear();
    }

    // Opens the lobby as its tile does.
    void OpenLobby() {
        ASSERT_TRUE(ludo->operations().Run("OnlinePlayer"));
        Frame();
    }
    // Server events of one frame, handled on the next.
    void Rows(std::initializer_list<std::string> rows) {
        for (const std::string& row : rows) wire->Event("GetDocuments", row);
        Frame();
    }

    GameObject& Slot(int i) { return *objects().lobbyTableObj[i]; }
    const std::string& SlotText(int i, std::string_view child) { return Slot(i).Find(child)->Get<Text>()->text; }
    Color SlotColor(int i, std::string_view child) { return Slot(i).Find(child)->Get<Text>()->color; }
    std::vector<int> ShownSlots() {
        std::vector<int> shown;
        for (int i = 0; i < kLobbySlots; ++i)
            if (Slot(i).activeSelf()) shown.push_back(i);
        return shown;
    }

    // Taps a control as a finger would.
    bool Press(GameObject& o) { return ludo->events().Press(o); }
    bool Press(std::string_view name) {
        GameObject* o = ludo->root().FindDescendant(name);
        return o && Press(*o);
    }
    bool PressPlay(int slot) { return Press(*Slot(slot).Find("play")); }
    // Runs an operation as if the control named `pressed` had been tapped.
    bool Call(std::string_view op, std::string pressed = {}) {
        ludo->events().SetSelectedName(std::move(pressed));
        return ludo->operations().Run(op);
    }
};

}  // namespace vd::test
