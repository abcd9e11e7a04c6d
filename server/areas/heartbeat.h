#pragma once
// The client's heartbeat: "ContinueSockets" is answered with "ContinueSockets" {} to whoever
// sends it, signed in or not. The client measures the time since our last answer; any answer
// will do.

#include "server/services.h"
#include "server/transport/dispatch.h"

namespace vd::server {

class Heartbeat {
public:
    explicit Heartbeat(Services& services) : services_(services) {}

    void Register(Dispatcher& dispatcher);
    void OnContinueSockets(const Call& call);

private:
    Services& services_;
};

}  // namespace vd::server
