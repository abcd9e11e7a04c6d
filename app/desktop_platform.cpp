/*
 * Sets up the desktop's services, gives the share panel its click-to-chat address builder, and on
 * each poll advances HTTP before running the queued answers.
 */
#include "app/desktop_platform.h"

#include "core/format.h"
#include "social/sharing.h"

namespace vd {
namespace {

std::string ChatWithText(std::string_view text) {
    // Encoding keeps an "&" in the text from ending the parameter.
    return std::string(Sharing::kClickToChat) + "?text=" + PercentEncode(text);
}

}  // namespace

DesktopPlatform::DesktopPlatform(const std::filesystem::path& dataDir)
    : sharePanel_(clipboard_, urls_, ChatWithText), device_(dataDir) {}

void DesktopPlatform::Poll() {
    http_.Poll();
    answers_.RunPending();
}

}  // namespace vd
