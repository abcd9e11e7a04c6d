#pragma once
// The folder of the player's match records: one file a match, named so that names sort by
// time, the newest 50 kept. Writing goes through a temporary file and a rename, so a record
// is whole or absent.

#include <string>
#include <string_view>
#include <vector>

namespace vd {

inline constexpr std::size_t kRecordsKept = 50;

// Writes `text` as the record of a match that began at `started` (Unix seconds), then removes
// the oldest records past kRecordsKept. The file's path, or "" after one log line.
std::string KeepRecord(const std::string& folder, long long started, std::string_view matchId, std::string_view text);

// The records in `folder`, newest first.
std::vector<std::string> RecordFiles(const std::string& folder);

}  // namespace vd
