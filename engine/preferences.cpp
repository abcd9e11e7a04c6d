// Stored preferences: the in-memory map every store keeps, with write-through after each change.

#include "engine/preferences.h"

namespace vd {

// The text is returned as a fresh copy, so it stays valid after the key is later changed or
// deleted.
std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(fallback);
}

int Preferences::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

// True for a value of either kind, so GetInt can still give its fallback for a key that holds a
// text.
bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // A stored integer gives a null pointer here, so setting "5" over the integer 5 counts as
        // a change: the entry turns into a text and is persisted.
        if (auto* s = std::get_if<std::string>(&it->second); s && *s == value) return;  // unchanged
        it->second = std::string(value);
    } else {
        it = values_.emplace(std::string(key), std::string(value)).first;
    }
    // The map is updated first, so the pointer refers to the entry's new value.
    Persist(key, &it->second);
}

void Preferences::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (auto* i = std::get_if<int>(&it->second); i && *i == value) return;
        it->second = value;
    } else {
        it = values_.emplace(std::string(key), value).first;
    }
    Persist(key, &it->second);
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting a missing key ends here, without a call to Persist.
    if (it == values_.end()) return;
    values_.erase(it);
    Persist(key, nullptr);
}

}  // namespace vd
