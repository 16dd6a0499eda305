/*
 * Runs the story parts of a level as timed sequences: the opening, the dialogs, the finish and the
 * warp to a bonus street. Awake registers the opening, finish and warp as manager hooks. A
 * sequence that opens a dialog ends there, and DialogClosed picks the follow-up from the block
 * number, so control passes from one to the next through the dialog box. M::canInteract is shut
 * while a scene plays and opened by the follow-up. Camera glide and warp are not moved by the
 * sequences themselves: these set camPhase or warpEffect, and Update does the motion.
 */
#include "story/cutscene_control.h"

#include <algorithm>

#include "core/level_manager.h"
#include "core/manager_hooks.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "economy/currency_manager.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/time.h"
#include "presentation/camera_follow.h"
#include "story/dialog.h"
#include "story/ftue.h"
#include "truck/truck.h"
#include "truck/upgrade_manager.h"
#include "ui/hud.h"

namespace {
constexpr float kGlideRate = 3;         // of the gap to the finish marker per second
constexpr float kGlideTurnRate = 4;     // of the turn to the finish marker per second
constexpr float kGlideArrived = 0.02f;  // metres
constexpr float kWarpRate = 0.4f;       // of the warp per second: it takes 2.5 s
constexpr float kWarpStart = 0.05f;

// The linear interpolation of rotations, renormalised, along the shorter way round.
Quaternion Nlerp(const Quaternion& a, Quaternion b, float t) {
  // A quaternion and its negative describe the same rotation. A negative dot product means b is
  // the far one of the two, and blending towards it would turn the camera the long way.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(Quaternion(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t,
                                   a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

void SetAllActive(const std::vector<Ref<GameObject>>& objects, bool active) {
  for (const Ref<GameObject>& o : objects)
    if (o) o->SetActive(active);
}
}  // namespace

void CutsceneControl::Awake() {
  ManagerHooks::Register(ManagerHook::Opening, *this, [this] { Open(); });
  ManagerHooks::Register(ManagerHook::FinishSequence, *this, [this] { Finish(); });
  ManagerHooks::Register(ManagerHook::BonusWarp, *this, [this] { GoToBonus(); });
}

void CutsceneControl::Start() {
  if (warpObject) warpObject->SetActive(false);
}

bool CutsceneControl::InTutorial() const {
  const StreetController* street = M::street();
  // Without a street controller this is false, so the normal flow runs instead of the tutorial's.
  return street && street->InTutorial();
}

bool CutsceneControl::InBonusLevel() const {
  const StreetController* street = M::street();
  return street && street->CurrentBonusLevel() != BonusLevel::None;
}

// [SECTION] Entry points

void CutsceneControl::Open() {
  // HUD and levers go before the sequence starts; BeginSequence brings them back step by step.
  HideUI();
  LeverOff();
  StartSequence(OpenSequence());
}

void CutsceneControl::CrossedFirstIntersection() {
  StartSequence(FirstIntersectionSequence());
}

void CutsceneControl::ShowHatDialog() {
  StartSequence(HatDialogSequence());
}

void CutsceneControl::Finish() {
  StartSequence(FinishSequence());
}

void CutsceneControl::GoToBonus() {
  StartSequence(FinishSequenceBonus());
}

void CutsceneControl::DialogClosed(int blockIndex) {
  // The hat and first-intersection blocks have follow-ups of their own. Other blocks, such as the
  // tutorial opening and the route stories, belong to the level opening and lead on to
  // BeginSequence.
  if (blockIndex == kHatDialogBlock)
    StartSequence(ClosedHatDialogSequence());
  else if (blockIndex == kFirstIntersectionBlock)
    StartSequence(FinishedFirstIntersectionSequence());
  else
    StartSequence(BeginSequence());
}

int CutsceneControl::CheckForDialogIndex() {
  // 0 means that no dialog is due.
  if (InBonusLevel()) return 0;
  if (InTutorial()) return kTutorialOpeningBlock;
  const int level = LevelManager::instance ? LevelManager::instance->currentLevel : 0;
  if (level < Prefs::GetInt(prefkeys::kSeenDialog, 0)) return 0;
  // Asking also marks the dialog as seen, so this must be called once per opening. On level 2 with
  // 2 stored, it stores 3 and returns the block; the next call finds 2 < 3 and returns 0. The
  // tutorial returns earlier and records nothing.
  Prefs::SetInt(prefkeys::kSeenDialog, level + 1);
  return level + kFirstRouteBlock;
}

// [SECTION] Sequences

Sequence CutsceneControl::OpenSequence() {
  M::canInteract = false;
  if (dialog) dialog->gameObject().SetActive(false);
  // The follow behaviour is switched off before the camera is placed, so that it does not pull the
  // camera away from the start pose.
  SetCameraFollow(false);
  GameObject* start = scene().Find("StartCamPos");
  startCamTransform = start ? &start->transform() : nullptr;
  if (start && M::cam) {
    M::cam->transform().SetPositionAndRotation(start->transform().position(),
                                               start->transform().rotation());
  } else if (!start) {
    LogError(
        "CutsceneControl: the scene has no \"StartCamPos\"; the opening starts from the "
        "camera's own pose");
  }
  // Any value other than 3 keeps Update from gliding the camera to a finish marker.
  camPhase = 0;
  FadeOff();
  const int block = CheckForDialogIndex();
  if (block == 0) {
    // With nothing to tell, the level begins at once. Otherwise this sequence ends by opening the
    // dialog, and BeginSequence waits for DialogClosed.
    StartSequence(BeginSequence());
    co_return;
  }
  co_await WaitForSeconds{2.5};
  OpenDialog(block);
}

// Counted from the start: the camera follows at 1.5 s, the levers appear at 2.1 s, the HUD and
// control at 2.6 s, and the hints begin at 4.1 s.
Sequence CutsceneControl::BeginSequence() {
  CloseDialog();
  co_await WaitForSeconds{1.5};
  SetCameraFollow(true);
  if (M::cam)
    if (auto* follow = M::cam->GetComponent<CameraFollow>()) follow->SlowZoom();
  co_await WaitForSeconds{0.6};
  LeverShow();
  co_await WaitForSeconds{0.5};
  bool chestShown = false;
  if (InTutorial()) {
    // The tutorial shows just the first HUD group; the upgrade and later groups follow in its own
    // dialogs' sequences.
    ShowUI(0);
  } else {
    ShowUI(2);
    if (StreetController* street = M::street()) chestShown = street->PressReadyChest();
  }
  // A chest popup keeps the levers shut under it; its buttons open the gate when answered.
  if (!chestShown) M::canInteract = true;
  co_await WaitForSeconds{1.5};
  if (FTUEManager* ftue = FTUEManager::instance.get())
    ftue->StartChapter(FTUEChapters::HowToPlay);
  else if (InTutorial())
    LogError("CutsceneControl: the scene has no FTUEManager; the tutorial shows no hints");
}

Sequence CutsceneControl::FirstIntersectionSequence() {
  // Stays shut past the end of this sequence; FinishedFirstIntersectionSequence opens it once the
  // dialog is closed.
  M::canInteract = false;
  HideUI();
  co_await WaitForSeconds{1.5};
  OpenDialog(kFirstIntersectionBlock);
}

Sequence CutsceneControl::FinishedFirstIntersectionSequence() {
  CloseDialog();
  co_await WaitForSeconds{0.2};
  ShowUI(1);
  M::canInteract = true;
  co_await WaitForSeconds{0.8};
  // In the tutorial ShowUI(1) has left the button at "UBOff", so this entry animation is what
  // brings it in.
  PlayUpgradeButton("UBEntry");
  if (CurrencyManager* cash = CurrencyManager::instance.get())
    cash->AddCurrency(50);
  else
    LogError("CutsceneControl: no CurrencyManager; the first intersection's 50 cash is not paid");
  // Started after the 50 cash is added, so the upgrading hints begin with that money already paid.
  if (FTUEManager* ftue = FTUEManager::instance.get()) ftue->StartChapter(FTUEChapters::Upgrading);
}

Sequence CutsceneControl::HatDialogSequence() {
  // ClosedHatDialogSequence opens this again when the hat dialog is dismissed.
  M::canInteract = false;
  HideUI();
  co_await WaitForSeconds{1.5};
  OpenDialog(kHatDialogBlock);
}

Sequence CutsceneControl::ClosedHatDialogSequence() {
  CloseDialog();
  co_await WaitForSeconds{0.2};
  ShowUI(2);
  M::canInteract = true;
}

Sequence CutsceneControl::FinishSequence() {
  M::canInteract = false;
  if (GameObject* marker = scene().Find("FinishCamPos")) {
    finishCamTransform = &marker->transform();
    // Detached from its parent, so the marker no longer moves along with it and the glide has a
    // fixed target.
    marker->transform().SetParent(nullptr, true);
  } else {
    finishCamTransform = nullptr;
    LogError("CutsceneControl: the scene has no \"FinishCamPos\"; the camera stays where it is");
  }
  // Hands the camera to Update. The follow behaviour has to be off from here on, or both would
  // move the camera.
  camPhase = 3;
  // Off for the rest of the run: the reload at the end brings the behaviour back.
  SetCameraFollow(false);
  if (Truck* truck = Truck::instance.get()) truck->TurnOnAutoDrive();
  // The fade starts after 2 s and the route progresses after 4 s, so the street is left behind the
  // finished or nearly finished fade.
  co_await WaitForSeconds{2};
  FadeOn();
  co_await WaitForSeconds{2};
  if (StreetController* street = M::street())
    street->ProgressRoute();
  else
    LogError("CutsceneControl: no street controller; the finished route does not progress");
}

Sequence CutsceneControl::FinishSequenceBonus() {
  M::canInteract = false;
  co_await WaitForSeconds{1.5};
  WarpOn();
  if (Truck* truck = Truck::instance.get()) truck->SparklesOff();
  // Matches the warp's own length, 1 / kWarpRate = 2.5 s; changing one without the other reloads
  // the street too early or too late.
  co_await WaitForSeconds{2.5};
  if (StreetController* street = M::street())
    street->RestartLevel();
  else
    LogError("CutsceneControl: no street controller; the warp does not reload the street");
}

// [SECTION] Per frame

void CutsceneControl::Update() {
  const float dt = Time::deltaTime();
  if (camPhase == 3 && finishCamTransform && M::cam) {
    Transform& cam = M::cam->transform();
    const Transform& marker = *finishCamTransform;
    // Moves by a share of the remaining gap, so the glide slows towards the marker: a 0.1 s frame
    // covers 0.3 of it. The clamp matters on long frames, where 0.5 s would give 1.5 and
    // overshoot; it lands on the marker instead.
    cam.SetPosition(glm::mix(cam.position(), marker.position(), Math::Clamp01(kGlideRate * dt)));
    cam.SetRotation(Nlerp(cam.rotation(), marker.rotation(), Math::Clamp01(kGlideTurnRate * dt)));
    // The share shrinks with the gap and would not quite reach it, so a small distance counts as
    // arrived. The position alone decides this, not the rotation.
    if (glm::distance(cam.position(), marker.position()) < kGlideArrived) camPhase = 4;
  }
  if (warpEffect) {
    warpTimer = std::clamp(warpTimer + kWarpRate * dt, 0.f, 1.f);
    // Maps the timer from 0..1 to 0.05..1: halfway, the material gets 0.05 + 0.95 * 0.5 = 0.525.
    if (warpMat) warpMat->SetFloat("_Transition", kWarpStart + (1 - kWarpStart) * warpTimer);
    if (warpTimer >= 1) {
      warpEffect = false;
      if (turnOffWarp && warpObject) warpObject->SetActive(false);
    }
  }
}

// [SECTION] HUD, levers, fades

void CutsceneControl::ShowUI(int phase) {
  // For recording, a fixed handful of entries is shown whatever the phase. The lambda skips an
  // index past the end of a group or an empty reference.
  if (M::deb && M::deb->recordingUISet) {
    auto show = [](const std::vector<Ref<GameObject>>& group, size_t i) {
      if (i < group.size() && group[i]) group[i]->SetActive(true);
    };
    show(thingsToHide, 0);
    show(thingsToHide2, 0);
    show(thingsToHide, 1);
    show(thingsToHide3, 1);
    return;
  }
  if (InBonusLevel()) {
    SetAllActive(bonusUISet, true);
    return;
  }
  // The phases add up: 0 shows the first group, 1 adds the second with the upgrade buttons, and 2
  // adds the third. Calling with a lower phase hides nothing; HideUI does that.
  SetAllActive(thingsToHide, true);
  if (phase <= 0) return;
  SetAllActive(thingsToHide2, true);
  PlayUpgradeButton(InTutorial() ? "UBOff" : "UBIdle");
  if (UpgradeManager* upgrades = UpgradeManager::instance.get()) upgrades->SetupButtons();
  if (phase < 2) return;
  SetAllActive(thingsToHide3, true);
}

void CutsceneControl::HideUI() {
  SetAllActive(thingsToHide, false);
  SetAllActive(thingsToHide2, false);
  SetAllActive(thingsToHide3, false);
  PlayUpgradeButton("UBOff");
  if (UpgradeManager* upgrades = UpgradeManager::instance.get()) upgrades->HideButtons();
}

void CutsceneControl::LeverOff() {
  if (leverObjectAnim) leverObjectAnim->Play("LeverObjectOff");
}

void CutsceneControl::LeverShow() {
  if (leverObjectAnim) leverObjectAnim->Play("LeverObjectShow");
}

void CutsceneControl::LeverHide() {
  if (leverObjectAnim) leverObjectAnim->Play("LeverObjectHide");
}

void CutsceneControl::FadeOn() {
  PlayTransition("FadeOn");
}

void CutsceneControl::FadeOff() {
  PlayTransition("FadeOff");
}

void CutsceneControl::WarpOn() {
  if (warpObject) warpObject->SetActive(true);
  // Starting from 0 makes a repeated call run the warp again from its beginning.
  warpTimer = 0;
  warpEffect = true;
}

void CutsceneControl::WarpOff() {
  PlayTransition("FadeOffOff");
  WarpOn();
}

void CutsceneControl::PlayTransition(const char* state) {
  if (!transitionCanvas) return;
  if (auto* anim = transitionCanvas->GetComponent<Animator>()) anim->Play(state);
}

void CutsceneControl::PlayUpgradeButton(const char* state) {
  UI_HUD* hud = UI_HUD::instance.get();
  GameObject* button = hud ? hud->UpgradeButton.get() : nullptr;
  // A HUD without an upgrade button is accepted silently, so sequences may call this in any scene.
  if (!button) return;
  if (auto* anim = button->GetComponent<Animator>()) anim->Play(state);
}

void CutsceneControl::OpenDialog(int block) {
  if (!dialog) {
    // Without a box the story cannot be read; the flow goes on as if the block was dismissed.
    LogError(Str("CutsceneControl: no dialog box is authored; block ", block, " is skipped"));
    DialogClosed(block);
    return;
  }
  // OpenSequence switched the box's object off, so it has to be active again before a block is
  // opened.
  dialog->gameObject().SetActive(true);
  dialog->Open(block);
}

void CutsceneControl::CloseDialog() {
  if (dialog) dialog->Close();
}

void CutsceneControl::SetCameraFollow(bool on) {
  if (!M::cam) return;
  if (auto* follow = M::cam->GetComponent<CameraFollow>()) follow->set_enabled(on);
}
