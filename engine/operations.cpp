// Named operations of a scene.

#include "engine/operations.h"

#include "engine/log.h"

namespace vd {

void OperationRegistry::Add(std::string name, Operation op) {
    if (!op) {
        log::Warn("operations: " + name + " has no body and is not registered");
        return;
    }
    if (ops_.count(name)) log::Warn("operations: " + name + " registered twice; the last one wins");
    ops_.insert_or_assign(std::move(name), std::move(op));
}

bool OperationRegistry::Run(std::string_view name) const {
    auto it = ops_.find(name);
    if (it == ops_.end()) return false;
    // Run a copy: the operation may re-register its own name while it runs.
    Operation op = it->second;
    op();
    return true;
}

bool OperationRegistry::Has(std::string_view name) const { return ops_.find(name) != ops_.end(); }

std::vector<std::string> OperationRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(ops_.size());
    for (auto& [name, op] : ops_) out.push_back(name);
    return out;
}

}  // namespace vd
