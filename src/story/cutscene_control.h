// CutsceneControl: the director of the street scene's scripted moments, on the street
// controller's object. Its timed sequences (scaled game time; they stop when the scene reloads):
//   OpenSequence -> (dialog) -> BeginSequence       every start of the street scene
//   FirstIntersectionSequence -> (block 2) -> FinishedFirstIntersectionSequence   the tutorial
//   HatDialogSequence -> (block 8) -> ClosedHatDialogSequence
//   FinishSequence                                  the end of a route: glide, fade, progress
//   FinishSequenceBonus                             the warp into a bonus level
// Between their steps it shows and hides the HUD in phases, slides the lever panel, fades the
// transition canvas, drives the warp and the camera, picks the dialog block that opens a route,
// and owns the input gate M::canInteract: closed from the start of a sequence until its
// follow-up opens it (the finish and the warp leave it closed until the reload).
//
// The dialog flow is a loop through the dialog box: a sequence opens a block, the player reads
// it, and the last dismissal calls DialogClosed(block): block 8 -> ClosedHatDialogSequence,
// block 2 -> FinishedFirstIntersectionSequence, any other -> BeginSequence.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"

class Animator;
class Dialog;
class Material;

namespace prefkeys {
// One more than the highest route level whose opening dialog was shown; shared by all trucks.
inline constexpr const char* kSeenDialog = "SeenDialog";
}  // namespace prefkeys

class CutsceneControl : public Component {
 public:
  // Dialog blocks the director opens.
  static constexpr int kTutorialOpeningBlock = 1;
  static constexpr int kFirstIntersectionBlock = 2;
  static constexpr int kFirstRouteBlock = 3;  // route level + 3, for route levels 0 to 4
  static constexpr int kHatDialogBlock = 8;

  Ref<Transform> startCamTransform;   // "StartCamPos", looked up by every opening
  Ref<Transform> finishCamTransform;  // "FinishCamPos", looked up by the finish
  int camPhase = 0;                   // 0 after the opening, 3 gliding to the finish, 4 arrived
  Ref<Dialog> dialog;
  std::vector<Ref<GameObject>> thingsToHide;   // HUD group 1: shown in every phase
  std::vector<Ref<GameObject>> thingsToHide2;  // HUD group 2: shown from phase 1
  std::vector<Ref<GameObject>> thingsToHide3;  // HUD group 3: shown in phase 2
  std::vector<Ref<GameObject>> bonusUISet;     // the HUD of a bonus level
  // The lever panel's "LeverObjectOff", "LeverObjectShow" and "LeverObjectHide".
  Ref<Animator> leverObjectAnim;
  std::shared_ptr<Material> warpMat;  // its "_Transition" runs from 0.05 to 1 during the warp
  Ref<GameObject> transitionCanvas;   // optional: "FadeOn", "FadeOff", "FadeOffOff"
  Ref<GameObject> warpObject;
  float warpTimer = 0;  // 0..1
  bool warpEffect = false;
  bool turnOffWarp = false;  // hide the warp object when it completes; nothing sets it

  void Awake() override;
  void Start() override;
  void Update() override;

  void Open();
  void CrossedFirstIntersection();
  void ShowHatDialog();
  void Finish();
  void GoToBonus();
  void DialogClosed(int blockIndex);
  // The block that opens the street this time, 0 for none; marks a route's opening as seen.
  int CheckForDialogIndex();

  void ShowUI(int phase);
  void HideUI();
  void LeverOff();
  void LeverShow();
  void LeverHide();
  void FadeOn();
  void FadeOff();
  void WarpOn();
  void WarpOff();

  // The sequences, also started by the street controller.
  Sequence OpenSequence();
  Sequence BeginSequence();
  Sequence FirstIntersectionSequence();
  Sequence FinishedFirstIntersectionSequence();
  Sequence HatDialogSequence();
  Sequence ClosedHatDialogSequence();
  Sequence FinishSequence();
  Sequence FinishSequenceBonus();

 private:
  void OpenDialog(int block);
  void CloseDialog();
  void SetCameraFollow(bool on);
  void PlayUpgradeButton(const char* state);
  void PlayTransition(const char* state);
  bool InTutorial() const;
  bool InBonusLevel() const;
};
