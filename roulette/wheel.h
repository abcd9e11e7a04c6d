#pragma once
// The wheel: a ring of thirteen number cells and a ring of five multipliers, lit one after the
// other. A spin walks a light over the numbers, slowing down, to the drawn number; if a stake
// wins, a second light walks the multipliers to the drawn multiplier; then the win shows for
// three seconds and the controller pays out.

#include "engine/device.h"
#include "engine/sequence.h"
#include "roulette/blink.h"
#include "roulette/roulette_objects.h"

namespace vd {

class Controller;
class Deck;
class SoundController;

class Roulette {
public:
    static Roulette* instance;

    Roulette(Sequencer& sequencer, Random& random, RouletteObjects& objects);
    ~Roulette();

    void Start() { instance = this; }

    // Starts the number walk; the rest of the spin follows from it.
    void Roll();

    // The delay after step i of a number walk of `roll` steps, and the estimate of a whole walk
    // (for pitching the ticking sound).
    static float GetWait(int i, int roll);
    static float GetAllTime(int roll);
    // The drawn index into the multipliers.
    int GetReward();

    void SoftReset();  // every multiplier unlit
    void Reset();      // every multiplier and number unlit

    Blinker& blinker() { return blinker_; }
    bool spinning() const { return spinning_; }

private:
    Sequence Rolling();
    Sequence Rewarding();
    Sequence Win();
    static int NameValue(const GameObject& object);

    Sequencer& sequencer_;
    Random& random_;
    RouletteObjects& objects_;
    Blinker blinker_;
    bool spinning_ = false;

    // The walks' step state.
    int prevIndex = 0;
    int roll = 0;
    int i = 0;
};

}  // namespace vd
