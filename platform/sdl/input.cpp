/*
 * Finds the scene object that a tap or drag reaches, and edits the text of input fields. Both
 * searches walk the tree from the root, carrying each parent's position and rotation down and
 * letting later hits overwrite earlier ones, so one walk yields the topmost object. Field text is
 * held as UTF-8 but measured in UTF-16 units, and one decoder serves both the count and the filter
 * for typed characters. Focus lives in the fields themselves, so nothing is remembered between
 * calls.
 */
#include "platform/sdl/input.h"

#include <cmath>
#include <cstdint>

namespace vd::sdl {

namespace {

bool TakesTaps(const GameObject& o) {
    const Image* image = o.Get<Image>();
    return (image && image->enabled) || o.Get<Button>() || o.Get<Toggle>() || o.Get<InputField>();
}

bool HasControl(const GameObject& o) { return o.Get<Button>() || o.Get<Toggle>() || o.Get<InputField>(); }

// Turns the point back by the object's rotation and compares it with half the size, so edges count
// as inside and an object without a positive width and height is never hit.
bool Inside(const GameObject& o, Vec2 pos, float rot, Vec2 point) {
    const Vec2 local = Rotate(point - pos, -rot);
    const Vec2 half = o.size() * 0.5f;
    return half.x > 0 && half.y > 0 && std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y;
}

// Depth first in drawing order: the last object hit is the topmost.
void Hit(GameObject& o, Vec2 parentPos, float parentRot, Vec2 point, GameObject*& top) {
    if (!o.activeSelf()) return;
    const Vec2 pos = o.parent() ? parentPos + Rotate(o.localPosition(), parentRot) : o.localPosition();
    const float rot = o.parent() ? parentRot + o.localRotation() : o.localRotation();
    const bool inside = Inside(o, pos, rot, point);
    if (TakesTaps(o) && inside) top = &o;
    // A scrolling list's rows take taps only where the list shows them.
    if (o.Get<ScrollRect>() && !inside) return;
    // Children are tried even when the point misses this object, since they may reach beyond its
    // rectangle.
    for (const auto& child : o.children()) Hit(*child, pos, rot, point, top);
}

void FindScrollRect(GameObject& o, Vec2 parentPos, float parentRot, Vec2 point, GameObject*& top) {
    if (!o.activeSelf()) return;
    const Vec2 pos = o.parent() ? parentPos + Rotate(o.localPosition(), parentRot) : o.localPosition();
    const float rot = o.parent() ? parentRot + o.localRotation() : o.localRotation();
    const bool inside = Inside(o, pos, rot, point);
    // Set before the children are walked, so a list nested inside this one replaces it.
    if (o.Get<ScrollRect>()) {
        if (!inside) return;
        top = &o;
    }
    for (const auto& child : o.children()) FindScrollRect(*child, pos, rot, point, top);
}

// The next code point of `s` from `i`, or -1 for a malformed sequence; advances `i`.
std::int32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + std::size_t(len) > s.size()) {
        ++i;
        return -1;
    }
    std::int32_t cp = len == 1 ? b0 : b0 & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + std::size_t(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // The smallest value each length may encode: C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    static constexpr std::int32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    i += std::size_t(len);
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return cp;
}

std::size_t Utf16Length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::int32_t cp = NextCodePoint(s, i);
        if (cp >= 0) n += cp >= 0x10000 ? 2 : 1;
    }
    return n;
}

}  // namespace

GameObject* ControlAt(GameObject& root, Vec2 point) {
    GameObject* top = nullptr;
    Hit(root, {}, 0, point, top);
    for (GameObject* o = top; o; o = o->parent())
        if (HasControl(*o)) return o;
    return nullptr;
}

GameObject* ScrollRectAt(GameObject& root, Vec2 point) {
    GameObject* top = nullptr;
    FindScrollRect(root, {}, 0, point, top);
    return top;
}

// Compares addresses only and never reads through `object`, so a dangling pointer may be passed;
// null gives false.
bool Contains(const GameObject& root, const GameObject* object) {
    if (&root == object) return true;
    for (const auto& child : root.children())
        if (Contains(*child, object)) return true;
    return false;
}

GameObject* FocusedField(GameObject& root) {
    if (const InputField* f = root.Get<InputField>(); f && f->focused) return &root;
    for (const auto& child : root.children())
        if (GameObject* found = FocusedField(*child)) return found;
    return nullptr;
}

void Focus(GameObject& root, GameObject* field) {
    // Every field is rewritten, so the old focus goes in the same walk; a `field` outside the tree
    // leaves none focused.
    if (InputField* f = root.Get<InputField>()) f->focused = &root == field;
    for (const auto& child : root.children()) Focus(*child, field);
}

bool TypeText(InputField& field, std::string_view utf8) {
    std::size_t units = Utf16Length(field.text);
    bool changed = false;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const std::int32_t cp = NextCodePoint(utf8, i);
        if (cp < 0x20 || cp == 0x7F) continue;  // malformed, or a control character
        // A decimal mark stays: dropping it would turn "7.5" into 75, another amount than the
        // one typed. The field's check refuses the text instead.
        if (field.digitsOnly && (cp < '0' || cp > '9') && cp != '.' && cp != ',') continue;
        const std::size_t add = cp >= 0x10000 ? 2 : 1;
        // Stops instead of skipping: with 4 of 5 units used, an emoji needing 2 ends the input,
        // and no shorter character after it is taken.
        if (field.characterLimit > 0 && units + add > field.characterLimit) break;
        field.text.append(utf8.substr(start, i - start));
        units += add;
        changed = true;
    }
    return changed;
}

bool DeleteLastCharacter(InputField& field) {
    if (field.text.empty()) return false;
    // Steps back over continuation bytes to the lead byte: for 61 E2 82 AC, `end` goes 3, 2, 1 and
    // the erase leaves 61.
    std::size_t end = field.text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(field.text[end]) & 0xC0) == 0x80) --end;
    field.text.erase(end);
    return true;
}

}  // namespace vd::sdl
