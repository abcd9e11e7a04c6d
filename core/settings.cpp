#include "core/settings.h"

namespace vd {

std::string Settings::ProbeUrl() const {
    if (!addresses.probe_url.empty()) return addresses.probe_url;
    std::string url = server.secure ? "https://" : "http://";
    url += server.url;
    if (server.port != 0) {
        url += ':';
        url += std::to_string(server.port);
    }
    url += "/probe";
    return url;
}

}  // namespace vd
