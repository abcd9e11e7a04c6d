// Scene objects: the tree, world transforms through rotated parents, copies and deferred frees.

#include "engine/game_object.h"

#include <gtest/gtest.h>

#include "engine/event_system.h"
#include "engine/log.h"

namespace vd {
namespace {

// Builds small GameObject trees and checks lookup, active state, world transforms, reparenting,
// copying and destruction. A parent owns its children, so references into a tree survive a move to
// another parent but end when the object is freed. Freeing takes two steps: Destroy detaches at
// once, and the static FlushDestroyed releases what was detached, whichever tree it came from, so
// tests that destroy also flush. Rotated positions carry rounding errors, hence comparison within
// this tolerance.
constexpr float kEps = 1e-3f;

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
}

// Normalises an angle to (-180, 180] so that 180 and -180 compare equal.
float Wrap(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input and stays within a full turn, so one correction is enough:
    // -270 becomes 90. The comparison includes -180 itself, which becomes 180.
    if (d <= -180) d += 360;
    if (d > 180) d -= 360;
    return d;
}

TEST(GameObjectTree, FindPathAndActiveState) {
    GameObject canvas("Canvas");
    auto& panel = canvas.CreateChild("panel");
    auto& list = panel.CreateChild("list");
    auto& deep = list.CreateChild("label");
    auto& later = canvas.CreateChild("other");
    // This "label" sits one level higher than the first one, so a breadth-first search would
    // return it. Finding the deeper one proves the order.
    auto& shallow = later.CreateChild("label");

    EXPECT_EQ(canvas.Find("panel"), &panel);
    EXPECT_EQ(canvas.Find("list"), nullptr) << "Find looks at direct children only";
    EXPECT_EQ(canvas.FindDescendant("label"), &deep) << "depth first: the first subtree wins";
    EXPECT_EQ(later.FindDescendant("label"), &shallow);
    EXPECT_EQ(canvas.FindDescendant("Canvas"), nullptr) << "the object itself is excluded";

    EXPECT_EQ(canvas.path(), "Canvas");
    EXPECT_EQ(deep.path(), "Canvas/panel/list/label");

    EXPECT_TRUE(deep.activeInHierarchy());
    panel.SetActive(false);
    // Hiding the panel leaves the label's own flag set. Only the combined state, which takes in
    // the ancestors, turns false.
    EXPECT_TRUE(deep.activeSelf());
    EXPECT_FALSE(deep.activeInHierarchy());
    EXPECT_TRUE(shallow.activeInHierarchy());
}

TEST(GameObjectTransform, WorldValuesThroughRotatedParents) {
    struct Case {
        const char* what;
        float boardRotation;
        Vec2 boardPosition;
        Vec2 childLocal;
        Vec2 expectedWorld;
    };
    // A world position is the parent's position plus the child's local one turned by the parent's
    // rotation. For the -180 case (10, 20) turns into (-10, -20), and adding (100, 50) gives (90,
    // 30). For the -90 case (10, 0) turns into (0, -10), and adding (5, 5) gives (5, -5).
    const Case cases[] = {
        {"unrotated parent adds its position", 0, {100, 50}, {10, 0}, {110, 50}},
        {"board turned -180 mirrors the child", -180, {100, 50}, {10, 20}, {90, 30}},
        {"quarter turn is counter-clockwise", 90, {0, 0}, {10, 0}, {0, 10}},
        {"quarter turn back", -90, {5, 5}, {10, 0}, {5, -5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject canvas("Canvas");
        auto& board = canvas.CreateChild("board");
        board.SetLocalPosition(c.boardPosition);
        board.SetLocalRotation(c.boardRotation);
        auto& token = board.CreateChild("Hero11");
        token.SetLocalPosition(c.childLocal);
        ExpectNear(token.position(), c.expectedWorld);

        // Setting the world position goes through the parent's inverse and reads back the same.
        token.SetPosition({-7, 3});
        ExpectNear(token.position(), {-7, 3});

        // Upright on screen whatever the board's turn.
        token.SetRotation(0);
        EXPECT_NEAR(Wrap(token.rotation()), 0, kEps);
        // The local rotation has to cancel the board's: a board at 90 needs -90. For a board at
        // -180 the answer may come out as 180 or -180, which Wrap treats as the same angle.
        EXPECT_NEAR(Wrap(token.localRotation()), Wrap(-c.boardRotation), kEps);
    }
}

TEST(GameObjectTransform, NestedRotationsCompose) {
    GameObject canvas("Canvas");
    auto& outer = canvas.CreateChild("outer");
    outer.SetLocalPosition({10, 0});
    outer.SetLocalRotation(90);
    auto& inner = outer.CreateChild("inner");
    inner.SetLocalPosition({0, 10});  // world: (10,0) + rot90(0,10) = (0, 0)
    inner.SetLocalRotation(-180);
    auto& leaf = inner.CreateChild("leaf");
    leaf.SetLocalPosition({5, 0});  // world rotation of inner: -90 → rot(-90)(5,0) = (0,-5)

    ExpectNear(inner.position(), {0, 0});
    // The leaf has no rotation of its own, so it takes the sum of its ancestors': 90 - 180 = -90.
    EXPECT_NEAR(Wrap(leaf.rotation()), -90, kEps);
    ExpectNear(leaf.position(), {0, -5});
}

TEST(GameObjectTree, SetParentKeepsWorldOrLocal) {
    GameObject canvas("Canvas");
    auto& board = canvas.CreateChild("board");
    board.SetLocalPosition({100, 100});
    board.SetLocalRotation(-180);
    auto& a = canvas.CreateChild("a");
    a.SetLocalPosition({10, 10});
    auto& b = canvas.CreateChild("b");
    b.SetLocalPosition({10, 10});

    // Keeping the world position means working out a new local one. Seen from the board, (10, 10)
    // is (-90, -90) away, and undoing the half turn makes the local position (90, 90).
    a.SetParent(board, true);
    EXPECT_EQ(a.parent(), &board);
    ExpectNear(a.position(), {10, 10});
    EXPECT_NEAR(Wrap(a.rotation()), 0, kEps);

    // Here the local position is kept and the object jumps on screen: (10, 10) turns into (-10,
    // -10), and adding (100, 100) gives (90, 90).
    b.SetParent(board, false);
    ExpectNear(b.localPosition(), {10, 10});
    ExpectNear(b.position(), {90, 90});
    EXPECT_EQ(board.children().back().get(), &b) << "moved objects become the last child";
    // Only the board is left under the canvas, since a and b were moved and not copied.
    EXPECT_EQ(canvas.children().size(), 1u);
}

TEST(GameObjectTree, SetParentRefusesCyclesAndRoots) {
    std::vector<std::string> warnings;
    log::SetCapture([&](std::string_view, std::string_view line) { warnings.emplace_back(line); });
    GameObject canvas("Canvas");
    GameObject otherRoot("Other");
    auto& panel = canvas.CreateChild("panel");
    auto& row = panel.CreateChild("row");

    // Parents own their children, so accepting this would leave panel and row owning each other,
    // cut off from the canvas. Each of the three refusals logs one line and leaves the tree
    // unchanged.
    panel.SetParent(row, false);       // under its own child
    panel.SetParent(panel, false);     // under itself
    canvas.SetParent(otherRoot, false);  // a root is owned by its scene
    // The capture refers to the local vector, so it is taken out before the vector goes away.
    log::SetCapture(nullptr);

    EXPECT_EQ(panel.parent(), &canvas);
    EXPECT_EQ(row.parent(), &panel);
    EXPECT_EQ(canvas.parent(), nullptr);
    EXPECT_EQ(warnings.size(), 3u);
}

// Instantiate copies component values through the whole subtree, shares sprites by pointer and
// leaves listeners behind. A copied listener would still act on whatever the original one
// captured, so code that copies a template has to attach its own.
TEST(GameObjectInstantiate, DeepCopyWithoutListeners) {
    GameObject canvas("Canvas");
    auto& tmpl = canvas.CreateChild("lobbyRow");
    tmpl.SetActive(false);
    tmpl.SetSize({300, 80});
    auto sprite = std::make_shared<Sprite>(Sprite{"rowBg", nullptr, {0, 0}});
    auto& image = tmpl.Add<Image>();
    image.sprite = sprite;
    image.color = {1, 0, 0, 1};
    image.fillAmount = 0.25f;
    auto& fee = tmpl.CreateChild("EntryAmt");
    fee.Add<Text>().text = "₹10";
    auto& play = tmpl.CreateChild("play");
    int originalPresses = 0;
    play.Add<Button>().AddListener([&] { ++originalPresses; });
    play.Get<Button>()->interactable = false;
    auto& sw = tmpl.CreateChild("switch");
    int toggleCalls = 0;
    sw.Add<Toggle>().AddListener([&](bool) { ++toggleCalls; });
    // Turns the toggle on without calling its listener, so toggleCalls is still 0 when the copy is
    // tested.
    sw.Get<Toggle>()->SetWithoutNotify(true);
    tmpl.Add<Animator>().SetBool("BoardAnim1", true);
    tmpl.CreateChild("field").Add<InputField>().text = "12";

    auto& list = canvas.CreateChild("list");
    GameObject& copy = GameObject::Instantiate(tmpl, list);

    EXPECT_EQ(copy.parent(), &list);
    EXPECT_EQ(copy.name(), "lobbyRow");
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_EQ(copy.size(), (Vec2{300, 80}));
    ASSERT_NE(copy.Get<Image>(), nullptr);
    EXPECT_EQ(copy.Get<Image>()->sprite, sprite) << "sprites are shared, not duplicated";
    EXPECT_EQ(copy.Get<Image>()->color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(copy.Get<Image>()->fillAmount, 0.25f);
    EXPECT_EQ(copy.Find("EntryAmt")->Get<Text>()->text, "₹10");
    EXPECT_TRUE(copy.Get<Animator>()->GetBool("BoardAnim1"));
    EXPECT_EQ(copy.Find("field")->Get<InputField>()->text, "12");

    Button* copiedButton = copy.Find("play")->Get<Button>();
    ASSERT_NE(copiedButton, nullptr);
    EXPECT_FALSE(copiedButton->interactable);
    EXPECT_EQ(copiedButton->listenerCount(), 0u);
    copiedButton->Invoke();
    EXPECT_EQ(originalPresses, 0);

    Toggle* copiedToggle = copy.Find("switch")->Get<Toggle>();
    ASSERT_NE(copiedToggle, nullptr);
    EXPECT_TRUE(copiedToggle->isOn());
    // The copy starts on, so this is a real change and would have called a listener had one been
    // copied.
    copiedToggle->Set(false);
    EXPECT_EQ(toggleCalls, 0) << "the copy's toggle has no listeners";

    // The copy is independent of its template.
    copy.Find("EntryAmt")->Get<Text>()->text = "₹20";
    EXPECT_EQ(fee.Get<Text>()->text, "₹10");
    // Copied children have to point back to the copied parent, not to the template.
    EXPECT_EQ(copy.Find("EntryAmt")->parent(), &copy);
}

TEST(GameObjectInstantiate, LocalLayoutOrWorldPosition) {
    GameObject canvas("Canvas");
    auto& tmpl = canvas.CreateChild("template");
    tmpl.SetLocalPosition({40, 0});
    auto& scroll = canvas.CreateChild("scroll");
    scroll.SetLocalPosition({0, -200});
    scroll.SetLocalRotation(90);

    GameObject& keepLocal = GameObject::Instantiate(tmpl, scroll, false);
    ExpectNear(keepLocal.localPosition(), {40, 0});
    // The parent's quarter turn takes (40, 0) to (0, 40), and adding (0, -200) gives (0, -160).
    ExpectNear(keepLocal.position(), {0, -160});

    // Now the local values are recomputed against the turned parent: a local position of (200,
    // -40) and a local rotation of -90 put the copy back at (40, 0), upright.
    GameObject& keepWorld = GameObject::Instantiate(tmpl, scroll, true);
    ExpectNear(keepWorld.position(), {40, 0});
    EXPECT_NEAR(Wrap(keepWorld.rotation()), 0, kEps);
}

TEST(GameObjectInstantiate, IntoItsOwnSubtreeCopiesOnce) {
    GameObject canvas("Canvas");
    auto& panel = canvas.CreateChild("panel");
    panel.CreateChild("a");
    // Source and new parent are the same object, so attaching the copy adds to the child list
    // being copied. If the copy could see itself there, it would hold a further copy. The panel
    // ends with "a" and the copy, and the copy holds just its own "a".
    GameObject& copy = GameObject::Instantiate(panel, panel);
    EXPECT_EQ(panel.children().size(), 2u);
    EXPECT_EQ(copy.children().size(), 1u) << "the copy is of the subtree as it was";
}

TEST(GameObjectDestroy, DetachesAtOnceFreesAtFlush) {
    GameObject canvas("Canvas");
    auto& row = canvas.CreateChild("row");
    auto sprite = std::make_shared<Sprite>();
    row.CreateChild("icon").Add<Image>().sprite = sprite;
    std::weak_ptr<Sprite> watch = sprite;
    // With the local pointer dropped, the icon's image is the last owner of the sprite, so the
    // weak pointer expires exactly when the subtree is freed.
    sprite.reset();

    GameObject::Destroy(row);
    EXPECT_EQ(canvas.Find("row"), nullptr);
    EXPECT_TRUE(canvas.children().empty());
    EXPECT_FALSE(watch.expired()) << "freed only at the end of the frame";
    // The reference to row may still be read here because the memory lasts until the flush. A
    // detached object counts as inactive although nobody switched it off.
    EXPECT_FALSE(row.activeInHierarchy());

    GameObject::Destroy(row);  // twice is harmless
    // Had the second Destroy listed row again, this call would free it twice.
    GameObject::FlushDestroyed();
    EXPECT_TRUE(watch.expired());
    GameObject::FlushDestroyed();
}

TEST(GameObjectDestroy, ListenerDestroysItsOwnButton) {
    GameObject canvas("Canvas");
    EventSystem events;
    auto& notice = canvas.CreateChild("notice");
    auto& close = notice.CreateChild("close");
    int after = 0;
    // The listener destroys the parent of the button that is calling it. The button and its
    // listener list survive the rest of the press only because freeing waits for the flush.
    close.Add<Button>().AddListener([&] { GameObject::Destroy(notice); });
    close.Get<Button>()->AddListener([&] { ++after; });  // still runs: the press was under way

    EXPECT_TRUE(events.Press(close));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(events.selectedName(), "close");
    EXPECT_EQ(canvas.Find("notice"), nullptr);

    GameObject::FlushDestroyed();
    // The selection must not point at freed memory.
    EXPECT_EQ(events.currentSelected(), nullptr);
    EXPECT_EQ(events.selectedName(), "");
}

TEST(GameObjectDestroy, RootStays) {
    int warnings = 0;
    log::SetCapture([&](std::string_view, std::string_view) { ++warnings; });
    GameObject canvas("Canvas");
    canvas.CreateChild("x");
    // A root has no parent to be detached from, and this one is a local variable that ends with
    // the test, so freeing it at the flush would destroy it twice. The call is refused with one
    // warning and the child stays.
    GameObject::Destroy(canvas);
    GameObject::FlushDestroyed();
    log::SetCapture(nullptr);
    EXPECT_EQ(warnings, 1);
    EXPECT_NE(canvas.Find("x"), nullptr);
}

}  // namespace
}  // namespace vd
