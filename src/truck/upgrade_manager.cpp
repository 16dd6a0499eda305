/*
 * Loads the current truck's upgrades, sells them step by step and turns their levels into changes
 * on the truck and its parts. Setup connects each upgrade's signal to Upgraded, so a level rise
 * runs UpgradeEffect, which picks the Apply method for the type, and then tells outside listeners.
 * The claw or magnet choice lives in the truck's armType; the liftable bins, the automatic mode
 * and the HUD buttons are worked out from it again after a change. Setup has to run before
 * purchases, because until then the upgrade list is empty and nothing can be bought.
 */
#include "truck/upgrade_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "device/sfx_manager.h"
#include "device/vibration_manager.h"
#include "core/level_manager.h"
#include "core/manager_hooks.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "street/bin.h"
#include "street/bird.h"
#include "street/sticker_manager.h"
#include "truck/auto_pilot.h"
#include "truck/magnet_arm.h"
#include "truck/sucker.h"
#include "truck/truck.h"
#include "truck/vacuum.h"

namespace {
// The effect ranges, from level 0 to the maximum level.
constexpr float kDriveForceMin = 2000, kDriveForceMax = 4000;
constexpr float kBoardScaleMin = 0.3f, kBoardScaleMax = 1.2f;
constexpr float kSuckerPullMin = 20, kSuckerPullMax = 150;
constexpr float kVacuumIntervalPerLevel = 0.1f;
constexpr int kMagnetMostBins = 2;

bool InBasketBall() {
  return M::street() && M::street()->CurrentBonusLevel() == BonusLevel::BasketBall;
}
}  // namespace

void UpgradeManager::Awake() {
  if (!instance) instance = this;
  ManagerHooks::Register(ManagerHook::Upgrades, *this, [this] { Setup(); });
}

// The number keys call LevelUp directly, so they take no cash and skip the sub-level steps.
void UpgradeManager::Update() {
  if (Input::GetKeyDown(KeyCode::Alpha1))
    if (Upgrade* u = GetUpgrade(UpgradeTypes::MagnetArm)) u->LevelUp();
  if (Input::GetKeyDown(KeyCode::Alpha2))
    if (Upgrade* u = GetUpgrade(UpgradeTypes::ClawArm)) u->LevelUp();
  if (Input::GetKeyDown(KeyCode::Y)) ArmToggle(0);
  if (Input::GetKeyDown(KeyCode::U)) ArmToggle(1);
}

void UpgradeManager::WarnOnce(const std::string& key, const std::string& text) {
  // insert reports true only for a key not yet in the set, so later calls with the same key stay
  // silent even if the text differs.
  if (warned_.insert(key).second) LogWarning(text);
}

// [SECTION] Setup

void UpgradeManager::Setup() {
  if (!truck) truck = Truck::instance.get();
  if (!truck) LogError("UpgradeManager.Setup: no Truck in the scene; upgrades change nothing");
  const int stage = LevelManager::instance ? LevelManager::instance->currentStage : 0;
  // The list is a copy but its pointers are shared with the stage, so levels bought here are the
  // stage's own levels.
  upgrades = GetStageUpgrades(stage);
  // The stage model built the upgrades from the loaded assets, one per type in file order.
  upgradeData.clear();
  for (const std::shared_ptr<Upgrade>& u : upgrades) upgradeData.push_back(u->upgradeData);

  // The old connections go first; otherwise a second Setup would leave Upgraded connected twice
  // and apply each level rise twice.
  connections_.clear();
  std::string levels;
  for (const std::shared_ptr<Upgrade>& u : upgrades) {
    u->UpdateCost();
    connections_.emplace_back(u->onUpgraded.Connect([this](Upgrade& up) { Upgraded(up); }));
    // The arm upgrades are left out because their effects can switch the arm and start the
    // automatic mode. LoadArm applies their bin, sticker and magnet limit parts instead, with the
    // claw chosen.
    if (u->upgradeType != UpgradeTypes::ClawArm && u->upgradeType != UpgradeTypes::MagnetArm)
      UpgradeEffect(*u, false);
    levels += Str(levels.empty() ? "" : ", ", ToName(u->upgradeType), " ", u->level.Current(), ".",
                  u->subLevel.Current());
  }
  LoadArm();
  TurnOffAuto();
  // ApplyVacuum returns early at level 0 and never hides the vacuum, so an unbought one is hidden
  // here.
  if (LevelOf(UpgradeTypes::Vacuum) == 0 && vacuum) vacuum->gameObject().SetActive(false);
  SetupButtons();
  Log(Str("UpgradeManager: truck ", stage,
          " upgrades (level.sub-level): ", levels.empty() ? "none" : levels));
  // Comes last so that the signals are connected and the arm is loaded when these purchases raise
  // levels.
  BuyStartingLevels();
}

