#pragma once
// Payout details edited from the profile ("ProfileEdit"). Each tag names one detail and has
// its own check; a value that passes is stored in its canonical form and sent back, one that
// fails leaves the stored value as it was and sends that back, so the profile shows what the
// server holds. An unknown tag changes nothing and is not answered.

#include "server/transport/dispatch.h"
#include "server/services.h"

namespace vd::server {

class Profile {
public:
    explicit Profile(Services& services) : s_(services) {}
    void Register(Dispatcher& dispatcher);

    void OnProfileEdit(const Call& call);

private:
    Services& s_;
};

}  // namespace vd::server
