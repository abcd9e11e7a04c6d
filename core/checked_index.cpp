/*
 * Turns the event, key and offending value into one warning; it only logs, so stopping the handler
 * is the caller's part.
 */
#include "core/checked_index.h"

#include <string>

#include "engine/log.h"

namespace vd {

void IndexOutOfRange(std::string_view event, std::string_view key, long long value) {
    std::string line = "event \"";
    line += event;
    line += "\": ";
    line += key;
    line += " = ";
    line += std::to_string(value);
    line += " is out of range, the rest of the event is ignored";
    log::Warn(line);
}

}  // namespace vd
