#include "wallet/history.h"

namespace vd {

// The history is not handled yet: the handler reads its argument and stops.
void History::OnGetHistoryConnected(std::string_view data) { ReadArgs("GetHistory", data); }

}  // namespace vd