bool UpgradeManager::AddStartingLevel(std::string_view type, std::string_view level,
                                      std::string& error) {
  const std::optional<UpgradeTypes> t = UpgradeTypeFromName(type);
  if (!t) {
    error = Str("no upgrade is named '", type,
                "' (Speed, Board, Sucker, ClawArm, MagnetArm, Vacuum, AutoDrive, AutoMagnet, "
                "Birds)");
    return false;
  }
  int n = -1;
  const auto [end, ec] = std::from_chars(level.data(), level.data() + level.size(), n);
  // The number must fill the whole text: "2x" stops at the x and is refused, empty text fails to
  // parse, and "-1" parses but is below 0.
  if (ec != std::errc() || end != level.data() + level.size() || n < 0) {
    error = Str("upgrade ", type, " takes a level of 0 or more, not '", level, "'");
    return false;
  }
  startingLevels_.emplace_back(*t, n);
  return true;
}

void UpgradeManager::BuyStartingLevels() {
  for (const auto& [type, target] : startingLevels_) {
    Upgrade* u = GetUpgrade(type);
    if (!u) {
      LogError(Str("UpgradeManager: --upgrade ", ToName(type), ": this truck has no such upgrade"));
      continue;
    }
    if (target > u->level.max)
      LogWarning(Str("UpgradeManager: --upgrade ", ToName(type), "=", target, ": the maximum is ",
                     u->level.max, "; bought up to it"));
    // One pass buys one sub-level step, so a single level can take several passes. The break ends
    // the loop when a purchase is refused, for example without a CurrencyManager, where the level
    // would never rise.
    while (u->Level() < target && !u->IsMaxed())
      if (AttemptUpgradePurchase(type, true) == kNotBought) break;
  }
}

void UpgradeManager::LoadArm() {
  ArmToggle(0);
  ChangeMagnetLimit();
  UpdateStickers();
  ChangeBinMass();
}

// [SECTION] Lookups and prices

std::vector<std::shared_ptr<Upgrade>> UpgradeManager::GetStageUpgrades(int index) const {
  // Without a LevelManager the list is empty, and Setup then connects and applies nothing.
  if (!LevelManager::instance) return {};
  return LevelManager::instance->GetStage(index).upgrades;
}

Upgrade* UpgradeManager::GetUpgrade(UpgradeTypes type) const {
  for (const std::shared_ptr<Upgrade>& u : upgrades)
    if (u->upgradeType == type) return u.get();
  return nullptr;
}

const UpgradeData* UpgradeManager::GetUpgradeData(UpgradeTypes type) const {
  for (const UpgradeData& d : upgradeData)
    if (d.upgradeType == type) return &d;
  return nullptr;
}

int UpgradeManager::LevelOf(UpgradeTypes type) const {
  const Upgrade* u = GetUpgrade(type);
  // An upgrade the truck lacks counts as level 0, the same as one not yet bought.
  return u ? u->Level() : 0;
}

