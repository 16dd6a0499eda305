#include "control/control_garbage.h"

#include <algorithm>
#include <limits>
#include <string>

#include "control/level_generator.h"
#include "core/event_manager.h"
#include "core/level_manager.h"
#include "core/manager_hooks.h"
#include "core/registry.h"
#include "core/tutorial_reports.h"
#include "debug/debug_control.h"
#include "device/sfx_manager.h"
#include "device/vibration_manager.h"
#include "economy/currency_manager.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "persistence/save_handler.h"
#include "rewards/ad_controller.h"
#include "rewards/ad_question.h"
#include "rewards/chest_control.h"
#include "story/cutscene_control.h"
#include "story/ftue.h"
#include "street/ball_spawner.h"
#include "street/bin.h"
#include "street/bonus_money_display.h"
#include "street/frenzy_manager.h"
#include "street/obstacle_script.h"
#include "street/trash.h"
#include "truck/truck.h"
#include "ui/canvas_switching.h"
#include "ui/panel.h"

namespace {
// Runs one manager's place in the setup order; remembers the absent ones for one summary line.
void SetupStep(ManagerHook hook, std::string& absent) {
  if (ManagerHooks::Call(hook)) return;
  if (!absent.empty()) absent += ", ";
  absent += ManagerHooks::Name(hook);
}
}  // namespace

void ControlGarbage::Awake() {
  // Every run starts with the gate closed; the opening opens it.
  M::canInteract = false;
  M::controller = this;
  if (forceTargetFramRate) Time::SetTargetFrameRate(60);
}

void ControlGarbage::Start() {
  Setup();
  if (!ManagerHooks::Call(ManagerHook::Opening)) {
    // No opening to wait for: the player may start at once.
    M::canInteract = true;
  }
}

void ControlGarbage::Setup() {
  Scene& s = scene();
  M::cam = s.Find("Main Camera");
  M::inputCam = s.Find("Input Camera");
  if (!M::cam) LogError("ControlGarbage.Setup: the scene has no \"Main Camera\"");

  GameObject* offers = s.Find("AdController");
  M::ad = offers ? offers->GetComponent<AdController>() : nullptr;
  M::bon = bonusCanvas ? bonusCanvas->GetComponent<AdQuestion>() : nullptr;
  if (bonusCanvas) bonusCanvas->SetActive(true);

  GameObject* debugObject = s.Find("DebugManager");
  M::deb = debugObject ? debugObject->GetComponent<DebugControl>() : nullptr;
  if (!M::deb)
    LogError("ControlGarbage.Setup: no DebugControl on \"DebugManager\"; debug switches stay off");

  M::levelGen = GetComponent<LevelGenerator>();
  M::vib = GetComponent<VibrationManager>();
  if (!M::vib) LogError("ControlGarbage.Setup: no VibrationManager beside it; nothing is felt");
  M::conG = this;

  // The stages must exist before the save load fills them.
  if (LevelManager::instance) {
    LevelManager::instance->Setup();
  } else {
    LogError("ControlGarbage.Setup: the scene has no LevelManager; routes and trucks are missing");
  }

  std::string absent;
  SetupStep(ManagerHook::Cosmetics, absent);
  SetupStep(ManagerHook::SaveLoad, absent);

  // A reload always resumes time, whatever paused it.
  Time::SetTimeScale(1);

  if (M::inputCam) M::inputCam->transform().SetParent(nullptr, true);
  if (pauseScreen) pauseScreen->SetActive(false);

  // Decided before every setup that looks at the bonus level.
  SetBonusLevel();

  SetupStep(ManagerHook::Truck, absent);
  SetupStep(ManagerHook::Hud, absent);
  SetupStep(ManagerHook::Upgrades, absent);
  SetupStep(ManagerHook::Offers, absent);

  // Needs the loaded route level, cash and tutorialComplete.
  SetTutorial();

  SetupStep(ManagerHook::Route, absent);
  SetupStep(ManagerHook::Camera, absent);
  SetupStep(ManagerHook::Levers, absent);
  SetupStep(ManagerHook::Lighting, absent);

  Log(Str("ControlGarbage: run set up (route ", CurrentRouteLevel(), ", bonus level ",
          ToName(bonusLevel), ", tutorial ", tutorial ? "on" : "off", ")",
          absent.empty() ? "" : "; not in this scene: ", absent));
}

