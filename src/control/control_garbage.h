// The street game controller: the spine of every route run. On the scene's first frame it fills
// the registry M and sets up every manager in a fixed order (later steps rely on earlier ones),
// then plays the opening. It keeps the tutorial flags, chooses the bonus level, pauses and
// resumes, and ends a run by saving and reloading the scene.
//
// Managers of other subsystems are reached through their ManagerHooks places; a manager absent
// from the scene is skipped and the run goes on.
#pragma once

#include <vector>

#include "core/street_controller.h"
#include "core/types.h"
#include "engine/scene.h"

struct DebugSwitches;
class Bin;
class Trash;
class ObstacleScript;
class BasketBall;
class BonusMoneyDisplay;

// Preference keys owned by the controller.
namespace prefkeys {
inline constexpr const char* kBonusLevelOn = "BonusLevelOn";    // 1: the next load is a bonus run
inline constexpr const char* kBonusCycle = "BonusCycle";        // which bonus level comes next
inline constexpr const char* kSeenHatDialog = "SeenHatDialog";  // 1 once the hat dialog was shown
inline constexpr const char* kTVEatenCount = "TVEatenCount";    // frenzy special bins eaten, ever
// Frenzy special bins spawned since the last free one.
inline constexpr const char* kTVSpawnGapCount = "TVSpawnGapCount";
}  // namespace prefkeys

class CutsceneControl;

class ControlGarbage : public Component, public StreetController {
 public:
  void Awake() override;
  // The first frame: Setup, then the opening.
  void Start() override;

  void Setup();
  void SetBonusLevel();
  void SetTutorial();

  bool IsBonusLevel() const { return bonusLevel != BonusLevel::None; }
  void FinishTutorial();
  // The current truck's highest unlocked route level is at least `index`.
  bool IsRouteUnlocked(int index) const override;
  bool CheckCanProgressRoute() const;

  // A route press on the map: travels to an unlocked route other than the current one; on the
  // next locked route (one past the truck's highest, if it exists) buys it when the cash covers
  // its price, without travelling. Any other press does nothing.
  void PressedNextRouteButton(int index) override;
  // A truck press on the truck menu: nothing on the current truck; a locked truck is bought
  // first when the cash covers its price (else nothing); then the run switches to it.
  void PressedTruckButton(int truckIndex) override;
  // The first truck always counts as owned; the others once bought.
  bool IsTruckUnlocked(int truckIndex) const;
  bool CanAffordTruck(int truckIndex) const;
  // Switches truck and travels to its highest unlocked route.
  void ChangeStage(int newStage);
  // The finish sequence, then ProgressRoute.
  void Finish();
  // The run's route is complete: on to the reload.
  void ProgressRoute() override;
  // Marks the next load as a bonus run and warps out.
  void StartBonus() override;

  // [Street trigger points] Each street block's points call these once per run (see
  // control/trigger_points.h).
  // Half way along a block: builds the next block and stops the truck backing up far behind
  // this point.
  void CrossedMidpoint();
  // Counts the intersection and saves the game.
  void CrossedIntersection();
  // The tutorial's steps 1 and 2; outside a tutorial run, and for any other order, nothing.
  void CrossedTutPoint(int order);

  // Only while the input gate is open: closes it, shows the pause overlay and stops time.
  void Pause() override;
  void Unpause();
  // Saves (unless progress is being cleared) and reloads the active scene at the end of the
  // frame. Everything of the scene is rebuilt; statics and the preferences store remain.
  void RestartLevel() override;

  // [Street money events] Each pays or charges through the cash manager, in the order the
  // frenzy meter, the bonus counter and the popups expect.
  // A piece of rubbish was collected: pays its value times the truck's payment factor (doubled
  // in a frenzy outside bonus runs) with a popup at the piece.
  void CollectTrash(Trash& trash) override;
  // A bin fell into the hopper: charges for it, or opens a special bin's offer.
  void AteBin(Bin& bin) override;
  // The truck knocked an obstacle over: charges (route level + 1) x 10 times the payment factor.
  void HitObstacle(ObstacleScript& obstacle) override;
  // A basketball went through the hoop: pays (route level x 10 + 50) times the payment factor,
  // without a popup, and adds it to the bonus total.
  void ScoreBall(BasketBall& ball) override;
  // Adds to the bonus total of a bonus run, the display of "BonusMoney", found on first use.
  void AddToBonusNumber(float valueToAdd);
  // The bonus run's finish line or its last basketball: the total plays its finish and the run
  // ends. Only the first call of a bonus run counts; outside bonus runs nothing happens.
  void CrossedBonusFinish() override;
  // Shows the cannot-lift message popup at a world position, unrotated.
  void MessagePopup(const Vector3& spawnPos) override;
  // Removing a bin that is not in `bins` does nothing.
  void RemoveBin(Bin* bin) override;
  const std::vector<Ref<Bin>>& Bins() const override { return bins; }
  BonusLevel CurrentBonusLevel() const override { return bonusLevel; }
  bool MenuOpen() const override { return menuOpen; }
  void SetMenuOpen(bool open) override { menuOpen = open; }
  // In the tutorial, completes its UpgradeMenu step; opens the upgrade menu.
  void PressedUpgradeButton() override;
  // Without a ChestControl in the scene nothing happens, with a warning.
  bool PressReadyChest() override;
  // After a purchase during the tutorial, the tutorial ends here.
  void ClosedUpgradeMenu() override;
  bool TutorialComplete() const override { return tutorialComplete; }
  void SetTutorialComplete(bool complete) override { tutorialComplete = complete; }
  bool InTutorial() const override { return tutorial; }
  void MarkPurchased() override { hasPurchased = true; }
  // The charge base for an eaten bin of that kind outside bonus runs.
  static float EatenBinBase(int binType);

  BonusLevel bonusLevel = BonusLevel::None;
  Prefab messagePopup;            // shown where the claw touches a bin it cannot lift
  Ref<GameObject> bonusCanvas;    // carries the reward-offer dialog
  Ref<GameObject> pauseScreen;    // the pause overlay
  bool tutorial = false;          // the first-time tutorial runs in this run
  bool tutorialComplete = false;  // the tutorial was finished once; restored from the save
  int intersectionsCrossed = 0;
  bool menuOpen = false;            // the upgrade menu is open
  bool forceTargetFramRate = true;  // at creation, ask for 60 frames per second
  bool hasPurchased = false;        // an upgrade was bought since the upgrade menu opened
  int bonusCycle = 0;
  Ref<BonusMoneyDisplay> bonusMoneyDisplay;  // the bonus total, found on first use
  bool bonusFinished = false;                // this bonus run has reached its finish
  // Every live bin on the street: the route generator adds each bin it creates, a bin removes
  // itself when destroyed; the truck's distance culling and the upgrades scan it.
  std::vector<Ref<Bin>> bins;

 private:
  // The switches of "DebugManager", or the release values when the scene has none.
  static const DebugSwitches& Debug();
  int CurrentRouteLevel() const;
  // The director on this object; null (with an error line naming `operation`) when absent.
  CutsceneControl* Director(const char* operation);
  // Ends the running tutorial chapter at once, if there is a tutorial manager.
  static void AutoCompleteTutorial();
  float CurrentCash() const;
  // The eaten special bin's reward: the frenzy, or the briefcase's cash.
  void GrantSpecialBin(const Bin& bin);

  bool finishing_ = false;  // Finish has run: the run ends, route and truck presses are ignored
  bool specialBinOfferWarned_ = false;
  bool bonusMoneyMissingLogged_ = false;
};