float UpgradeManager::GetSubLevelCost(const Upgrade& u) const {
  // Splits the level's price evenly over its steps: a cost of 100 at factor 6 is 600, and with 4
  // sub-levels a step costs 150. Without a CurrencyManager the factor is left out.
  const CurrencyManager* cash = CurrencyManager::instance.get();
  const float levelPrice = cash ? cash->GetCostMultiplier(u.cost) : u.cost;
  return RoundCash(levelPrice / u.subLevel.max);
}

float UpgradeManager::GetPercent(int value, int maxValue) {
  const float p = static_cast<float>(value) / static_cast<float>(maxValue);
  // 0 / 0 gives NaN, which becomes 0; 3 of 4 gives 0.75.
  return std::isnan(p) ? 0.0f : p;
}

bool UpgradeManager::UpgradeReady() const {
  const CurrencyManager* cash = CurrencyManager::instance.get();
  if (!cash) return false;
  return std::any_of(upgrades.begin(), upgrades.end(), [cash](const std::shared_ptr<Upgrade>& u) {
    return !u->IsMaxed() && cash->currency >= u->cost;
  });
}

// [SECTION] Buying

int UpgradeManager::AttemptUpgradePurchase(UpgradeTypes type, bool isFree) {
  // All the refusals come before AddCurrency, so a refused purchase leaves both cash and levels
  // untouched. A free purchase still needs a CurrencyManager.
  Upgrade* u = GetUpgrade(type);
  if (!u) {
    LogError(Str("UpgradeManager: this truck has no ", ToName(type),
                 " upgrade (no asset of that type); nothing bought"));
    return kNotBought;
  }
  // Past the last level a step would take cash and give nothing.
  if (u->IsMaxed()) {
    Log(Str("UpgradeManager: ", ToName(type), " is at its maximum level ", u->Level(),
            "; nothing bought"));
    return kNotBought;
  }
  CurrencyManager* cash = CurrencyManager::instance.get();
  if (!cash) {
    LogError("UpgradeManager: no CurrencyManager in the scene; nothing bought");
    return kNotBought;
  }
  const float price = isFree ? 0 : GetSubLevelCost(*u);
  // A balance equal to the price is enough.
  if (cash->currency < price) {
    Log(Str("UpgradeManager: a ", ToName(type), " step costs ", price, " and the balance is ",
            cash->currency, "; nothing bought"));
    return kNotBought;
  }
  cash->AddCurrency(-price);
  u->IncreaseSubLevel();
  if (StreetController* controller = M::street()) controller->MarkPurchased();
  // With a sub-level maximum of 4, a step that brings the count to 3 ends here; one that brings it
  // to 4 goes on to raise the level.
  if (u->subLevel.Current() < u->subLevel.max) {
    if (M::vib) M::vib->Soft();
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlayAdvanceSound();
    return kStepBought;
  }
  if (M::vib) M::vib->Heavy();
  u->LevelUp();
  return kLevelRose;
}

void UpgradeManager::Upgraded(Upgrade& u) {
  // The effect is applied before the signal goes out, so listeners find the truck already changed.
  UpgradeEffect(u, true);
  onUpgraded.Emit(u);
  if (M::vib) M::vib->Heavy();
  WarnOnce("analytics",
           "UpgradeManager: the analytics upgrade event is not built yet; level rises are not "
           "reported");
}

// [SECTION] Effects

