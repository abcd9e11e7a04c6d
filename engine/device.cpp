// Names of device-service results as the game and the log spell them.

#include "engine/device.h"

namespace vd {

std::string_view ShareResultName(ShareResult r) {
    switch (r) {
    case ShareResult::Shared: return "Shared";
    case ShareResult::NotShared: return "NotShared";
    case ShareResult::Unknown: break;
    }
    return "Unknown";
}

}  // namespace vd
