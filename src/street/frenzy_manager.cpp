/*
 * Runs the frenzy from one flag and one timer. ActivateFrenzy sets both and switches the truck's
 * effects, the pulse and the bar with them; Update counts the time and ends the run through the
 * same method. AddToFrenzy feeds the meter while the flag is set, and the point that fills it
 * starts FilledSequence, which hands over to the street controller.
 */
#include "street/frenzy_manager.h"

#include <cmath>
#include <iterator>

#include "device/sfx_manager.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "economy/currency_manager.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/time.h"

void FrenzyManager::Awake() {
  CurrencyManager* cash = GetComponent<CurrencyManager>();
  if (!cash) {
    LogError(Str("FrenzyManager on '", gameObject().name(),
                 "': no CurrencyManager on the same object; the game cannot reach the frenzy"));
    return;
  }
  // The first manager keeps the slot; a later one returns before it connects to onBuyingTruck.
  if (cash->frenzyManager) {
    LogWarning("FrenzyManager: a second frenzy manager on the cash manager's object is ignored");
    return;
  }
  cash->frenzyManager = this;
  // A new truck starts without the frenzy; its sparkles stop with the reload that follows.
  buyingTruck_ = cash->onBuyingTruck.Connect([this] { frenzyMode = false; });
}

void FrenzyManager::Start() {
  Invoke(
      "Setup", [this] { Setup(); }, 1);
}

void FrenzyManager::Setup() {
  if (M::deb && M::deb->quickFrenzy) frenzyBonus.SetMax(kQuickFrenzyMax);
  if (frenzyBar) {
    frenzyBonus.AddBar(frenzyBar.get());
  } else {
    LogWarning("FrenzyManager.Setup: no HUD frenzy bar; the meter fills unseen");
  }
  // This leaves frenzyMode false, so Update does not time the look out and AddToFrenzy adds no
  // points.
  if (M::street() && M::street()->CurrentBonusLevel() == BonusLevel::Balls) {
    if (TruckEffects* truck = M::truckEffects()) truck->Frenzy(true);
    Pulse(true);
    fauxFrenzyMode = true;
  }
}

void FrenzyManager::ActivateFrenzy(bool value) {
  if (value && frenzyMode)
    Log(Str("FrenzyManager: a frenzy started while one runs; its ", frenzyDuration,
            " s start again"));
  if (TruckEffects* truck = M::truckEffects()) truck->Frenzy(value);
  frenzyTimer = 0;
  frenzyMode = value;
  Pulse(value);
  if (frenzyBar) frenzyBar->gameObject().SetActive(value);
  PlayBarState(value ? "Entry" : "Hide");
  // Drawn at the first call and kept for later frenzies, since no entry of kRewards is 0.
  if (currentReward == 0) SetReward();
}

void FrenzyManager::Update() {
  if (!frenzyMode) return;
  frenzyTimer += Time::deltaTime();
  if (frenzyTimer >= frenzyDuration) ActivateFrenzy(false);
}

void FrenzyManager::AddToFrenzy() {
  if (!frenzyMode) return;
  // Pieces collected after the meter is full stop here, so the sequence is not started again. With
  // a maximum of 20, the point from 19 to 20 passes this check and the one below.
  if (frenzyBonus.Current() >= frenzyBonus.max) return;
  frenzyBonus.AdjustValue(1);
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->FrenzyFillSound();
  if (frenzyBonus.Current() < frenzyBonus.max) return;
  ++rewardsEarnt;
  StartSequence(FilledSequence());
}

// Does not look at frenzyMode, so a frenzy that times out during the waits (0.1 s + 1 s) still
// leads to the bonus.
Sequence FrenzyManager::FilledSequence() {
  finishSequence = true;
  co_await WaitForSeconds{0.1f};
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->FrenzyCompleteSound();
  PlayBarState("Fill");
  co_await WaitForSeconds{1};
  M::canInteract = false;
  if (StreetController* controller = M::street()) {
    controller->StartBonus();
  } else {
    LogError("FrenzyManager: the meter is full but no street controller is registered");
  }
  finishSequence = false;
}

void FrenzyManager::Pulse(bool value) {
  if (TruckEffects* truck = M::truckEffects()) truck->SetPulse(value ? kPulseOn : 0);
}

void FrenzyManager::SetReward() {
  currentReward = kRewards[Random::Range(0, static_cast<int>(std::size(kRewards)))];
  if (rewardText) rewardText->text = Str("$", static_cast<int>(currentReward));
}

void FrenzyManager::PlayBarState(const char* state) {
  if (frenzyBarAnim) frenzyBarAnim->Play(state);
}

