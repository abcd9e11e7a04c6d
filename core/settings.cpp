/*
 * Takes the scheme from `server.secure`, so a TLS server is probed over https.
 */
#include "core/settings.h"

namespace vd {

std::string Settings::ProbeUrl() const {
    if (!addresses.probe_url.empty()) return addresses.probe_url;
    return (server.secure ? "https://" : "http://") + net::HostPort(server) + "/probe";
}

}  // namespace vd
