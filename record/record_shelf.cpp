/*
 * Match records are kept as files whose names carry the start time, so sorting by name sorts by
 * age. KeepRecord writes a temporary file, renames it into place and then uses RecordFiles to find
 * what lies beyond the limit. File system errors come back as codes and end in an empty result or
 * a skipped step.
 */
#include "record/record_shelf.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/log.h"

namespace vd {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kSuffix = ".jsonl";

// A match id from the server becomes part of a file name: letters, digits and '-' only.
std::string FileSafe(std::string_view id) {
    // Only the first 40 characters are looked at, and the rest are filtered: "ab/12_x" becomes
    // "ab12x". An id with nothing usable becomes "match".
    std::string out;
    for (char c : id.substr(0, 40))
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-') out.push_back(c);
    return out.empty() ? "match" : out;
}

}  // namespace

std::vector<std::string> RecordFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list. A leftover ".jsonl.part" file has the
    // extension ".part" and is passed over.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() == kSuffix && it->is_regular_file(ec)) files.push_back(p.string());
    }
    std::sort(files.begin(), files.end(), std::greater<>());
    return files;
}

std::string KeepRecord(const std::string& folder, long long started, std::string_view matchId, std::string_view text) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    char stamp[32];
    // Padding to twelve digits makes text order equal number order: 1700000000 becomes
    // "001700000000".
    std::snprintf(stamp, sizeof stamp, "%012lld", started);
    const fs::path path = fs::path(folder) / (std::string(stamp) + "-" + FileSafe(matchId) + std::string(kSuffix));
    const fs::path temporary = path.string() + ".part";
    {
        // The inner block closes the stream before the rename. A folder that could not be created
        // shows up here too, as a failed flush.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out.flush()) {
            log::Warn("match record: cannot write " + temporary.string());
            fs::remove(temporary, ec);
            return {};
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        log::Warn("match record: cannot keep " + path.string() + ": " + ec.message());
        fs::remove(temporary, ec);
        return {};
    }
    const std::vector<std::string> files = RecordFiles(folder);
    for (std::size_t i = kRecordsKept; i < files.size(); ++i) fs::remove(files[i], ec);
    return path.string();
}

}  // namespace vd
