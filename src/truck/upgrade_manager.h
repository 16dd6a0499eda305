// UpgradeManager: the current truck's nine upgrades, bought one sub-level step at a time with
// cash, and their effects on the truck: drive force (Speed), the backboard (Board), the sucker's
// pull (Sucker), the bin kinds the claw lifts (ClawArm), the magnet arm and how many bins it
// holds (MagnetArm), the vacuum's pick interval (Vacuum). It also chooses between the claw and
// the magnet and switches the automatic mode.
//
// One per street scene. Setup runs from the street controller's setup after the save has been
// applied; every run then starts with the claw chosen and the automatic mode off.
//
// Prices: a step costs the level's authored price times the truck's cost factor (x1, x6, x12),
// divided by the level's sub-level count, rounded to a whole number, halves to even. A purchase
// the player cannot afford, of an upgrade already at its maximum level, or of a type the truck
// has no upgrade of, changes nothing and returns 0.
//
// The automatic mode is the truck's AutoPilot, available at the chosen arm's top level; the
// AutoDrive and AutoMagnet upgrades are bought and kept but change nothing themselves.
//
// Not built yet, each a warning once per run when it would act: the analytics upgrade event and
// the tutorial's upgrade steps.
#pragma once

#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/types.h"
#include "core/upgrade.h"
#include "engine/scene.h"
#include "engine/signal.h"

class AutoPilot;
class MagnetArm;
class Truck;
class Vacuum;

// Preference keys owned by the upgrades, all written only: the arm last chosen with ArmToggle,
// and one per type, named after it ("Speed", ..., "Birds"; see ToName), that ResetUpgrades sets
// to 0.
namespace prefkeys {
inline constexpr const char* kEquippedArm = "EquippedArm";
}  // namespace prefkeys

class UpgradeManager : public Component {
 public:
  // The first UpgradeManager created; a later one does not replace it.
  static inline Ref<UpgradeManager> instance;

  // Purchase results.
  static constexpr int kNotBought = 0;
  static constexpr int kStepBought = 1;
  static constexpr int kLevelRose = 2;

  static constexpr float kParticleSeconds = 2;
  static constexpr float kAutoMagnetRadius = 3;
  static constexpr int kAutoClawLevel = 4;    // the claw's automatic mode comes on here
  static constexpr int kAutoMagnetLevel = 3;  // the magnet is chosen and its mode comes on here

  void Awake() override;
  // The developer keys: 1 raises the MagnetArm level, 2 the ClawArm level, Y chooses the claw,
  // U the magnet.
  void Update() override;

  void Setup();

  // A copy of truck `index`'s list (empty without a LevelManager).
  std::vector<std::shared_ptr<Upgrade>> GetStageUpgrades(int index) const;
  Upgrade* GetUpgrade(UpgradeTypes type) const;
  const UpgradeData* GetUpgradeData(UpgradeTypes type) const;
  float GetSubLevelCost(const Upgrade& u) const;
  // kNotBought, kStepBought, or kLevelRose when the step completed the level. Free: price 0.
  int AttemptUpgradePurchase(UpgradeTypes type, bool isFree);
  // Some upgrade below its maximum level has a level price (before the truck's factor) the
  // balance covers.
  bool UpgradeReady() const;
  void UpgradeEffect(Upgrade& u, bool fx);

  // 0 the claw, 1 the magnet; any other index changes nothing but still refreshes.
  void ArmToggle(int index);
  void PressedAuto() { ToggleAutoClaw(); }
  void ToggleAutoClaw();
  void TurnOnAuto();
  void TurnOffAuto();
  // The chosen arm's upgrade is at its maximum level.
  bool IsAutoAvailable() const;
  // The truck's auto pilot is on.
  bool autoActive() const;

  // Makes every live bin of the street liftable or not for the claw level and the arm chosen.
  void ChangeBinMass();
  void ChangeMagnetLimit();
  void UpdateStickers();
  void LoadArm();

  void SetupButtons();
  void SetupAutoButton();
  void SetupArmButtons();
  void HideButtons();

  // Writes 0 under each type's preference key, re-applies every effect without the visual
  // effect and chooses the claw; the levels themselves stay.
  void ResetUpgrades();

  static float GetPercent(int value, int maxValue);

  // For development, `kerbside --upgrade Speed=2`: at the end of every Setup the current truck's
  // upgrade of that type is bought free, step by step, up to that level (never lowered, and
  // never past the maximum). Checks and records it; false with `error` set when refused.
  static bool AddStartingLevel(std::string_view type, std::string_view level, std::string& error);
  static void ClearStartingLevels() { startingLevels_.clear(); }

  Signal<Upgrade&> onUpgraded;  // after every level rise, once the effect is applied
  Ref<Truck> truck;
  Ref<Transform> backboard;  // the board the Board upgrade fits (authored)
  Ref<Vacuum> vacuum;
  Ref<MagnetArm> magnetArm;
  std::array<Ref<GameObject>, 2> autoImages;  // the auto button's "on" and "off" images
  Prefab upgradeParticle;                     // shown where an upgrade takes effect
  std::vector<UpgradeData> upgradeData;
  std::vector<std::shared_ptr<Upgrade>> upgrades;  // the current truck's, in the stage's order
  Ref<GameObject> clawButton, magnetButton, autoButton;

 private:
  void Upgraded(Upgrade& u);
  void ShowEffect(const Transform* anchor);
  void ApplySpeed(const Upgrade& u);
  void ApplyBoard(const Upgrade& u);
  void ApplySucker(const Upgrade& u);
  void ApplyClawArm(const Upgrade& u);
  void ApplyMagnetArm(const Upgrade& u);
  void ApplyVacuum(const Upgrade& u);
  // Shows the first `level` birds; returns the newest one shown, where the effect appears.
  Transform* ApplyBirds(const Upgrade& u);
  bool MagnetChosen() const;
  AutoPilot* Pilot() const;
  void SwitchAuto(bool on);
  int LevelOf(UpgradeTypes type) const;
  void FindButtons();
  void WarnNoButton(const char* name);
  // Logs `text` as a warning the first time `key` is seen in this run.
  void WarnOnce(const std::string& key, const std::string& text);

  void BuyStartingLevels();

  static inline std::vector<std::pair<UpgradeTypes, int>> startingLevels_;
  std::vector<ScopedConnection> connections_;
  std::set<std::string> warned_;
  bool buttonsSearched_ = false;
};
