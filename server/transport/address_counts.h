#pragma once
// How many sockets each peer address holds, so that one machine out there cannot take every
// slot of the server. Loopback peers (this machine: the embedded client, tests, the operator's
// tools) are not counted. Runs on the io thread; no lock.

#include <cstddef>
#include <string>
#include <unordered_map>

namespace vd::server {

class AddressCounts {
public:
    explicit AddressCounts(std::size_t perAddress) : perAddress_(perAddress) {}

    // Whether one more socket from `address` fits.
    bool Allows(const std::string& address) const;
    // False, counting nothing, when it does not fit.
    bool Take(const std::string& address);
    void Give(const std::string& address);
    std::size_t addresses() const { return counts_.size(); }

private:
    std::size_t perAddress_;
    std::unordered_map<std::string, std::size_t> counts_;
};

}  // namespace vd::server
