#pragma once
// The betting table: on/off cells named key_amount stake credits on one of the thirteen numbers
// (keys 0 to 12) or on a group (13 black, 14 red, 15 low, 16 high). The table keeps, per key, the
// amounts switched on and their check marks, and what one spin of the present table costs.

#include <array>
#include <vector>

#include "engine/event_system.h"
#include "roulette/roulette_objects.h"

namespace vd {

class Controller;
class SoundController;

class Deck {
public:
    static Deck* instance;

    Deck(EventSystem& events, RouletteObjects& objects);
    ~Deck();

    // Scene start: every key gets its empty lists, and every cell under the table reports its
    // switches here.
    void Start();

    // Every cell calls this when it is switched on or off, by the player or by the program. The
    // cell is the dispatcher's selected control.
    void OnDeckButtonToogle(bool toggle);

    int GetUsage(int number) const;   // credits staked on that single number
    int GetCount(int number) const;   // stakes on that single number
    int OtherWin(int number) const;   // group stakes that win when `number` is drawn
    // The check marks of the stakes on that number; null for a cell that has none.
    const std::vector<Image*>& GetPins(int number) const;
    void Reset(bool isSound);

    int creditsUsage = 0;  // the sum of the stakes' amounts on 0..12, plus 1 per group stake

    static constexpr std::array<int, 6> black = {2, 4, 6, 8, 10, 12};
    static constexpr std::array<int, 6> red = {1, 3, 5, 7, 9, 11};

private:
    struct Cell {
        int key = 0;
        int amount = 0;
    };
    static bool ParseCell(std::string_view name, Cell& cell);
    static bool ValidKey(int key) { return key >= 0 && key < kBetKeys; }
    void AfterSwitch();

    EventSystem& events_;
    RouletteObjects& objects_;
    std::array<std::vector<int>, kBetKeys> bids;
    std::array<std::vector<Image*>, kBetKeys> imageBids;
    std::vector<GameObject*> cells_;  // every cell under the table, in tree order
};

}  // namespace vd
