// Where a tap lands and what typing does to a field.

#include "platform/sdl/input.h"

#include <gtest/gtest.h>

#include <string>

namespace vd::sdl {
namespace {

// A menu: a button with an icon, a rotated toggle, a hidden button, and a panel that opens
// over the lower half with a close button of its own.
struct Menu {
    // The references below are initialised in declaration order from this object, so canvas has to
    // stay first. The order of creation is also the layering: panel comes after play and can cover
    // it.
    GameObject canvas{"Canvas"};
    GameObject& play = canvas.CreateChild("play");
    GameObject& icon = play.CreateChild("icon");
    GameObject& sound = canvas.CreateChild("sound");
    GameObject& hidden = canvas.CreateChild("hidden");
    GameObject& panel = canvas.CreateChild("panel");
    GameObject& close = panel.CreateChild("close");
    GameObject& label = canvas.CreateChild("label");

    Menu() {
        play.SetLocalPosition({0, 300});
        play.SetSize({200, 80});
        play.Add<Image>();
        play.Add<Button>();
        // Centred at -80 and 60 wide, it spans x -110 to -50 while the button ends at -100. A tap
        // at -105 therefore touches the icon alone.
        icon.SetLocalPosition({-80, 0});  // sticks out of the button on the left
        icon.SetSize({60, 60});
        icon.Add<Image>();
        sound.SetLocalPosition({0, 100});
        sound.SetLocalRotation(90);  // 40 wide, 200 tall once turned
        sound.SetSize({200, 40});
        sound.Add<Toggle>();
        hidden.SetLocalPosition({200, 300});
        hidden.SetSize({100, 100});
        hidden.Add<Button>();
        hidden.SetActive(false);
        // Spans y -480 to 0, the lower half of the canvas.
        panel.SetLocalPosition({0, -240});
        panel.SetSize({540, 480});
        panel.Add<Image>();
        // Relative to the panel's centre, which puts it at (200, -40) on the canvas.
        close.SetLocalPosition({200, 200});
        close.SetSize({60, 60});
        close.Add<Button>();
        label.SetLocalPosition({0, 300});  // a text over the play button takes no taps
        label.SetSize({540, 100});
        label.Add<Text>().text = "PLAY";
    }
};

TEST(TapTarget, AScrollingListTakesTapsOnlyWhereItShowsItsRows) {
    GameObject canvas("Canvas");
    GameObject& list = canvas.CreateChild("list");
    list.SetSize({400, 200});
    list.Add<ScrollRect>();
    GameObject& content = list.CreateChild("content");
    content.SetLocalPosition({0, 150});  // scrolled: the first row sits above the list
    GameObject& first = content.CreateChild("first");
    first.SetLocalPosition({0, 50});
    first.SetSize({400, 100});
    first.Add<Button>();
    GameObject& second = content.CreateChild("second");
    second.SetLocalPosition({0, -50});
    second.SetSize({400, 100});
    second.Add<Button>();

    // The list shows y -100 to 100. With content at 150 the first row is centred at 200, wholly
    // outside, and the second at 100, spanning 50 to 150, so only its lower half can be tapped.
    EXPECT_EQ(ControlAt(canvas, {0, 200}), nullptr) << "the first row is scrolled out of view";
    EXPECT_EQ(ControlAt(canvas, {0, 90}), &second);
    EXPECT_EQ(ScrollRectAt(canvas, {0, 90}), &list);
    EXPECT_EQ(ScrollRectAt(canvas, {0, 150}), nullptr);
    list.SetActive(false);
    EXPECT_EQ(ScrollRectAt(canvas, {0, 90}), nullptr);
}

TEST(TapTarget, TopmostThingUnderTheFingerDecides) {
    Menu m;
    // The topmost object that takes taps is found first, then its parents are climbed until one is
    // a control. If none is, the answer is null and nothing underneath gets the tap, which is how
    // the panel blocks. The play button spans x -100 to 100 and y 260 to 340. The turned toggle
    // spans x -20 to 20 and y 0 to 200, so (60, 100) would hit it only if the rotation were
    // ignored.
    const struct { const char* what; Vec2 at; GameObject* expected; } cases[] = {
        {"button centre", {0, 300}, &m.play},
        {"button edge", {99, 339}, &m.play},
        {"just outside the button", {101, 300}, nullptr},
        {"icon inside the button climbs to it", {-80, 300}, &m.play},
        {"icon outside the button climbs to it", {-105, 300}, &m.play},
        {"turned toggle, along its length", {0, 190}, &m.sound},
        {"beside the turned toggle", {60, 100}, nullptr},
        {"inactive button", {200, 300}, nullptr},
        {"panel swallows the tap", {0, -100}, nullptr},
        {"close button on the panel", {200, -40}, &m.close},
        {"empty canvas", {0, 450}, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(ControlAt(m.canvas, c.at), c.expected) << c.what;

    m.panel.Get<Image>()->enabled = false;  // a panel without its image lets taps through...
    // At y 240 the panel spans 0 to 480 and lies over the play button at 300.
    m.panel.SetLocalPosition({0, 240});
    EXPECT_EQ(ControlAt(m.canvas, {0, 300}), &m.play);
    m.panel.Get<Image>()->enabled = true;  // ...with it, it covers the button
    EXPECT_EQ(ControlAt(m.canvas, {0, 300}), nullptr);
}

TEST(TapTarget, ParentRotationCarriesToChildren) {
    GameObject canvas("Canvas");
    GameObject& board = canvas.CreateChild("board");
    board.SetLocalRotation(180);
    GameObject& token = board.CreateChild("Hero11");
    token.SetLocalPosition({100, 0});  // the turned board puts it at (-100, 0)
    token.SetSize({30, 30});
    token.Add<Button>();
    EXPECT_EQ(ControlAt(canvas, {-100, 0}), &token);
    // The place where the token would be if its parent's rotation were left out.
    EXPECT_EQ(ControlAt(canvas, {100, 0}), nullptr);
}

TEST(TapTarget, ContainsSeesOnlyObjectsStillInTheTree) {
    Menu m;
    EXPECT_TRUE(Contains(m.canvas, &m.close));
    GameObject other("other");
    EXPECT_FALSE(Contains(m.canvas, &other));
    // Null counts as not in the tree, so a caller needs no check of its own.
    EXPECT_FALSE(Contains(m.canvas, nullptr));
}

TEST(Typing, FieldsTakeWhatTheirRulesAllow) {
    // A limit of 0 means none. Otherwise it counts UTF-16 units, not bytes: after "abc" with a
    // limit of 5, the two- and three-byte characters take one unit each and the "!" no longer
    // fits. A character that needs two units is dropped whole when one is left. Some literals are
    // split after an escape because a following b or c is a hex digit and would be read as part of
    // it.
    const struct {
        const char* what;
        bool digitsOnly;
        std::size_t limit;
        std::string before, typed, after;
    } cases[] = {
        {"plain text", false, 0, "ab", "c d", "abc d"},
        {"digits only drops the rest", true, 0, "98", "7a-6 5", "98765"},
        {"... but keeps a decimal mark, never making another amount", true, 0, "", "7.5", "7.5"},
        {"... of either kind", true, 0, "1", ",5", "1,5"},
        {"limit stops typing", true, 10, "98765432", "1234", "9876543212"},
        {"full field", false, 6, "123456", "7", "123456"},
        {"multi-byte characters count once", false, 5, "abc", "\xC3\xA9\xE2\x82\xAC!", "abc\xC3\xA9\xE2\x82\xAC"},
        {"a character outside the basic plane counts twice", false, 5, "abcd", "\xF0\x9F\x98\x80", "abcd"},
        {"... and fits when two units are left", false, 5, "abc", "\xF0\x9F\x98\x80", "abc\xF0\x9F\x98\x80"},
        {"malformed bytes are dropped", false, 0, "", "a\xFF" "b\xC3" "c\xE2\x82", "abc"},
        {"overlong and surrogate encodings are dropped", false, 0, "", "\xC0\xAFx\xED\xA0\x80y", "xy"},
        {"control characters are dropped", false, 0, "", "a\nb\tc\x7F", "abc"},
    };
    for (const auto& c : cases) {
        InputField f;
        f.digitsOnly = c.digitsOnly;
        f.characterLimit = c.limit;
        f.text = c.before;
        // Typing adds to the end of the text already there, and the rules have to be set on the
        // field beforehand.
        TypeText(f, c.typed);
        EXPECT_EQ(f.text, c.after) << c.what;
    }
}

TEST(Typing, BackspaceRemovesOneWholeCharacter) {
    InputField f;
    // Three characters of one, two and four bytes, so removing single bytes would leave broken
    // text behind.
    f.text = "a\xC3\xA9\xF0\x9F\x98\x80";
    EXPECT_TRUE(DeleteLastCharacter(f));
    EXPECT_EQ(f.text, "a\xC3\xA9");
    EXPECT_TRUE(DeleteLastCharacter(f));
    EXPECT_EQ(f.text, "a");
    EXPECT_TRUE(DeleteLastCharacter(f));
    // On an empty field nothing changes, and false says so.
    EXPECT_FALSE(DeleteLastCharacter(f));
    EXPECT_EQ(f.text, "");
}

TEST(Typing, OneFieldHasFocusAtATime) {
    GameObject canvas("Canvas");
    GameObject& phone = canvas.CreateChild("phoneNumber");
    // Sits one level deeper than the phone field, so moving the focus has to search the whole tree
    // and not just the canvas's own children.
    GameObject& code = canvas.CreateChild("panel").CreateChild("otp");
    phone.Add<InputField>();
    code.Add<InputField>();
    Focus(canvas, &phone);
    EXPECT_EQ(FocusedField(canvas), &phone);
    Focus(canvas, &code);
    EXPECT_EQ(FocusedField(canvas), &code);
    EXPECT_FALSE(phone.Get<InputField>()->focused);
    // Focusing null takes the focus away from whichever field had it.
    Focus(canvas, nullptr);
    EXPECT_EQ(FocusedField(canvas), nullptr);
}

}  // namespace
}  // namespace vd::sdl
