#include "scene/layout_kit.h"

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

GameObject& Label(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::string text, int fontSize,
                  Color color) {
    GameObject& o = Node(parent, std::move(name), position, size);
    Text& t = o.Add<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    return o;
}

GameObject& ButtonBox(Scene& scene, GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color,
                      std::string caption, std::string op) {
    GameObject& o = Box(parent, std::move(name), position, size, color);
    o.Add<Rounded>() = look::kButton;
    Button& button = o.Add<Button>();
    if (!op.empty()) {
        OperationRegistry& ops = scene.operations();
        button.AddListener([&ops, op = std::move(op)] { ops.Run(op); });
    }
    if (!caption.empty()) Label(o, "Text", {0, 0}, size, std::move(caption), type::kBody);
    return o;
}

GameObject& Field(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::size_t characterLimit,
                  bool digitsOnly) {
    GameObject& o = Box(parent, std::move(name), position, size, palette::kField);
    o.Add<Rounded>() = look::kField;
    InputField& field = o.Add<InputField>();
    field.characterLimit = characterLimit;
    field.digitsOnly = digitsOnly;
    return o;
}

}  // namespace vd::layout
