#pragma once
// What a roulette session can have won, worked out from the table's payouts alone. The client
// draws its spins itself, so the server cannot check a spin; it can still bound what the
// session's credit could have paid for.
//
// The table's payouts (the client's table and wheel):
//   a stake of u credits on the drawn number pays u times the drawn multiple, one of
//     kWheelMultiples (the top one is 100);
//   a stake on a group (black, red, low, high) costs 1 credit and pays kGroupStakePays, 2;
//   a spin pays the sum of both; its cost is every stake on the table, winning or not.
// Credits pay stakes only: winnings go to the winnings balance and never come back as credit.
//
// The rule: each claimed win w is charged LeastStakeFor(w), the fewest credits any spin must
// stake to pay w (a spin that pays w cost at least that much). A claim is accepted only while
// the charges of the session's accepted claims, its own included, fit in the session's credit C;
// "GameEnd" returns at most C less those charges. Sound: an honest session's spins cost at
// least the charges of its wins, and what it returns is C less every spin's cost. Tight: ten
// credits on one number at the top multiple win exactly the 1,000 that a credit of 10 allows,
// and leave nothing to return.

#include <cstdint>
#include <optional>

namespace vd::server {

// In the order of the wheel's inner ring; the highest is what one credit can win at most.
constexpr std::int64_t kWheelMultiples[] = {2, 5, 100, 3, 10};
constexpr std::int64_t kGroupStakePays = 2;

// The fewest credits a spin must stake to pay `win` credits: the least u + g over the
// multiples m with u·m + 2·g = win (u credits on the drawn number, g winning group stakes).
// nullopt for a win no spin can pay (not positive).
std::optional<std::int64_t> LeastStakeFor(std::int64_t win);

// One session in whole credits: the credit it opened with and what its claims were charged.
struct RouletteTally {
    std::int64_t credit = 0;
    std::int64_t charged = 0;
};

// The charge of `win` when the session can still have won it; nullopt when it cannot.
std::optional<std::int64_t> ChargeForClaim(const RouletteTally& tally, std::int64_t win);
// The credits "GameEnd" returns for a report of `left`: at most what the charges leave.
std::int64_t CreditReturned(const RouletteTally& tally, std::int64_t left);

}  // namespace vd::server
