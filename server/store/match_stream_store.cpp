/*
 * Stores one stream per match id and reads it back, with the first one kept winning over later
 * ones.
 */
#include "server/store/match_stream_store.h"

#include "engine/log.h"

namespace vd::server {

bool KeepStream(Store& store, std::string_view matchId, std::string_view stream, long long at) {
    // OR IGNORE turns a repeated match id into a successful statement that writes nothing, so
    // keeping a stream twice returns true and leaves the old text and time.
    auto st = store.Prepare("INSERT OR IGNORE INTO match_streams (match_id, stream, at) VALUES (?1, ?2, ?3)");
    st.Bind(1, matchId).Bind(2, stream).Bind(3, static_cast<std::int64_t>(at));
    if (st.Run()) return true;
    store.NoteFailure("keeping a match stream");
    vd::log::Error("store: the match stream of " + std::string(matchId) + " could not be kept");
    return false;
}

std::optional<StoredStream> FindStream(Store& store, std::string_view matchId) {
    auto st = store.Prepare("SELECT stream, at FROM match_streams WHERE match_id = ?1");
    st.Bind(1, matchId);
    if (!st.Next()) return std::nullopt;
    return StoredStream{st.Text(0), st.Int(1)};
}

}  // namespace vd::server
