#include "account/profile.h"

namespace vd {

// Profile edits are not handled yet: the handler reads its argument and stops.
void Profile::OnProfileEditConnected(std::string_view data) { ReadArgs("ProfileEdit", data); }

}  // namespace vd