void ControlGarbage::SetBonusLevel() {
  const int bonusOn = Prefs::GetInt(prefkeys::kBonusLevelOn, 0);
  if (bonusOn != 0 && bonusOn != 1)
    LogWarning(Str("ControlGarbage.SetBonusLevel: \"BonusLevelOn\" holds ", bonusOn,
                   ", neither 0 nor 1; this run is no bonus run"));
  if (bonusOn == 1) {
    Prefs::SetInt(prefkeys::kBonusLevelOn, 0);
    int stored = Prefs::GetInt(prefkeys::kBonusCycle, bonusCycle);
    // The cycle only holds 0 or 1; anything else was written by hand, and bringing it into
    // range first keeps the step below from overflowing.
    if (stored < 0 || stored > 1) {
      LogWarning(Str("ControlGarbage: the stored \"BonusCycle\" ", stored,
                     " is outside 0..1; using ", std::clamp(stored, 0, 1)));
      stored = std::clamp(stored, 0, 1);
    }
    int c = stored + 1;
    bonusCycle = c;
    if (c >= 2) {
      c = 0;
      bonusCycle = 0;
    }
    bonusLevel = c == 0 ? BonusLevel::BasketBall : BonusLevel::Balls;
    Prefs::SetInt(prefkeys::kBonusCycle, c);
  }
  if (Debug().bonusLevel != BonusLevel::None) bonusLevel = Debug().bonusLevel;
  // A bonus level needs its arena; without one the run is an ordinary street run, so the truck,
  // the levers and the finish all stay as the street has them.
  if (IsBonusLevel() && M::levelGen && !M::levelGen->HasBonusBlock(bonusLevel)) {
    LogError(Str("ControlGarbage.SetBonusLevel: no arena is authored for the bonus level ",
                 ToName(bonusLevel), "; this run is an ordinary street run"));
    bonusLevel = BonusLevel::None;
  }
}

void ControlGarbage::SetTutorial() {
  if (!tutorialComplete) {
    if (CurrentRouteLevel() != 0 || CurrentCash() != 0) {
      tutorial = false;
      tutorialComplete = true;
    } else {
      tutorial = true;
    }
  }
  if (Debug().showTutorial && CurrentRouteLevel() == 0) tutorial = true;
  if (Debug().neverShowTutorial) tutorial = false;
}

void ControlGarbage::FinishTutorial() {
  tutorial = false;
  tutorialComplete = true;
}

bool ControlGarbage::IsRouteUnlocked(int index) const {
  if (!LevelManager::instance) return false;
  return LevelManager::instance->CurrentGameStage().maxRouteLevel >= index;
}

bool ControlGarbage::CheckCanProgressRoute() const {
  return CurrentRouteLevel() < 4;
}

void ControlGarbage::PressedNextRouteButton(int index) {
  LevelManager* levels = LevelManager::instance.get();
  if (!levels) return;
  // The price list goes on past the authored routes; a route that does not exist is neither
  // sold nor travelled to.
  if (index < 0 || index >= static_cast<int>(levels->levels.size())) {
    LogWarning(Str("ControlGarbage.PressedNextRouteButton: route ", index,
                   " does not exist; nothing happens"));
    return;
  }
  if (finishing_) {
    Log(Str("ControlGarbage.PressedNextRouteButton: the run is already ending; route ", index,
            " is not pressed"));
    return;
  }
  if (IsRouteUnlocked(index) && index != CurrentRouteLevel()) {
    levels->SetRouteLevel(index);
    if (M::vib) M::vib->Heavy();
    Finish();
    if (Panel* map = UIManager::PNL_MAP()) map->Transition(Panel::offTransitionName);
    return;
  }
  if (index != levels->CurrentGameStage().maxRouteLevel + 1) return;
  CurrencyManager* cash = CurrencyManager::instance.get();
  if (!cash) return;  // without a cash manager the purse is empty
  const float cost = cash->GetRouteCost(index);
  if (cash->currency < cost) {
    Log(Str("ControlGarbage.PressedNextRouteButton: route ", index, " costs ", cost,
            " and the cash is ", cash->currency, "; not bought"));
    return;
  }
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlayBonusFreeMoneySound();
  cash->LoseCurrency(cost);
  levels->AttemptUpdateMaxLevel(index);
}

