/*
 * Switches of the table's cells become stakes here, and the controller asks which of them a drawn
 * number wins. A cell's name gives its key and amount; bids and imageBids hold the amount and the
 * check mark at the same position, so they must change together. After a switch the spin button
 * follows creditsUsage, and the controller's attract animation is stopped. Controller and sound
 * are reached through their static instances and may be absent, but without a controller no stake
 * is accepted.
 */
#include "roulette/deck.h"

#include <algorithm>
#include <charconv>

#include "roulette/controller.h"
#include "roulette/sound_controller.h"

namespace vd {

Deck* Deck::instance = nullptr;

namespace {

bool ReadInt(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be a number: "10a" and an empty part are both refused.
    return ec == std::errc{} && ptr == end;
}

void CollectCells(GameObject& object, std::vector<GameObject*>& cells) {
    // The search goes through all depths, so cells may be nested in layout objects.
    for (const auto& child : object.children()) {
        if (child->Get<Toggle>()) cells.push_back(child.get());
        CollectCells(*child, cells);
    }
}

}  // namespace

Deck::Deck(EventSystem& events, RouletteObjects& objects) : events_(events), objects_(objects) {}

Deck::~Deck() {
    if (instance == this) instance = nullptr;
}

void Deck::Start() {
    instance = this;
    for (auto& list : bids) list.clear();
    for (auto& list : imageBids) list.clear();
    cells_.clear();
    CollectCells(*objects_.table, cells_);
    for (GameObject* cell : cells_) cell->Get<Toggle>()->AddListener([this](bool on) { OnDeckButtonToogle(on); });
}

// Two decimal integers joined by "_": the key, then the amount.
bool Deck::ParseCell(std::string_view name, Cell& cell) {
    const auto cut = name.find('_');
    if (cut == std::string_view::npos) return false;
    std::string_view amount = name.substr(cut + 1);
    amount = amount.substr(0, amount.find('_'));  // any further part is not read
    // "7_10" gives key 7 and amount 10, and "7_10_2" gives the same. A key outside the table is
    // refused, which keeps the later indexing of bids in range.
    return ReadInt(name.substr(0, cut), cell.key) && ReadInt(amount, cell.amount) && ValidKey(cell.key);
}

void Deck::OnDeckButtonToogle(bool toggle) {
    GameObject* selected = events_.currentSelected();
    const std::string_view name = events_.selectedName();
    if (name.empty() || name == "Cancel") return;
    Cell cell;
    if (!ParseCell(name, cell)) return;
    // A single number costs its amount and a group a flat 1: "7_10" charges 10, "13_5" charges 1.
    const int charge = cell.key <= 12 ? cell.amount : 1;

    std::vector<int>& amounts = bids[cell.key];
    // An amount is held at most once per key, so switching on a held one adds no second charge.
    const auto held = std::find(amounts.begin(), amounts.end(), cell.amount);
    GameObject* mark = selected ? selected->Find("Checkmark") : nullptr;
    Image* checkmark = mark ? mark->Get<Image>() : nullptr;

    if (toggle) {
        if (held == amounts.end()) {
            // The test uses the cell's amount, also for a group cell that costs 1.
            Controller* controller = Controller::instance;
            // With 10 credits and 8 already staked, a cell of 5 is refused because 13 exceeds 10.
            if (!controller || creditsUsage + cell.amount > controller->credit) {
                // Switched back off: its ordinary off-event finds nothing to remove and does the rest.
                if (selected)
                    if (Toggle* t = selected->Get<Toggle>()) t->Set(false);
                return;
            }
            creditsUsage += charge;
            amounts.push_back(cell.amount);
            imageBids[cell.key].push_back(checkmark);
        }
    } else if (held != amounts.end()) {
        creditsUsage -= charge;
        // The position is taken before the erase, which invalidates the iterator, and then removes
        // the matching check mark.
        const auto at = held - amounts.begin();
        amounts.erase(held);
        imageBids[cell.key].erase(imageBids[cell.key].begin() + at);
    }
    AfterSwitch();
}

void Deck::AfterSwitch() {
    objects_.unStart->interactable = creditsUsage != 0;
    if (Controller* controller = Controller::instance) controller->StopAnimate();
    if (SoundController* sound = SoundController::instance) sound->PlaySelect();
}

int Deck::GetUsage(int number) const {
    if (!ValidKey(number)) return 0;
    int sum = 0;
    for (int amount : bids[number]) sum += amount;
    return sum;
}

int Deck::GetCount(int number) const { return ValidKey(number) ? static_cast<int>(bids[number].size()) : 0; }

int Deck::OtherWin(int number) const {
    auto in = [number](const std::array<int, 6>& group) {
        return std::find(group.begin(), group.end(), number) != group.end();
    };
    // Stakes are counted here, not amounts: for 8, two on black and one on high give 3.
    int count = 0;
    if (in(black)) count += GetCount(13);
    if (in(red)) count += GetCount(14);
    if (number <= 6) count += GetCount(15);
    if (number >= 7) count += GetCount(16);
    return count;
}

const std::vector<Image*>& Deck::GetPins(int number) const {
    // A static empty list lets an invalid number return a reference that outlives the call. For a
    // valid one the caller sees the live list, which Reset empties.
    static const std::vector<Image*> kNone;
    return ValidKey(number) ? imageBids[number] : kNone;
}

void Deck::Reset(bool isSound) {
    objects_.unStart->interactable = false;
    if (isSound)
        if (SoundController* sound = SoundController::instance) sound->PlayStop();
    // The stakes go before the cells are switched off, so the off-events find nothing held and
    // subtract nothing from the cost.
    for (auto& list : bids) list.clear();
    for (auto& list : imageBids) list.clear();
    // The cost is cleared before the cells go off, so that their off-events, which set the spin
    // button from it, leave the button disabled.
    creditsUsage = 0;
    for (GameObject* cell : cells_)
        if (cell->activeInHierarchy()) cell->Get<Toggle>()->Set(false);
}

}  // namespace vd
