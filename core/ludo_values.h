#pragma once
// The signed-in player as the client knows it: one record for the whole process. It outlives
// the Ludo scene (a trip to the roulette scene and back keeps it) and starts empty at launch.
// Only the frame loop reads or writes it; there is no lock and no change notification, so a
// writer that changes a balance also refreshes the texts that show it.

#include <string>

namespace vd {

struct LudoValues {
    std::string name;
    float points = 0;  // chips balance; never below 0
    float cash = 0;    // winnings balance
    std::string email; // account key: the mobile number followed by the mail suffix
    std::string mobile;
    std::string referCode;
    std::string _id;
    std::string table_id;         // no flow assigns it: always sent empty
    int commission = 0;
    std::string referby_friends;  // no flow assigns it: always sent empty
    std::string upgrade_url;
    int entryFee = 0;             // entryFee and the prizes: never assigned, always sent as 0
    int firstprize = 0;
    int secondprize = 0;
    int thirdprize = 0;
    std::string accountNumber;
    std::string ifscCode;
    std::string accName;
    std::string upiId;
    std::string payTm;
    int otpCode = 0;              // never stored on the device
    int played = 0;
    int rouletteChips = 0;
    bool enterRouletteChe = false;

    static LudoValues& instance();
    // Back to the launch state (tests).
    static void Reset() { instance() = LudoValues{}; }
};

}  // namespace vd