bool ControlGarbage::IsTruckUnlocked(int truckIndex) const {
  if (truckIndex == 0) return true;
  LevelManager* levels = LevelManager::instance.get();
  return levels && levels->GetStage(truckIndex).isUnlocked;
}

bool ControlGarbage::CanAffordTruck(int truckIndex) const {
  LevelManager* levels = LevelManager::instance.get();
  return levels &&
         CurrentCash() >= static_cast<float>(levels->GetStage(truckIndex).gameStageData.stageCost);
}

void ControlGarbage::PressedTruckButton(int truckIndex) {
  if (finishing_) {
    Log(Str("ControlGarbage.PressedTruckButton: the run is already ending; truck ", truckIndex,
            " is not pressed"));
    return;
  }
  LevelManager* levels = LevelManager::instance.get();
  if (!levels || truckIndex == levels->currentStage) return;
  // GetStage answers the last truck for an index past the end, which would sell that one.
  if (truckIndex < 0 || truckIndex >= static_cast<int>(levels->gameStages.size())) {
    LogWarning(Str("ControlGarbage.PressedTruckButton: truck ", truckIndex,
                   " does not exist; nothing bought"));
    return;
  }
  if (!IsTruckUnlocked(truckIndex)) {
    if (!CanAffordTruck(truckIndex) || !CurrencyManager::instance) {
      Log(Str("ControlGarbage.PressedTruckButton: truck ", truckIndex, " costs ",
              levels->GetStage(truckIndex).gameStageData.stageCost, " and the cash is ",
              CurrentCash(), "; not bought"));
      return;
    }
    CurrencyManager::instance->BuyTruck(truckIndex);
  }
  ChangeStage(truckIndex);
}

void ControlGarbage::ChangeStage(int newStage) {
  LevelManager* levels = LevelManager::instance.get();
  if (!levels) return;
  levels->SetStageLevel(newStage);
  levels->SetRouteLevel(levels->CurrentGameStage().maxRouteLevel);
  if (M::vib) M::vib->Heavy();
  Finish();
  for (Panel* menu : {UIManager::PNL_MAP(), UIManager::PNL_UPGRADE()})
    if (menu) menu->Transition(Panel::offTransitionName);
}

void ControlGarbage::Finish() {
  // One ending per run: a second route or truck chosen on the way out would charge or switch
  // again over the first.
  finishing_ = true;
  if (!ManagerHooks::Call(ManagerHook::FinishSequence)) ProgressRoute();
}

void ControlGarbage::ProgressRoute() {
  if (!ManagerHooks::Call(ManagerHook::RouteComplete)) RestartLevel();
}

void ControlGarbage::StartBonus() {
  Prefs::SetInt(prefkeys::kBonusLevelOn, 1);
  if (!ManagerHooks::Call(ManagerHook::BonusWarp)) RestartLevel();
}

// [Street trigger points]

void ControlGarbage::CrossedMidpoint() {
  if (!tutorial) {
    const bool hatDialogDue = Prefs::GetInt(prefkeys::kSeenHatDialog, 0) == 0 &&
                              (CurrentRouteLevel() != 0 || intersectionsCrossed >= 5);
    if (hatDialogDue) {
      Prefs::SetInt(prefkeys::kSeenHatDialog, 1);
      if (CutsceneControl* director = Director("CrossedMidpoint"))
        director->StartSequence(director->HatDialogSequence());
    }
    // Otherwise the reward offers hear CrossedMidPoint here once they land.
  }
  if (M::levelGen) {
    M::levelGen->SetupBlock();
  } else {
    LogError("ControlGarbage.CrossedMidpoint: no LevelGenerator; the street ends here");
  }
  if (Truck::instance) {
    Truck::instance->SetMinimum(Truck::instance->transform().position().x);
  } else {
    LogWarning("ControlGarbage.CrossedMidpoint: no Truck in the scene; no rear limit to move");
  }
}

