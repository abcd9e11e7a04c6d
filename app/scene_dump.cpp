/*
 * Turns a tree of game objects into one line of JSON and puts it on disk. AppendSceneDump writes
 * the envelope, AppendTree walks the tree and AppendObject writes each node, all adding to one
 * string passed down by reference. WriteSceneDump builds that whole string before it opens the
 * output, so a failure while writing can't leave half a dump under the requested file name.
 */
#include "app/scene_dump.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/game_object.h"
#include "net/json.h"

namespace vd {
namespace {

void AppendNumber(std::string& out, double v) {
    // JSON has no NaN or infinity, so null keeps the dump parseable.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    // Rounding before printing lets -0.00003 become zero here, where the next line can still drop
    // its sign.
    v = std::round(v * 10000) / 10000;
    if (v == 0) v = 0;  // no "-0"
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, "%.4f", v);
    if (n <= 0 || n >= static_cast<int>(sizeof buffer)) {
        out += "null";
        return;
    }
    while (buffer[n - 1] == '0') --n;
    // The point goes only after the zeros: "0.5000" becomes "0.5", and "-180.0000" becomes "-180."
    // and then "-180".
    if (buffer[n - 1] == '.') --n;
    out.append(buffer, static_cast<std::size_t>(n));
}

// Starts with a comma, so the object must already hold a member. The key is not escaped; pass
// plain literals only.
void AppendKey(std::string& out, std::string_view key) {
    out += ",\"";
    out += key;
    out += "\":";
}

void AppendBool(std::string& out, std::string_view key, bool value) {
    AppendKey(out, key);
    out += value ? "true" : "false";
}

void AppendColor(std::string& out, const Color& c) {
    AppendKey(out, "color");
    out += '[';
    const float parts[] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) {
        if (i) out += ',';
        AppendNumber(out, parts[i]);
    }
    out += ']';
}

void AppendObject(std::string& out, const GameObject& o) {
    // "path" is written by hand, without a comma, which lets the later keys go through AppendKey.
    out += "{\"path\":";
    net::AppendJsonString(out, o.path());
    AppendBool(out, "active", o.activeSelf());
    AppendBool(out, "activeInHierarchy", o.activeInHierarchy());

    const auto* text = o.Get<Text>();
    const auto* input = o.Get<InputField>();
    const auto* image = o.Get<Image>();
    if (input || text) {
        AppendKey(out, "text");
        net::AppendJsonString(out, input ? input->text : text->text);
    }
    if (image) {
        // An Image without a sprite loses only the "sprite" key; its fill and color still appear.
        if (image->sprite) {
            AppendKey(out, "sprite");
            net::AppendJsonString(out, image->sprite->name);
        }
        AppendKey(out, "fill");
        AppendNumber(out, image->fillAmount);
    }
    if (image) AppendColor(out, image->color);
    else if (text) AppendColor(out, text->color);

    const Vec2 p = o.position();
    AppendKey(out, "position");
    out += '[';
    AppendNumber(out, p.x);
    out += ',';
    AppendNumber(out, p.y);
    out += ']';
    AppendKey(out, "rotation");
    AppendNumber(out, o.rotation());

    if (const auto* animator = o.Get<Animator>()) {
        AppendKey(out, "animator");
        out += '{';
        bool first = true;
        for (const auto& [name, value] : animator->flags()) {
            if (!first) out += ',';
            first = false;
            net::AppendJsonString(out, name);
            out += value ? ":true" : ":false";
        }
        out += '}';
    }
    const auto* toggle = o.Get<Toggle>();
    if (toggle) AppendBool(out, "isOn", toggle->isOn());
    if (const auto* button = o.Get<Button>()) AppendBool(out, "interactable", button->interactable);
    else if (toggle) AppendBool(out, "interactable", toggle->interactable);
    out += '}';
}

// `first` is shared by the whole recursion, so only the root goes without a comma, whatever the
// depth.
void AppendTree(std::string& out, const GameObject& o, bool& first) {
    if (!first) out += ',';
    first = false;
    AppendObject(out, o);
    for (const auto& child : o.children()) AppendTree(out, *child, first);
}

}  // namespace

void AppendSceneDump(std::string& out, std::string_view sceneName, const GameObject& root) {
    out += "{\"scene\":";
    net::AppendJsonString(out, sceneName);
    out += ",\"objects\":[";
    bool first = true;
    AppendTree(out, root, first);
    out += "]}\n";
}

bool WriteSceneDump(std::string_view sceneName, const GameObject& root, const std::string& path,
                    std::string& error) {
    namespace fs = std::filesystem;
    std::string json;
    AppendSceneDump(json, sceneName, root);

    // A device or pipe (/dev/stdout) is written in place; a file is replaced whole.
    std::error_code ec;
    const bool special = fs::exists(path, ec) && !fs::is_regular_file(path, ec);
    // The temporary file sits beside the target, because a rename can't cross file systems. With
    // process id 4321, "dump.json" is first written as "dump.json.tmp4321".
    const std::string target = special ? path : path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = std::string("cannot write: ") + std::strerror(errno);
            return false;
        }
        out.write(json.data(), static_cast<std::streamsize>(json.size()));
        // Closing flushes the buffer, so an error such as a full disk may show only now; the
        // stream is tested after it.
        out.close();
        if (!out) {
            error = "write failed";
            if (!special) fs::remove(target, ec);
            return false;
        }
    }
    if (!special) {
        fs::rename(target, path, ec);
        if (ec) {
            // The message is taken first because the remove below overwrites `ec`.
            error = "cannot replace: " + ec.message();
            fs::remove(target, ec);
            return false;
        }
    }
    return true;
}

}  // namespace vd
