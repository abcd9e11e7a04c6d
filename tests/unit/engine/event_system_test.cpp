// Taps through the dispatcher, and named operations.

#include "engine/event_system.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/operations.h"

namespace vd {
namespace {

// Presses objects through EventSystem::Press and runs functions held by name in an
// OperationRegistry. A press shows itself in three ways, which the tests compare: its return
// value, the listeners it runs, and the selection it leaves, readable as an object or as a name.
// The selected object belongs to a tree that can be freed first, so the selection has to clear
// itself when that happens. Both halves also let a callback change the thing that is calling it.
TEST(EventSystemPress, ReachesOnlyLiveControls) {
    enum class Control { Button, Toggle, None };
    struct Case {
        const char* what;
        Control control;
        bool dispatcherEnabled;
        bool parentActive;
        bool interactable;
        bool reached;
    };
    const Case cases[] = {
        {"button", Control::Button, true, true, true, true},
        {"toggle", Control::Toggle, true, true, true, true},
        {"dispatcher switched off", Control::Button, false, true, true, false},
        {"parent panel hidden", Control::Button, true, false, true, false},
        {"button not interactable", Control::Button, true, true, false, false},
        {"toggle not interactable", Control::Toggle, true, true, false, false},
        {"no control at all", Control::None, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject canvas("Canvas");
        auto& panel = canvas.CreateChild("panel");
        panel.SetActive(c.parentActive);
        auto& target = panel.CreateChild("500");
        int presses = 0;
        if (c.control == Control::Button) {
            auto& b = target.Add<Button>();
            b.interactable = c.interactable;
            b.AddListener([&] { ++presses; });
        } else if (c.control == Control::Toggle) {
            auto& t = target.Add<Toggle>();
            t.interactable = c.interactable;
            t.AddListener([&](bool) { ++presses; });
        }
        EventSystem events;
        events.enabled = c.dispatcherEnabled;
        // A name set beforehand shows that a refused press leaves the selection alone: with the
        // panel hidden it still reads "before", while a press that lands reads "500".
        events.SetSelectedName("before");

        EXPECT_EQ(events.Press(target), c.reached);
        EXPECT_EQ(presses, c.reached ? 1 : 0);
        EXPECT_EQ(events.selectedName(), c.reached ? "500" : "before");
        // The toggle starts off, so the one press that reaches it turns it on, and a refused press
        // leaves it off.
        if (c.control == Control::Toggle) {
            EXPECT_EQ(target.Get<Toggle>()->isOn(), c.reached);
        }
    }
}

TEST(EventSystemPress, ListenersSeeThePressedName) {
    GameObject canvas("Canvas");
    EventSystem events;
    std::string seen;
    for (const char* name : {"UpiBtn", "BankBtn"}) {
        auto& b = canvas.CreateChild(name).Add<Button>();
        // The listener reads the name while Press is still running, so the selection has to be set
        // before listeners are called.
        b.AddListener([&] { seen = std::string(events.selectedName()); });
    }
    events.Press(*canvas.Find("BankBtn"));
    EXPECT_EQ(seen, "BankBtn");
    events.Press(*canvas.Find("UpiBtn"));
    EXPECT_EQ(seen, "UpiBtn");

    events.SetSelectedName("1winner");
    // Selecting by name alone drops the object, so the earlier "UpiBtn" pointer is not left paired
    // with the new name.
    EXPECT_EQ(events.currentSelected(), nullptr);
    EXPECT_EQ(events.selectedName(), "1winner");
}

TEST(EventSystemPress, ToggleRemovedByButtonListenerIsNotTouched) {
    GameObject canvas("Canvas");
    EventSystem events;
    auto& both = canvas.CreateChild("both");
    both.Add<Toggle>();
    // The button's listener runs first and removes the toggle beside it. Press has to look for the
    // toggle after that call, not keep a pointer from before it.
    both.Add<Button>().AddListener([&] { both.Remove<Toggle>(); });
    EXPECT_TRUE(events.Press(both));  // under ASan a stale toggle would be a use after free
    EXPECT_EQ(both.Get<Toggle>(), nullptr);
}

TEST(EventSystemSelection, ForgottenWhenTheObjectIsFreed) {
    EventSystem first;
    EventSystem second;
    auto canvas = std::make_unique<GameObject>("Canvas");
    auto& a = canvas->CreateChild("a").Add<Button>();
    (void)a;
    first.Press(*canvas->Find("a"));
    // One dispatcher selects the child and the other the root, so freeing the root has to clear
    // selections on its descendants too.
    second.SetSelected(canvas.get());
    {
        EventSystem shortLived;  // leaves the list of dispatchers cleanly
        shortLived.SetSelected(canvas->Find("a"));
    }
    canvas.reset();
    EXPECT_EQ(first.currentSelected(), nullptr);
    EXPECT_EQ(second.currentSelected(), nullptr);
    EXPECT_EQ(first.selectedName(), "");
}

TEST(Operations, RunByName) {
    OperationRegistry ops;
    int wallet = 0;
    ops.Add("ClickWalletBtn", [&] { ++wallet; });
    EXPECT_TRUE(ops.Has("ClickWalletBtn"));
    EXPECT_TRUE(ops.Run("ClickWalletBtn"));
    EXPECT_FALSE(ops.Run("ClickNothing"));
    EXPECT_FALSE(ops.Has("ClickNothing"));
    EXPECT_EQ(wallet, 1);

    ops.Add("Empty", nullptr);
    EXPECT_FALSE(ops.Run("Empty")) << "an empty operation is not registered";

    ops.Add("ClickAlpha", [] {});
    EXPECT_EQ(ops.names(), (std::vector<std::string>{"ClickAlpha", "ClickWalletBtn"}));
}

TEST(Operations, OperationMayReplaceItselfWhileRunning) {
    OperationRegistry ops;
    std::string trail;
    auto big = std::make_shared<std::string>("captured state");
    // Adding "Step" again replaces the closure that is running, whose captures would die with it
    // unless Run keeps it alive until the call returns. The first Run appends "captured state;",
    // the second runs the replacement.
    ops.Add("Step", [&ops, &trail, big] {
        ops.Add("Step", [&trail] { trail += "second;"; });
        trail += *big + ";";  // the running closure must still be alive here
    });
    ops.Run("Step");
    ops.Run("Step");
    EXPECT_EQ(trail, "captured state;second;");
}

}  // namespace
}  // namespace vd
