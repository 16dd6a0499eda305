// FrenzyManager: the timed boost of the street game. While the frenzy runs, rubbish pays double
// and eaten bins cost nothing (the street controller reads frenzyMode), the truck drives at a
// boosted minimum force, sparkles, pulses and plays its frenzy music, and the frenzy meter fills
// by one point per collected piece. A full meter ends the route into a bonus level.
//
// It sits on the cash manager's object, which exposes it as `frenzyManager`. The meter starts
// afresh with every scene and is never emptied while the scene lives.
#pragma once

#include <string>
#include <unordered_set>

#include "core/resource.h"
#include "engine/animation.h"
#include "engine/scene.h"
#include "engine/ui_text.h"

class FrenzyManager : public Component {
 public:
  static constexpr float kPulseOn = 0.8f;          // the truck materials' "_Pulse" value
  static constexpr float kQuickFrenzyMax = 20;     // the meter's maximum under quickFrenzy
  // The rewards the frenzy's reward text draws from, uniformly.
  static constexpr float kRewards[] = {80, 100, 120, 150, 200};

  // Registers with the cash manager on the same object.
  void Awake() override;
  // Sets up the meter one second after the first frame, once the HUD's bar exists.
  void Start() override;
  // Counts the running frenzy down.
  void Update() override;

  // Shows the meter on the HUD's bar; in the Balls bonus level switches on the frenzy look and
  // speed boost without the frenzy rules.
  void Setup();
  // Starts (true) or stops (false) the frenzy. A start while it runs restarts its timer.
  void ActivateFrenzy(bool value);
  // One collected piece: a point on the meter while the frenzy runs and the meter is not full.
  // The point that fills it starts the bonus level 1.1 s later.
  void AddToFrenzy();
  // The truck drives with its boosted minimum force (Truck::BoostedDriveForce).
  bool CheckForSpeedBoost() const { return frenzyMode || fauxFrenzyMode; }
  void Pulse(bool value);
  // Draws the reward shown in rewardText.
  void SetReward();
  void EarntReward() { ++rewardsEarnt; }
  // Rewards are shown by the reward text alone; there is nothing more to show.
  void ShowRewards() {}

  bool frenzyMode = false;
  bool fauxFrenzyMode = false;  // the look and the boost, without the rules (Balls)
  float frenzyMult = 2;         // not read: the doubling is fixed at 2 where it is paid
  float frenzyDuration = 30;    // seconds
  EasyResources::Resource frenzyBonus;  // the meter; max, min and maxOnInit authored
  float frenzyTimer = 0;                // seconds since the frenzy started
  // The HUD's frenzy bar (the object is shown while the frenzy runs) and its animator, which
  // may play "Entry", "Hide" and "Fill".
  Ref<EasyResources::ResourceBar> frenzyBar;
  Ref<Animator> frenzyBarAnim;
  Ref<Text> rewardText;  // shows the frenzy reward (authored)
  int rewardsEarnt = 0;
  float currentReward = 0;  // 0 until first drawn
  bool finishSequence = false;

 private:
  Sequence FilledSequence();
  void PlayBarState(const char* state);

  ScopedConnection buyingTruck_;  // the cash manager's onBuyingTruck
};
