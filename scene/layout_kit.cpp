/*
 * Turns positions, sizes and colours into scene objects one layer at a time: Node creates and
 * places a child, Box fills it with an Image, and cards, buttons and fields add corners and input
 * on top. The objects live under the parent they are given, and callers go on with the returned
 * reference or handle. A tap travels from a Button's listener to the scene's operation registry,
 * which is asked for the operation by name at that moment. No state is kept between calls.
 */
#include "scene/layout_kit.h"

#include "scene/board_art.h"
#include "scene/menu_art.h"

namespace vd::layout {

std::string Indexed(std::string_view field, int i) {
    std::string name(field);
    name += '[';
    name += std::to_string(i);
    name += ']';
    return name;
}

GameObject& Node(GameObject& parent, std::string name, Vec2 position, Vec2 size, bool active) {
    GameObject& o = parent.CreateChild(std::move(name));
    o.SetLocalPosition(position);
    o.SetSize(size);
    o.SetActive(active);
    return o;
}

GameObject& Box(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color, bool active) {
    GameObject& o = Node(parent, std::move(name), position, size, active);
    o.Add<Image>().color = color;
    return o;
}

GameObject& Card(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color, bool active) {
    GameObject& o = Box(parent, std::move(name), position, size, color, active);
    o.Add<Rounded>() = look::kCard;
    return o;
}

GameObject& RowCard(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color, bool active) {
    GameObject& o = Box(parent, std::move(name), position, size, color, active);
    o.Add<Rounded>() = look::kRow;
    return o;
}

GameObject& Label(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::string text,
                  type::Size textSize, Color color) {
    GameObject& o = Node(parent, std::move(name), position, size);
    o.Add<Text>() = style::Styled(std::move(text), textSize, color);
    return o;
}

GameObject& RupeeAmount(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::string text,
                        type::Size textSize, Color color) {
    const float sign = static_cast<float>(type::Points(textSize));  // wider than the sign's glyph
    // Half the box's width to the left of its centre is the shared edge, and the sign's centre
    // lies half a sign further left. For a box 48 wide at x = 38 the edge is 14, so the sign's box
    // ends at 14. The name is copied here because the number still needs it below.
    GameObject& rupee = Label(parent, name + "Sign", {position.x - size.x / 2 - sign / 2, position.y}, {sign, size.y},
                              "\u20B9", textSize, color);
    rupee.Get<Text>()->align = 1;
    GameObject& number = Label(parent, std::move(name), position, size, std::move(text), textSize, color);
    number.Get<Text>()->align = 0;
    return number;
}

GameObject& ButtonBox(Scene& scene, GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color,
                      std::string caption, std::string op) {
    GameObject& o = Box(parent, std::move(name), position, size, color);
    o.Add<Rounded>() = look::kButton;
    Button& button = o.Add<Button>();
    // Without an operation the button gets no listener, and the caller may attach its own. The
    // closure owns the operation's name but only refers to the registry, which must outlive the
    // button.
    if (!op.empty()) {
        OperationRegistry& ops = scene.operations();
        button.AddListener([&ops, op = std::move(op)] { ops.Run(op); });
    }
    // An empty caption creates no "Text" child, so a caller can add one in another type size.
    if (!caption.empty()) Label(o, "Text", {0, 0}, size, std::move(caption), type::kBody);
    return o;
}

GameObject& Field(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::size_t characterLimit,
                  bool digitsOnly, std::string hint) {
    GameObject& o = Box(parent, std::move(name), position, size, palette::kField);
    o.Add<Rounded>() = look::kField;
    InputField& field = o.Add<InputField>();
    field.characterLimit = characterLimit;
    field.digitsOnly = digitsOnly;
    // The field's own text is its hint, and the style of what is typed.
    o.Add<Text>() = style::Styled(std::move(hint), type::kBody, palette::kDarkText);
    return o;
}

Ref<Toggle> Switch(GameObject& parent, std::string name, Vec2 position) {
    GameObject& o = Box(parent, std::move(name), position, {80, 44}, palette::kQuiet);
    GameObject& check = Box(o, "Checkmark", {0, 0}, {80, 44}, palette::kAction, false);
    Ref<Toggle> toggle(o);
    // The capture refers to the child object itself, not to this function's local name, so it
    // holds after the return for as long as the child exists.
    toggle->AddListener([&check](bool on) { check.SetActive(on); });
    return toggle;
}

GameObject& ModalCard(GameObject& parent, std::string name, GameObject*& panel, Vec2 cardSize, Color cardColor) {
    // Showing or hiding goes through this outer panel: it starts inactive while the card inside is
    // active, so switching the panel on reveals both.
    panel = &Box(parent, std::move(name), {0, 0}, kCanvas, palette::kShade, false);
    return Card(*panel, "card", {0, 0}, cardSize, cardColor);
}

SpriteRef DefaultAvatar() { return SeatAvatar(0); }

GameObject& AvatarPicture(Scene& scene, GameObject& parent, std::string name, Vec2 position, float side,
                          Color background, std::string op) {
    GameObject& o = op.empty() ? Box(parent, std::move(name), position, {side, side}, palette::kText)
                               : ButtonBox(scene, parent, std::move(name), position, {side, side}, palette::kText, {},
                                           std::move(op));
    // A stored avatar replaces the picture; the frame stays over it.
    o.Get<Image>()->sprite = DefaultAvatar();
    // The button branch has already added the button's corners; they come off before the avatar's
    // frame goes on.
    o.Remove<Rounded>();
    FrameAvatar(o, background, palette::kGold);
    return o;
}

}  // namespace vd::layout
