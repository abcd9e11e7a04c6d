#include "server/store/roulette_rule.h"

#include <algorithm>

namespace vd::server {

std::optional<std::int64_t> LeastStakeFor(std::int64_t win) {
    if (win <= 0) return std::nullopt;
    std::optional<std::int64_t> least;
    for (const std::int64_t m : kWheelMultiples) {
        // u + (win - u·m) / 2 falls as u grows (m >= 2), so the most credits on the number
        // that leave an even rest for the group stakes is the cheapest way with this multiple.
        std::int64_t u = win / m;
        if ((win - u * m) % 2 != 0) --u;  // only an odd multiple can fix the rest's parity
        if (u < 0 || (win - u * m) % 2 != 0) continue;
        const std::int64_t stake = u + (win - u * m) / kGroupStakePays;
        least = least ? std::min(*least, stake) : stake;
    }
    return least;
}

std::optional<std::int64_t> ChargeForClaim(const RouletteTally& tally, std::int64_t win) {
    const auto stake = LeastStakeFor(win);
    if (!stake || *stake > tally.credit - tally.charged) return std::nullopt;
    return stake;
}

std::int64_t CreditReturned(const RouletteTally& tally, std::int64_t left) {
    return std::clamp<std::int64_t>(left, 0, std::max<std::int64_t>(0, tally.credit - tally.charged));
}

}  // namespace vd::server
