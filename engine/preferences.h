#pragma once
// Stored preferences: a persistent map from text keys to texts or integers.
// A value read with the other kind's getter reads as the default, as a missing key does.

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace vd {

class Preferences {
public:
    virtual ~Preferences() = default;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    bool HasKey(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    // Makes every write so far durable. Writes are already durable on stores that write through.
    virtual void Save() {}

protected:
    using Value = std::variant<std::string, int>;
    // Called after each change; a store writes it through. An absent value means deletion.
    virtual void Persist(std::string_view key, const Value* value) = 0;
    // For stores loading what was kept on disk.
    void Load(std::string key, Value value) { values_.insert_or_assign(std::move(key), std::move(value)); }

private:
    std::map<std::string, Value, std::less<>> values_;
};

// For unit tests and for a run with no data directory.
class MemoryPreferences final : public Preferences {
protected:
    void Persist(std::string_view, const Value*) override {}
};

}  // namespace vd