void UpgradeManager::UpgradeEffect(Upgrade& u, bool fx) {
  // Stays null when there is no truck or locator; ShowEffect then uses the world origin.
  const Transform* anchor = nullptr;
  Truck* t = truck.get();
  switch (u.upgradeType) {
    case UpgradeTypes::Speed:
      ApplySpeed(u);
      if (t) anchor = t->engineLocator.get();
      break;
    case UpgradeTypes::Board:
      ApplyBoard(u);
      if (t) anchor = t->boardLoactor.get();
      break;
    case UpgradeTypes::Sucker:
      ApplySucker(u);
      if (t) anchor = t->scukerLocator.get();
      break;
    case UpgradeTypes::ClawArm:
      ApplyClawArm(u);
      if (t) anchor = t->clawLocator.get();
      break;
    case UpgradeTypes::MagnetArm:
      ApplyMagnetArm(u);
      if (t) anchor = t->clawLocator.get();
      break;
    case UpgradeTypes::Vacuum:
      ApplyVacuum(u);
      if (t) anchor = t->vacuumLocator.get();
      break;
    case UpgradeTypes::AutoDrive:
    case UpgradeTypes::AutoMagnet:
      // Bought and kept; the automatic mode comes with the arm's top level instead.
      break;
    case UpgradeTypes::Birds:
      anchor = ApplyBirds(u);
      break;
  }
  // Setup and ResetUpgrades pass false, so re-applying saved levels plays no sound and spawns no
  // particles.
  if (fx) ShowEffect(anchor);
  SetupButtons();
}

void UpgradeManager::ShowEffect(const Transform* anchor) {
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlayUpgradeSound();
  // The sound has already played by now; only the particles depend on the prefab.
  if (!upgradeParticle) return;
  const Vector3 at = anchor ? anchor->position() : Vector3(0);
  if (GameObject* fx = scene().Instantiate(upgradeParticle, at, Math::Identity()))
    Destroy(fx, kParticleSeconds);
}

void UpgradeManager::ApplySpeed(const Upgrade& u) {
  // The force is linear in the level's share of its maximum: at half, 3000.
  if (truck) truck->DriveForce = Math::Lerp(kDriveForceMin, kDriveForceMax, u.level.Percentage());
}

void UpgradeManager::ApplyBoard(const Upgrade& u) {
  Transform* board = backboard.get();
  if (!board) {
    WarnOnce("board", "UpgradeManager: no backboard is authored; the Board upgrade shows nothing");
    return;
  }
  const float p = u.level.Percentage();
  // Level 0 gives height 0 and not the range's minimum of 0.3; at half the maximum level the
  // height is 0.75.
  const float height = u.level.IsEmpty() ? 0 : Math::Lerp(kBoardScaleMin, kBoardScaleMax, p);
  board->SetLocalScale({1, height, 1});
  // The physics reads a collider's scale when it joins its body, so a board that was already
  // shown is taken off and put back to stand at its new height.
  board->gameObject().SetActive(false);
  board->gameObject().SetActive(p != 0 && !InBasketBall());
}

void UpgradeManager::ApplySucker(const Upgrade& u) {
  Sucker* sucker = truck ? truck->sucker.get() : nullptr;
  if (!sucker) return;
  const bool bought = !u.level.IsEmpty();
  // An unbought sucker pulls with 0 and is switched off; at half the maximum level the pull is 85.
  sucker->pullForce = bought ? Math::Lerp(kSuckerPullMin, kSuckerPullMax, u.level.Percentage()) : 0;
  sucker->gameObject().SetActive(bought);
}

void UpgradeManager::ApplyClawArm(const Upgrade& u) {
  // The test is for equality, so the arm switch and automatic mode are tied to reaching this one
  // level; the bin rule and stickers below are refreshed at any level.
  if (u.Level() == kAutoClawLevel) {
    // The claw has to be chosen first: ArmToggle switches the automatic mode off, and
    // IsAutoAvailable looks at the upgrade of the arm chosen at that moment.
    if (MagnetChosen()) ArmToggle(0);
    if (IsAutoAvailable()) TurnOnAuto();
    SetupButtons();
  }
  ChangeBinMass();
  UpdateStickers();
}

void UpgradeManager::ApplyMagnetArm(const Upgrade& u) {
  if (!u.level.IsEmpty()) {
    if (u.Level() == kAutoMagnetLevel) {
      // As with the claw, the arm changes before the automatic mode is tested and started, since
      // ArmToggle would switch it off again.
      if (!MagnetChosen()) ArmToggle(1);
      if (IsAutoAvailable()) TurnOnAuto();
    }
    ChangeMagnetLimit();
  }
  SetupButtons();
}

