/*
 * Counts sockets by address: Take adds one when Allows finds room, and each successful Take needs
 * one matching Give.
 */
#include "server/transport/address_counts.h"

#include "server/transport/http_forms.h"

namespace vd::server {

bool AddressCounts::Allows(const std::string& address) const {
    if (IsLoopbackAddress(address)) return true;
    const auto it = counts_.find(address);
    return it == counts_.end() ? perAddress_ > 0 : it->second < perAddress_;
}

bool AddressCounts::Take(const std::string& address) {
    if (!Allows(address)) return false;
    if (!IsLoopbackAddress(address)) ++counts_[address];
    return true;
}

void AddressCounts::Give(const std::string& address) {
    if (IsLoopbackAddress(address)) return;
    const auto it = counts_.find(address);
    if (it == counts_.end()) return;
    // Dropping an address at zero keeps the map from growing with every peer ever seen.
    if (--it->second == 0) counts_.erase(it);
}

}  // namespace vd::server
