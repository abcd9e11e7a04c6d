/*
 * Holds the process's single player record, built on the first call.
 */
#include "core/ludo_values.h"

namespace vd {

LudoValues& LudoValues::instance() {
    static LudoValues values;
    return values;
}

}  // namespace vd
