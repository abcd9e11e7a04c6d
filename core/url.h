#pragma once
// Where an address points: a host on this machine is told apart from one elsewhere, because
// pages that carry player data or money open over TLS unless this machine serves them.

#include <string_view>

namespace vd {

// True for a loopback host: "localhost", 127.0.0.0/8 in dotted decimal, or "[::1]"/"::1".
// `authority` may carry a port (":8080") and a path after the host; both are ignored.
bool IsLoopbackHost(std::string_view authority);

}  // namespace vd