void ControlGarbage::CrossedIntersection() {
  ++intersectionsCrossed;
  // The rating prompt (the second intersection of route level 0 on the first truck, once in the
  // game's life: "AskedToRate"), or else the reward offers' CrossedIntersection, comes here once
  // the rating prompt and the reward offers land.
  if (SaveHandler::instance) {
    SaveHandler::instance->Save(true);
  } else {
    LogWarning("ControlGarbage.CrossedIntersection: no SaveHandler in the scene; nothing saved");
  }
}

void ControlGarbage::CrossedTutPoint(int order) {
  // Every block of the tutorial's route carries the points, so they act only while the tutorial
  // runs; otherwise each later block would replay the tutorial's dialog.
  if (!tutorial) return;
  if (order == 1) {
    Log("ControlGarbage: tutorial point 1 crossed");
    if (CutsceneControl* director = Director("CrossedTutPoint"))
      director->StartSequence(director->FirstIntersectionSequence());
    AutoCompleteTutorial();
  } else if (order == 2) {
    AutoCompleteTutorial();
    tutorial = false;
    tutorialComplete = true;
    Log("ControlGarbage: tutorial point 2 crossed; the tutorial is complete");
    if (CutsceneControl* director = Director("CrossedTutPoint")) director->ShowUI(2);
    // The reward offers hear CrossedIntersection here once they land.
  }
}

CutsceneControl* ControlGarbage::Director(const char* operation) {
  CutsceneControl* director = GetComponent<CutsceneControl>();
  // MISSING(cutscene director): the street scene carries its director once it is wired in.
  if (!director)
    LogMissing("cutscene director",
               Str("ControlGarbage.", operation,
                   ": no CutsceneControl on the controller; no cutscene plays"));
  return director;
}

void ControlGarbage::AutoCompleteTutorial() {
  if (FTUEManager* ftue = FTUEManager::instance.get()) ftue->AutoCompleteSections();
}

void ControlGarbage::Pause() {
  if (!M::canInteract) return;
  M::canInteract = false;
  if (pauseScreen) pauseScreen->SetActive(true);
  Time::SetTimeScale(0);
}

void ControlGarbage::Unpause() {
  M::canInteract = true;
  Time::SetTimeScale(1);
  if (pauseScreen) pauseScreen->SetActive(false);
}

void ControlGarbage::RestartLevel() {
  // The street has no reset button: its reload is the game's reset, so what hangs on the
  // event (the backdrop's change) happens between runs, stored before the save.
  EventManager::TriggerEvent(Events::ResetGame);
  ManagerHooks::Call(ManagerHook::SaveBeforeReload);
  SceneManager::LoadScene(SceneManager::ActiveSceneName());
}

const DebugSwitches& ControlGarbage::Debug() {
  static const DebugSwitches kRelease;
  return M::deb ? static_cast<const DebugSwitches&>(*M::deb) : kRelease;
}

int ControlGarbage::CurrentRouteLevel() const {
  return LevelManager::instance ? LevelManager::instance->currentLevel : 0;
}

float ControlGarbage::CurrentCash() const {
  // Without a cash manager in the scene the purse is empty.
  return CurrencyManager::instance ? CurrencyManager::instance->currency : 0;
}

// [Street money events]

namespace {
// The frenzy manager beside the cash manager, or null.
FrenzyManager* Frenzy() {
  return CurrencyManager::instance ? CurrencyManager::instance->frenzyManager.get() : nullptr;
}

// The frenzy doubles payments and waives eaten-bin charges.
bool FrenzyMode() {
  const FrenzyManager* frenzy = Frenzy();
  return frenzy && frenzy->frenzyMode;
}

CurrencyManager* Cash(const char* operation) {
  CurrencyManager* cash = CurrencyManager::instance.get();
  if (!cash)
    LogWarning(
        Str("ControlGarbage.", operation, ": no CurrencyManager in the scene; no cash moves"));
  return cash;
}
}  // namespace

