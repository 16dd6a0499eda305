// AutoPilot: the truck's automatic collection, on once the chosen arm's upgrade is at its top
// level and the HUD's auto button is on. It drives along the street, stops with its sensor level
// with each bin it detects, lowers the arm, closes the claw, lifts and shakes the bin over the
// hopper, puts it back, raises the arm and drives on:
//   Move -> Lower -> Grab -> Collect -> Replace -> Reset -> Move.
//
// It works the truck only through the truck's own InputDrive, MoveArm and MoveClaw, and through
// DriveActive and CollectActive, which make the truck ignore the drive lever and the arm and claw
// levers. It follows a bin through the bin's grab handle (BinGrab). Arm values run 0 (lowered to
// the kerb) to 1 (raised over the hopper), claw values 0 (closed) to 1 (open).
//
// The state machine starts in Reset on the first frame and steps every frame only while active;
// switched off it freezes in its state and hands the truck back to the levers. It also runs while
// the input gate is shut (a menu open): the arm and claw targets keep changing then although the
// truck does not move.
#pragma once

#include <cstdint>

#include "engine/scene.h"
#include "engine/sequence.h"

class BinGrab;
class Truck;

enum class TruckStates { Move = 0, Lower = 1, Grab = 2, Collect = 3, Replace = 4, Reset = 5 };

const char* ToName(TruckStates state);

class AutoPilot : public Component {
 public:
  static constexpr float kSensorRadius = 0.05f;
  static constexpr float kSensorReach = 2;         // metres along the sensor's forward
  static constexpr float kLevelTolerance = 0.05f;  // sensor to bin along x
  static constexpr float kSettleSeconds = 0.25f;   // level with the bin before lowering
  static constexpr float kCreepInput = 0.5f;       // drive input while closing on a bin

  void Start() override;
  void Update() override;

  bool Active() const { return active; }
  // The upgrades' TurnOnAuto / TurnOffAuto: drive, arm and the truck's drive input all follow.
  void SetActive(bool value);
  void ActivateMove(bool value);
  void ActivateCollect(bool value);
  // Lets go of the bin being served and starts over from Reset.
  void ToggledAuto();
  void SwitchState(TruckStates newState);

  Ref<Truck> truck;
  Ref<Transform> sensor;  // the detection point; looks along its own forward
  uint32_t binMask = 0;   // layers of the bin colliders it detects
  bool active = false;
  bool DriveActive = false;
  bool CollectActive = false;
  TruckStates state = TruckStates::Reset;
  float stateTimer = 0;  // seconds in the state
  float timer = 0;       // the state's working value: an arm or claw position
  Ref<GameObject> currentBin;
  Ref<BinGrab> binGrab;
  // Durations of the states, seconds (authored on the truck).
  float LowerTime = 1, GrabTime = 1, CollectTime = 4, ReplaceTime = 1, ResetTime = 1;
  float magnetDropOffset = 0.5f;  // the magnet lets go this long before Reset ends
  // The shake over the hopper: rising, dipping by 0.25, rising again, until 90 % of CollectTime.
  bool up = true;
  bool back = false;
  bool again = false;
  float timerStart = 0;
  float backtime = 1.25f;  // slowness of a dip
  float againtime = 1;     // slowness of a re-rise
  bool routine = false;    // the position check is running

 private:
  void MoveStep();
  void LowerStep();
  void GrabStep();
  void CollectStep();
  void ReplaceStep();
  void ResetStep();
  // The bin the sensor sees ahead, if the arm could lift it: becomes currentBin / binGrab.
  void Detect();
  bool MagnetOn() const;
  void SetMagnet(bool enabled, float radius) const;
  // Lets the magnet drop `binGrab` (when the magnet is the arm) and forgets it.
  void LetGo();
  // Waits level with the bin at `targetX` for kSettleSeconds, then lowers (if collecting).
  Sequence CheckPos(float targetX);
  float SensorX() const;
};
