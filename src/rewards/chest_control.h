// The timed chest. ChestControl keeps the chest's clock: the wall-clock time of the last
// collection in 100-ns ticks of local time (stored under "LastChestOpen"), and from it the whole
// seconds left until the chest is ready again. It drives the HUD's chest button (TimedChest),
// which counts down and then offers the award; pressing it opens the chest popup (CollectChest),
// which pays once, or twice through its offer, and restarts the countdown (SaveTime).
//
// Invariant: 0 <= seconds waited <= coolDownInSeconds. A stored time that is not a whole number,
// before year 1, or later than now (a clock turned back, at start or while the game runs)
// restarts the countdown from now with a warning, so the wait is never longer than one cooldown.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene.h"
#include "engine/signal.h"

class TimedChest;

namespace prefkeys {
inline constexpr const char* kLastChestOpen = "LastChestOpen";  // text: ticks, decimal
inline constexpr const char* kFirstTimeHat = "FirstTimeHat";    // prize tracks generated
}  // namespace prefkeys

class ChestControl : public Component {
 public:
  static inline Ref<ChestControl> instance;

  int coolDownInSeconds = 10;  // the scene sets the real value
  int64_t lastChestOpen = 0;   // ticks of the last collection; 0: never collected
  float secondsLeft = 0;       // whole seconds until ready; <= 0: ready
  std::string timeLeftString;  // the countdown text last written to the chest button
  Ref<TimedChest> timedChest;  // the HUD's chest button

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  void SetTimeLeft();
  bool IsChestReady() const { return secondsLeft <= 0; }
  // Shows the chest popup (at most one at a time).
  void PressedChestButton();
  // The chest was collected now: the countdown restarts.
  void SaveTime();

  // The stored time of the last collection; 0 (with a warning) when it is not a whole number of
  // ticks of a date from year 1 on.
  static int64_t ReadStoredTime();

 private:
  bool TutorialHidesChest() const;
  void StoreTime();
  ScopedConnection pressed_;
};
