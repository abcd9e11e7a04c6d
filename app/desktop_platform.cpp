#include "app/desktop_platform.h"

namespace vd {

DesktopPlatform::DesktopPlatform(const std::filesystem::path& dataDir) : device_(dataDir) {}

void DesktopPlatform::Poll() {
    http_.Poll();
    answers_.RunPending();
}

}  // namespace vd