void UpgradeManager::ApplyVacuum(const Upgrade& u) {
  if (u.Level() <= 0 || !vacuum) return;
  vacuum->gameObject().SetActive(true);
  // Worked out from baseInterval and not from the current interval, so applying the same level
  // twice does not shorten it twice. A base of 1 at level 3 gives 0.7.
  vacuum->vacuumInterval =
      vacuum->baseInterval - kVacuumIntervalPerLevel * static_cast<float>(u.Level());
}

Transform* UpgradeManager::ApplyBirds(const Upgrade& u) {
  if (!truck) return nullptr;
  const int level = u.Level();
  const std::vector<Ref<Bird>>& birds = truck->birds;
  // Level 2 shows the birds at index 0 and 1 and hides the rest, and the one at index 1 is
  // returned as the newest.
  for (size_t i = 0; i < birds.size(); ++i)
    if (Bird* b = birds[i].get()) b->gameObject().SetActive(static_cast<int>(i) < level);
  // Levels beyond the birds carried show no more. The newest bird shows the effect.
  if (level <= 0 || level > static_cast<int>(birds.size())) return nullptr;
  Bird* newest = birds[static_cast<size_t>(level - 1)].get();
  return newest ? &newest->transform() : nullptr;
}

// [SECTION] Arm and automatic mode

bool UpgradeManager::MagnetChosen() const {
  return truck && truck->armType == ArmType::Magnet;
}

void UpgradeManager::ArmToggle(int index) {
  // The automatic mode goes off whatever the index, so a caller that wants it on must call
  // TurnOnAuto afterwards.
  TurnOffAuto();
  if (index == 0 || index == 1) {
    if (truck) truck->ChangeArmType(index == 1 ? ArmType::Magnet : ArmType::Claw);
    Prefs::SetInt(prefkeys::kEquippedArm, index);
  } else {
    LogWarning(
        Str("UpgradeManager.ArmToggle: ", index, " is no arm (0 claw, 1 magnet); unchanged"));
  }
  SetupButtons();
  // The liftable rule depends on the chosen arm, so the bins are gone through again after a
  // switch.
  ChangeBinMass();
}

bool UpgradeManager::IsAutoAvailable() const {
  if (!truck) return false;
  // Only the chosen arm counts: a claw at its top level does not make the mode available while the
  // magnet is on.
  const Upgrade* u = GetUpgrade(truck->armType == ArmType::Magnet ? UpgradeTypes::MagnetArm
                                                                  : UpgradeTypes::ClawArm);
  return u && u->IsMaxed();
}

AutoPilot* UpgradeManager::Pilot() const {
  return truck ? truck->GetComponent<AutoPilot>() : nullptr;
}

bool UpgradeManager::autoActive() const {
  const AutoPilot* pilot = Pilot();
  return pilot && pilot->Active();
}

void UpgradeManager::TurnOnAuto() {
  SwitchAuto(true);
}

void UpgradeManager::TurnOffAuto() {
  SwitchAuto(false);
}

void UpgradeManager::SwitchAuto(bool on) {
  // Either way the magnet is back on with its wide field; the pilot narrows it while lowering.
  if (magnetArm) {
    magnetArm->magnetEnabled = true;
    if (auto* field = magnetArm->GetComponent<SphereCollider>())
      field->set_radius(kAutoMagnetRadius);
  }
  // Switching off without a pilot is silent, because Setup does that as a matter of course; only a
  // request to switch on warns.
  if (AutoPilot* pilot = Pilot())
    pilot->SetActive(on);
  else if (on)
    WarnOnce("pilot",
             "UpgradeManager: the truck has no AutoPilot; the automatic mode drives nothing");
}

void UpgradeManager::ToggleAutoClaw() {
  // While the mode is unavailable the press changes nothing and only refreshes the buttons.
  if (IsAutoAvailable()) {
    if (autoActive())
      TurnOffAuto();
    else
      TurnOnAuto();
  }
  SetupButtons();
}