void ControlGarbage::CollectTrash(Trash& trash) {
  if (tutorial) Tutorial::CompleteSection(FTUESections::Collect);
  CurrencyManager* cash = Cash("CollectTrash");
  float amount = cash ? cash->GetTruckMultiplier(static_cast<float>(trash.trashValue))
                      : static_cast<float>(trash.trashValue);
  if (FrenzyMode() && !IsBonusLevel()) amount *= 2;
  if (cash) cash->AddCurrency(amount, &trash.transform());
  if (FrenzyManager* frenzy = Frenzy()) frenzy->AddToFrenzy();
  if (bonusLevel == BonusLevel::Balls) {
    AddToBonusNumber(amount);
    scene().Destroy(&trash.gameObject());
  }
}

float ControlGarbage::EatenBinBase(int binType) {
  switch (binType) {
    case 0:
      return 20;
    case 1:
      return 50;
    case 2:
      return 80;
    case 3:
      return 110;
    case 9:
      return 140;
    default:
      return 10;
  }
}

void ControlGarbage::AteBin(Bin& bin) {
  if (bin.binType == Bin::kSpecialBinType) {
    if (bin.specialBinType == SpecialBinTypes::Frenzy) {
      // Saturates rather than overflowing a count stored by hand.
      const int eaten = std::max(Prefs::GetInt(prefkeys::kTVEatenCount, 0), 0);
      Prefs::SetInt(prefkeys::kTVEatenCount,
                    eaten < std::numeric_limits<int>::max() ? eaten + 1 : eaten);
      Prefs::SetInt(prefkeys::kTVSpawnGapCount, 0);
    }
    Log(Str("ControlGarbage: special bin eaten (",
            bin.specialBinType == SpecialBinTypes::Frenzy ? "Frenzy" : "Cash",
            bin.isFree ? ", free" : "", ")"));
    GrantSpecialBin(bin);
    return;
  }
  const float base = IsBonusLevel() ? 20 : EatenBinBase(bin.binType);
  CurrencyManager* cash = Cash("AteBin");
  const float charge = cash ? cash->GetTruckMultiplier(base) : base;
  if (!FrenzyMode() && cash) cash->LoseCurrency(charge, &bin.transform());
  if (IsBonusLevel()) AddToBonusNumber(-charge);
}

void ControlGarbage::HitObstacle(ObstacleScript& obstacle) {
  CurrencyManager* cash = Cash("HitObstacle");
  if (!cash) return;
  const float base = static_cast<float>(CurrentRouteLevel() + 1) * 10;
  cash->LoseCurrency(cash->GetTruckMultiplier(base), &obstacle.transform());
}

void ControlGarbage::GrantSpecialBin(const Bin& bin) {
  if (AdQuestion* question = M::bon.get()) {
    question->AteSpecialBin(bin.specialBinType, bin.isFree);
    return;
  }
  // A scene without the question canvas grants the reward at once, as the switch
  // hideTVBriefaceBonusPopup does.
  if (!specialBinOfferWarned_) {
    LogWarning(
        "ControlGarbage: no reward-offer question on the bonus canvas; special bins grant their "
        "reward without asking");
    specialBinOfferWarned_ = true;
  }
  if (bin.specialBinType == SpecialBinTypes::Frenzy) {
    if (FrenzyManager* frenzy = Frenzy())
      frenzy->ActivateFrenzy(true);
    else
      LogWarning("ControlGarbage.AteBin: no FrenzyManager beside the cash manager; no frenzy");
  } else if (CurrencyManager* cash = Cash("AteBin")) {
    cash->BonusBriefcaseCash();
  }
}

