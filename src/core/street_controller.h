// The street controller as the subsystems below it see it. The controller (src/control/) sits on
// top of the game and includes every subsystem; the street's bins, rubbish and obstacles, the
// truck, the upgrades and the save reach it only through this interface, from M::street(), so no
// lower folder includes the controller. Each call's meaning is documented on ControlGarbage.
#pragma once

#include <vector>

#include "core/types.h"
#include "engine/math.h"
#include "engine/scene.h"

class BasketBall;
class Bin;
class ObstacleScript;
class Trash;

class StreetController {
 public:
  // [Street money events]
  virtual void CollectTrash(Trash& trash) = 0;
  virtual void AteBin(Bin& bin) = 0;
  virtual void HitObstacle(ObstacleScript& obstacle) = 0;
  virtual void MessagePopup(const Vector3& spawnPos) = 0;
  virtual void ScoreBall(BasketBall& ball) = 0;
  // [Bonus runs]
  virtual void StartBonus() = 0;
  virtual void CrossedBonusFinish() = 0;
  // [Pause] Only while the input gate is open.
  virtual void Pause() = 0;
  // [End of a run] The route is complete: on to the reload.
  virtual void ProgressRoute() = 0;
  // Saves (unless progress is being cleared) and reloads the street.
  virtual void RestartLevel() = 0;
  // [Street bins]
  virtual void RemoveBin(Bin* bin) = 0;
  virtual const std::vector<Ref<Bin>>& Bins() const = 0;
  // [Run state]
  virtual BonusLevel CurrentBonusLevel() const = 0;
  virtual bool MenuOpen() const = 0;
  virtual void SetMenuOpen(bool open) = 0;
  // The HUD's upgrade button: opens the upgrade menu (a step of the tutorial while it runs).
  virtual void PressedUpgradeButton() = 0;
  // The opening's last step: when the timed chest is ready, presses it. True when its popup came
  // up; the popup then holds the input gate until it is answered or closed.
  virtual bool PressReadyChest() = 0;
  // The upgrade menu's close button: saves, plays the menu's "Off" and shows the HUD again.
  virtual void ClosedUpgradeMenu() = 0;
  virtual bool TutorialComplete() const = 0;
  virtual void SetTutorialComplete(bool complete) = 0;
  virtual bool InTutorial() const = 0;
  // An upgrade was bought since the upgrade menu opened.
  virtual void MarkPurchased() = 0;
  // [Routes and trucks] The map's and the truck menu's presses.
  virtual bool IsRouteUnlocked(int index) const = 0;
  virtual void PressedNextRouteButton(int index) = 0;
  virtual void PressedTruckButton(int truckIndex) = 0;

 protected:
  ~StreetController() = default;
};