// [SECTION] Bins, magnet limit and stickers

void UpgradeManager::ChangeBinMass() {
  // Needs calling after a change of claw level or of arm, since the rule takes both.
  if (!M::street()) return;
  Bin::ApplyLiftableRule(M::street()->Bins(), LevelOf(UpgradeTypes::ClawArm), MagnetChosen());
}

void UpgradeManager::ChangeMagnetLimit() {
  // Level 1 holds one bin, and level 2 and above hold two.
  if (magnetArm) magnetArm->binLimit = std::min(LevelOf(UpgradeTypes::MagnetArm), kMagnetMostBins);
}

void UpgradeManager::UpdateStickers() {
  if (StickerManager* stickers = truck ? truck->stickerManager.get() : nullptr)
    stickers->UpdateStickers(static_cast<float>(LevelOf(UpgradeTypes::ClawArm)));
}

// [SECTION] Buttons

void UpgradeManager::FindButtons() {
  // The scene is searched once, and the flag is set even if nothing is found, so a button created
  // later is not picked up. Buttons already assigned are kept.
  if (buttonsSearched_) return;
  buttonsSearched_ = true;
  Scene& s = scene();
  if (!clawButton) clawButton = s.Find("ArmButtonClaw");
  if (!magnetButton) magnetButton = s.Find("ArmButtonMagnet");
  if (!autoButton) autoButton = s.Find("AutoButton");
}

void UpgradeManager::WarnNoButton(const char* name) {
  // The name is part of the key, so each missing button gets its own single warning.
  WarnOnce(Str("button ", name),
           Str("UpgradeManager: the HUD's \"", name, "\" is not built yet, so it is not shown; ",
               "the arm is chosen with ArmToggle (keys Y and U)"));
}

void UpgradeManager::SetupButtons() {
  SetupAutoButton();
  SetupArmButtons();
}

void UpgradeManager::SetupAutoButton() {
  FindButtons();
  const bool shown = IsAutoAvailable();
  if (autoButton)
    autoButton->SetActive(shown);
  else if (shown)
    WarnNoButton("AutoButton");
  const AutoPilot* pilot = Pilot();
  // The images follow the pilot's CollectActive and not whether the mode is available; without a
  // pilot the second image shows.
  const bool collecting = pilot && pilot->CollectActive;
  if (autoImages[0]) autoImages[0]->SetActive(collecting);
  if (autoImages[1]) autoImages[1]->SetActive(!collecting);
}

void UpgradeManager::SetupArmButtons() {
  FindButtons();
  const Upgrade* magnet = GetUpgrade(UpgradeTypes::MagnetArm);
  // Both arm buttons appear together once the magnet has a level; before that there is no second
  // arm to choose.
  const bool shown = magnet && !magnet->level.IsEmpty();
  // The pairs hold pointers to the members, so one loop body handles both buttons without copying
  // the references.
  for (const auto& [button, name] :
       {std::pair{&clawButton, "ArmButtonClaw"}, std::pair{&magnetButton, "ArmButtonMagnet"}}) {
    if (*button)
      (*button)->SetActive(shown);
    else if (shown)
      WarnNoButton(name);
  }
}

void UpgradeManager::HideButtons() {
  // The buttons may not have been looked up yet. Hiding does not last: the next SetupButtons shows
  // them again where their conditions hold.
  FindButtons();
  for (const Ref<GameObject>* b : {&clawButton, &magnetButton, &autoButton})
    if (*b) (*b)->SetActive(false);
}

// [SECTION] Reset

void UpgradeManager::ResetUpgrades() {
  for (const std::shared_ptr<Upgrade>& u : upgrades) {
    Prefs::SetInt(ToName(u->upgradeType), 0);
    UpgradeEffect(*u, false);
  }
  // Comes after the loop because re-applying an arm upgrade at its automatic level can choose the
  // magnet or start the automatic mode; this leaves the claw chosen and the mode off.
  ArmToggle(0);
}
