#pragma once
// Operations bound to controls, by name. The scene registers each public operation once; a
// control's listener and the automation's `call` both run it through here, so the two can
// never drift apart.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

class OperationRegistry {
public:
    using Operation = std::function<void()>;
    void Add(std::string name, Operation op);
    bool Run(std::string_view name) const;  // false when no operation has that name
    bool Has(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, Operation, std::less<>> ops_;
};

}  // namespace vd
