#pragma once
// The finished matches' streams (match/match_stream.h), one row per match id, for the
// operator's export of a disputed match.

#include <optional>
#include <string>
#include <string_view>

#include "server/store/store.h"

namespace vd::server {

struct StoredStream {
    std::string stream;
    long long at = 0;  // Unix seconds when it was kept
};

// False (logged) when the row could not be written; a match id kept before keeps its stream.
bool KeepStream(Store& store, std::string_view matchId, std::string_view stream, long long at);
std::optional<StoredStream> FindStream(Store& store, std::string_view matchId);

}  // namespace vd::server