void ControlGarbage::ScoreBall(BasketBall& ball) {
  // Between the finish and the reload the run is over: a late basket must not move the total.
  if (bonusFinished) {
    Log(Str("ControlGarbage.ScoreBall: '", ball.gameObject().name(),
            "' scored after the bonus level's finish; not paid"));
    return;
  }
  CurrencyManager* cash = Cash("ScoreBall");
  if (!cash) return;
  const float amount = cash->GetTruckMultiplier(static_cast<float>(CurrentRouteLevel() * 10 + 50));
  Log(Str("ControlGarbage: basket by '", ball.gameObject().name(), "' pays ", amount));
  cash->AddCurrency(amount);
  AddToBonusNumber(amount);
}

void ControlGarbage::AddToBonusNumber(float valueToAdd) {
  if (!bonusMoneyDisplay) {
    GameObject* display = scene().Find("BonusMoney");
    bonusMoneyDisplay = display ? display->GetComponent<BonusMoneyDisplay>() : nullptr;
  }
  if (!bonusMoneyDisplay) {
    // Eggs and SkeeBall remove their display, and eaten bins still report here.
    if (!bonusMoneyMissingLogged_)
      Log(Str("ControlGarbage.AddToBonusNumber: no bonus total shown in this run (",
              ToName(bonusLevel), ")"));
    bonusMoneyMissingLogged_ = true;
    return;
  }
  bonusMoneyDisplay->AddValue(valueToAdd);
}

void ControlGarbage::CrossedBonusFinish() {
  if (!IsBonusLevel()) {
    LogWarning("ControlGarbage.CrossedBonusFinish: not a bonus run; ignored");
    return;
  }
  if (bonusFinished) {
    LogWarning(
        "ControlGarbage.CrossedBonusFinish: the bonus level has already finished; "
        "ignored");
    return;
  }
  bonusFinished = true;
  Log(Str("ControlGarbage: bonus level ", ToName(bonusLevel), " finished"));
  if (bonusMoneyDisplay) bonusMoneyDisplay->FinishAnimation();
  Finish();
}

void ControlGarbage::MessagePopup(const Vector3& spawnPos) {
  if (!messagePopup) {
    LogWarning("ControlGarbage.MessagePopup: no message popup template; nothing shown");
    return;
  }
  scene().Instantiate(messagePopup, spawnPos, Quaternion(1, 0, 0, 0));
}

void ControlGarbage::RemoveBin(Bin* bin) {
  std::erase_if(bins, [&](const Ref<Bin>& b) { return !b || b == bin; });
}

void ControlGarbage::PressedUpgradeButton() {
  if (tutorial) Tutorial::CompleteSection(FTUESections::UpgradeMenu);
  if (PanelManager* panels = PanelManager::Instance.get())
    panels->Transition(PanelID::UpgradeMenu);
  else
    LogWarning(
        "ControlGarbage.PressedUpgradeButton: no PanelManager; the upgrade menu does not open");
  // Outside the tutorial the reward offers hear OpenUpgradeMenu here once they land.
}

bool ControlGarbage::PressReadyChest() {
  ChestControl* chest = ChestControl::instance.get();
  if (!chest) {
    LogWarning("ControlGarbage.PressReadyChest: the scene has no ChestControl; no chest opens");
    return false;
  }
  if (!chest->IsChestReady()) return false;
  chest->PressedChestButton();
  return true;
}

void ControlGarbage::ClosedUpgradeMenu() {
  const bool purchased = hasPurchased;
  hasPurchased = false;
  if (tutorial) {
    // A purchase during the tutorial is its last step; without one the tutorial goes on.
    if (purchased) {
      AutoCompleteTutorial();
      tutorial = false;
      tutorialComplete = true;
      Log("ControlGarbage: an upgrade was bought in the tutorial; the tutorial is complete");
    }
  } else {
    ManagerHooks::Call(ManagerHook::SaveBeforeReload);  // what was bought is kept at once
  }
  if (PanelManager* panels = PanelManager::Instance.get()) {
    panels->Transition(PanelID::UpgradeMenu, Panel::offTransitionName);
    panels->Transition(PanelID::HUD);
  } else {
    LogWarning("ControlGarbage.ClosedUpgradeMenu: no PanelManager; the menu stays on screen");
  }
  M::canInteract = true;
}
