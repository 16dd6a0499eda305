#include "core/control_garbage.h"

#include <string>

#include "core/level_manager.h"
#include "core/manager_hooks.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"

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

  if (bonusCanvas) bonusCanvas->SetActive(true);

  GameObject* debugObject = s.Find("DebugManager");
  M::deb = debugObject ? debugObject->GetComponent<DebugControl>() : nullptr;
  if (!M::deb)
    LogError("ControlGarbage.Setup: no DebugControl on \"DebugManager\"; debug switches stay off");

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
  if (Prefs::GetInt(prefkeys::kBonusLevelOn, 0) == 1) {
    Prefs::SetInt(prefkeys::kBonusLevelOn, 0);
    int c = Prefs::GetInt(prefkeys::kBonusCycle, bonusCycle) + 1;
    bonusCycle = c;
    if (c >= 2) {
      c = 0;
      bonusCycle = 0;
    }
    bonusLevel = c == 0 ? BonusLevel::BasketBall : BonusLevel::Balls;
    Prefs::SetInt(prefkeys::kBonusCycle, c);
  }
  if (Debug().bonusLevel != BonusLevel::None) bonusLevel = Debug().bonusLevel;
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
  if (!LevelManager::instance) return;
  if (IsRouteUnlocked(index) && index != CurrentRouteLevel()) {
    LevelManager::instance->SetRouteLevel(index);
    Finish();
  }
  // Buying the next route takes the cash manager; without it the purse is empty and a locked
  // route cannot be bought.
}

void ControlGarbage::ChangeStage(int newStage) {
  LevelManager* levels = LevelManager::instance.get();
  if (!levels) return;
  levels->SetStageLevel(newStage);
  levels->SetRouteLevel(levels->CurrentGameStage().maxRouteLevel);
  Finish();
}

void ControlGarbage::Finish() {
  if (!ManagerHooks::Call(ManagerHook::FinishSequence)) ProgressRoute();
}

void ControlGarbage::ProgressRoute() {
  if (!ManagerHooks::Call(ManagerHook::RouteComplete)) RestartLevel();
}

void ControlGarbage::StartBonus() {
  Prefs::SetInt(prefkeys::kBonusLevelOn, 1);
  if (!ManagerHooks::Call(ManagerHook::BonusWarp)) RestartLevel();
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
  // The cash balance lives in the cash manager; without one in the scene the purse is empty.
  return 0;
}
