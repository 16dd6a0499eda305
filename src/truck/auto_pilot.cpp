#include "truck/auto_pilot.h"

#include "engine/math.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "street/bin.h"
#include "truck/bin_grab.h"
#include "truck/magnet_arm.h"
#include "truck/truck.h"

namespace {
constexpr float kLowerMagnetRadius = 1;  // the magnet reaches only the bin under it
constexpr float kGrabMagnetRadius = 3;
constexpr float kDipDepth = 0.25f;  // timer units the arm dips by in the shake
}  // namespace

const char* ToName(TruckStates state) {
  switch (state) {
    case TruckStates::Move:
      return "Move";
    case TruckStates::Lower:
      return "Lower";
    case TruckStates::Grab:
      return "Grab";
    case TruckStates::Collect:
      return "Collect";
    case TruckStates::Replace:
      return "Replace";
    case TruckStates::Reset:
      return "Reset";
  }
  return "?";
}

void AutoPilot::Start() {
  SwitchState(TruckStates::Reset);
}

// [SECTION] Switching

void AutoPilot::SetActive(bool value) {
  active = value;
  DriveActive = value;
  CollectActive = value;
  if (Truck* t = truck.get()) t->SetDriveTruck(value);
}

void AutoPilot::ActivateMove(bool value) {
  DriveActive = value;
  if (Truck* t = truck.get()) t->SetDriveTruck(value);
}

void AutoPilot::ActivateCollect(bool value) {
  CollectActive = value;
}

void AutoPilot::ToggledAuto() {
  if (BinGrab* bg = binGrab.get()) bg->pickupPhase = PickupPhase::Dropped;
  routine = false;
  binGrab = nullptr;
  SwitchState(TruckStates::Reset);
}

void AutoPilot::SwitchState(TruckStates newState) {
  state = newState;
  stateTimer = 0;
  if (Truck* t = truck.get()) t->InputDrive(0);
  switch (newState) {
    case TruckStates::Move:
      timer = 0;
      SetMagnet(false, 0);
      break;
    case TruckStates::Lower:
      timer = 1;
      SetMagnet(true, kLowerMagnetRadius);
      break;
    case TruckStates::Grab:
      SetMagnet(true, kGrabMagnetRadius);
      timer = GrabTime * 0.5f;
      break;
    case TruckStates::Replace:
      timer = 1;
      break;
    case TruckStates::Collect:
    case TruckStates::Reset:
      timer = 0;
      break;
  }
}

// [SECTION] The state step

void AutoPilot::Update() {
  if (!active || !truck) return;
  switch (state) {
    case TruckStates::Move:
      MoveStep();
      break;
    case TruckStates::Reset:
      ResetStep();
      break;
    case TruckStates::Lower:
      if (CollectActive) LowerStep();
      break;
    case TruckStates::Grab:
      if (CollectActive) GrabStep();
      break;
    case TruckStates::Collect:
      if (CollectActive) CollectStep();
      break;
    case TruckStates::Replace:
      if (CollectActive) ReplaceStep();
      break;
  }
  stateTimer += Time::deltaTime();
}

float AutoPilot::SensorX() const {
  return sensor ? sensor->position().x : truck->transform().position().x;
}

bool AutoPilot::MagnetOn() const {
  return truck && truck->armType == ArmType::Magnet && truck->magnetArm;
}

void AutoPilot::SetMagnet(bool enabled, float radius) const {
  MagnetArm* magnet = truck ? truck->magnetArm.get() : nullptr;
  if (!magnet) return;
  magnet->magnetEnabled = enabled;
  if (enabled)
    if (auto* field = magnet->GetComponent<SphereCollider>()) field->set_radius(radius);
}

void AutoPilot::LetGo() {
  if (BinGrab* bg = binGrab.get(); bg && MagnetOn()) truck->magnetArm->DropBin(*bg);
  binGrab = nullptr;
}

void AutoPilot::Detect() {
  if (!sensor) return;
  RaycastHit hit;
  if (!Physics::SphereCast(sensor->position(), kSensorRadius, sensor->forward(), &hit, kSensorReach,
                           binMask, QueryTriggerInteraction::Ignore))
    return;
  Bin* bin = hit.collider ? hit.collider->gameObject().GetComponentInParent<Bin>() : nullptr;
  // A bin the arm cannot lift (a skip, or a kind above the claw's level) is driven past: served,
  // its handle would stay taken and the truck would try it again for ever.
  if (!bin || !bin->IsLiftable) return;
  currentBin = &bin->gameObject();
  binGrab = bin->gameObject().GetComponentInChildren<BinGrab>();
}

