#pragma once
// The roulette scene's controller: the credits brought from the lobby, the spin's bookkeeping
// and payout, the credit label, the attract animation, the background skins, the game-over
// overlay, the menus and the way back to the Ludo scene with the credits left.

#include "engine/scene.h"
#include "net/socket.h"
#include "roulette/roulette_objects.h"

namespace vd {

class Deck;
class Roulette;
class SoundController;

class Controller {
public:
    static Controller* instance;

    Controller(Scene& scene, net::Socket& socket, RouletteObjects& objects, Deck& deck, Roulette& roulette,
               SoundController& sound);
    ~Controller();

    void Start();   // the scene's start-up
    void Update();  // once per frame
    void OnApplicationQuit();

    // Operations of the scene's controls.
    void StartPlay();
    void GameMenu();
    void GameMenuBack();
    void GameEnd();
    void Roll();
    void SetIndex(int index);
    void SwitchColor();
    void CheckGO();
    void StartAnimate();
    void StopAnimate();
    void CheckSkin();

    // The spin's payout.
    bool IsWin() const;
    void Win();
    void Reward();

    int credit = 0;
    bool freeGameChe = false;
    int number = 0;
    int value = 0;
    int win = 0;
    bool started = false;  // the attract animation has begun
    bool loadingChe = false;
    float loadingCount = 0;

private:
    Sequence Animate();
    Sequence ReturnToPos();
    void SignIn();
    void ReportCreditsLeft();
    void StoreCredits();

    Scene& scene_;
    net::Socket& socket_;
    RouletteObjects& objects_;
    Deck& deck_;
    Roulette& roulette_;
    SoundController& sound_;
    int shownCredit_ = -1;  // what creditLabel shows, so the label is written only on a change
};

}  // namespace vd