void AutoPilot::MoveStep() {
  SetMagnet(false, 0);
  timer += Time::deltaTime();
  Detect();
  BinGrab* bg = binGrab.get();
  if (bg && bg->pickupPhase == PickupPhase::Dropped) {
    LetGo();
    bg = nullptr;
  }
  if (bg && bg->pickupPhase == PickupPhase::Idle && sensor &&
      glm::distance(bg->transform().position(), sensor->position()) > kSensorReach) {
    LetGo();
    return;
  }
  if (bg && (bg->pickupPhase == PickupPhase::Grabbed || bg->pickupPhase == PickupPhase::Idle)) {
    const float targetX = currentBin ? currentBin->transform().position().x : SensorX();
    if (!routine) StartSequence(CheckPos(targetX));
    if (DriveActive) {
      const float x = SensorX();
      if (x > targetX + kLevelTolerance)
        truck->InputDrive(kCreepInput);  // the bin is ahead
      else if (x < targetX - kLevelTolerance)
        truck->InputDrive(-kCreepInput);  // overshot
      else
        truck->InputDrive(0);
    }
  } else if (!bg) {
    truck->InputDrive(1);
  }
  // A bin lifted by the player's levers leaves the drive as it is.
}

Sequence AutoPilot::CheckPos(float targetX) {
  routine = true;
  float t = 0;
  for (;;) {
    co_await NextFrame{};
    if (state != TruckStates::Move) {
      routine = false;
      co_return;
    }
    // One-sided: level with the bin or past it counts, so a truck backing up to it lowers too.
    if (SensorX() - targetX < kLevelTolerance) {
      t += Time::deltaTime();
      if (t > kSettleSeconds) {
        routine = false;
        if (CollectActive) SwitchState(TruckStates::Lower);
        co_return;
      }
    } else {
      t = 0;
    }
  }
}

void AutoPilot::LowerStep() {
  timer -= Time::deltaTime() / LowerTime;
  truck->MoveArm(timer);
  if (stateTimer > LowerTime) SwitchState(TruckStates::Grab);
}

void AutoPilot::GrabStep() {
  timer -= Time::deltaTime();
  truck->MoveClaw(Math::Clamp01(timer / (GrabTime * 0.5f)));
  if (stateTimer > GrabTime * 0.75f) SwitchState(TruckStates::Collect);
}

void AutoPilot::CollectStep() {
  const float dt = Time::deltaTime();
  const float top = CollectTime * 0.5f;
  // The three sub-phases run in order, so a change of phase takes effect in the same frame.
  if (up) {
    timer += dt;
    if (timer >= top) {
      up = false;
      back = true;
      timerStart = timer;
    }
  }
  if (back) {
    timer -= dt / backtime;
    if (timer < timerStart - kDipDepth) {
      timerStart = timer;
      back = false;
      again = true;
    }
  }
  if (again) {
    timer += dt / againtime;
    if (timer >= top) {
      // Back at the top the re-rise ends, so the next dip can follow: a re-rise left running
      // would outpace every later dip and hold the bin still after the first.
      again = false;
      up = false;
      back = true;
      timerStart = timer;
    }
  }
  truck->MoveArm(Math::Clamp01(timer / top));
  if (stateTimer > CollectTime * 0.9f) {
    again = false;
    up = true;
    back = false;
    timerStart = 0;
    SwitchState(TruckStates::Replace);
  }
}

void AutoPilot::ReplaceStep() {
  if (stateTimer > ReplaceTime) SwitchState(TruckStates::Reset);
  timer -= Time::deltaTime() / ReplaceTime;
  truck->MoveArm(timer);
  const BinGrab* bg = binGrab.get();
  if (!bg || bg->pickupPhase == PickupPhase::Dropped) SwitchState(TruckStates::Reset);
}

void AutoPilot::ResetStep() {
  timer += Time::deltaTime() / ResetTime;
  truck->MoveArm(timer);
  truck->MoveClaw(timer * 1.5f);
  if (stateTimer > ResetTime - magnetDropOffset && MagnetOn()) {
    SetMagnet(false, 0);
    LetGo();
  }
  if (stateTimer > ResetTime) SwitchState(TruckStates::Move);
}
