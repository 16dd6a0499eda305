/*
 * Drives the truck body, its arm and its claw from lever values, and sets up its model, paint, hat
 * and attachments. Update turns the drive lever's pressed state into _driveTruck and switches
 * distant bins off; FixedUpdate turns lever values into _driveValue, a hinge spring target and
 * claw joint targets, then MoveTruck applies the force. An active AutoPilot takes the place of the
 * manual drive, the arm and claw, or both. armType is shared with LeverControl, which reads it
 * through Truck::instance.
 */
#include "truck/truck.h"

#include <cmath>

#include "core/level_manager.h"
#include "core/manager_hooks.h"
#include "core/registry.h"
#include "core/tutorial_reports.h"
#include "device/sfx_manager.h"
#include "economy/customisation_manager.h"
#include "engine/log.h"
#include "street/bin.h"
#include "street/sticker_manager.h"
#include "street/trash_collect.h"
#include "truck/auto_pilot.h"
#include "truck/claw_joints.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/magnet_arm.h"
#include "truck/truck_run.h"

namespace {
// A lever pushed near either end of its travel: what the tutorial's lever sections ask for.
bool AtLeverEnd(float value) {
  return value > 0.75f || value < 0.25f;
}

constexpr float kBoostForce = 3200;
constexpr float kFullSoundSpeed = 5;  // m/s along x at which the engine sound is full
constexpr float kBasketBallMass = 1000;

// Lever value -1..1 to the 0..1 of MoveArm and MoveClaw.
float LeverToUnit(const Ref<Lever>& lever) {
  // Maps -1 to 0, 0 to 0.5 and 1 to 1. A missing lever counts as one at rest in the middle.
  return lever ? (lever->value + 1) * 0.5f : 0.5f;
}

// The 0..100 of a value in 0..1, clamped; a value that is not a number counts as 0.
float Percent(float value) {
  // Infinite values count as 0 too, so a broken lever value cannot reach the joints or the drive
  // force.
  return std::isfinite(value) ? Math::Lerp(0, 100, value) : 0.0f;
}
}  // namespace

void Truck::Awake() {
  if (Transform* sparkles = transform().Find("FrenzySparkles")) {
    frenzySparkles = sparkles->gameObject().GetComponent<ParticleSystem>();
    frenzyMusic = sparkles->gameObject().GetComponent<AudioSource>();
  } else {
    LogError(Str("Truck '", gameObject().name(), "' has no child \"FrenzySparkles\""));
  }
  // The first truck to wake keeps both places; a later one does not replace it.
  if (!instance) instance = this;
  if (!M::truck) M::truck = this;
  ManagerHooks::Register(ManagerHook::Truck, *this, [this] { Setup(); });
}

void Truck::Start() {
  // Until Start has run, autoPilot is empty and the truck counts as driven by hand.
  autoPilot = GetComponent<AutoPilot>();
  _transform = &transform();
}

void Truck::Update() {
  // The street controller's drive rule: the drive lever held switches drive input on. It runs
  // here, every frame, until the controller reads the levers itself.
  if (LeverControl* levers = truck_run::Levers())
    if (Lever* drive = levers->levers[LeverControl::kDrive].get()) {
      if (drive->pressed)
        DriveOn();
      else
        DriveOff();
    }
  CheckBinDistance();
}

void Truck::FixedUpdate() {
  if (M::canInteract) {
    if (LeverControl* levers = RequireLevers()) {
      const AutoPilot* pilot = autoPilot.get();
      // The two pilot flags are independent: the pilot can drive while the player works the arm
      // and claw, or the other way round. MoveTruck below runs in either case.
      if (!pilot || !pilot->DriveActive) ManualMovement();
      if (!pilot || !pilot->CollectActive) {
        MoveArm(LeverToUnit(levers->levers[LeverControl::kArm]));
        MoveClaw(LeverToUnit(levers->levers[LeverControl::kClaw]));
      }
    }
    MoveTruck();
  } else if (autoDrive) {
    MoveTruck();
  } else {
    TruckSound(0);
  }
}

void Truck::Setup() {
  _truckRB = GetComponent<Rigidbody>();
  if (!_truckRB) LogError(Str("Truck.Setup: '", gameObject().name(), "' has no Rigidbody"));
  if (Transform* com = transform().Find("CentreOfMass")) {
    if (_truckRB) _truckRB->set_centerOfMass(com->localPosition());
  } else {
    LogError("Truck.Setup: no child \"CentreOfMass\"; the body keeps its own centre of mass");
  }
  _driveValue = 50;

  Transform* armClaw = transform().Find("ArmClaw");
  arm = armClaw ? armClaw->gameObject().GetComponent<ClawJoints>() : nullptr;
  if (!arm)
    LogError("Truck.Setup: no ClawJoints on a child \"ArmClaw\"; the claw lever does nothing");
  if (!ArmHinge) LogError("Truck.Setup: ArmHinge is not set; the arm lever does nothing");

  Transform* hopper = transform().Find("TrashCollect");
  if (TrashCollect* collect = hopper ? hopper->gameObject().GetComponent<TrashCollect>() : nullptr)
    collect->Setup();
  else
    LogError(
        "Truck.Setup: no TrashCollect on a child \"TrashCollect\"; the hopper collects nothing");

  // Must come before SetupMats, which collects the renderers of the body model chosen here.
  SetTruckTypeAndStickers();
  SetupMats();
  SparklesOff();
  // Read before the bonus level overwrites the mass, so that RestoreBodyMass can put the original
  // value back.
  if (_truckRB) bodyMass = _truckRB->mass();
  if (truck_run::IsBonusLevel(BonusLevel::BasketBall) && _truckRB)
    _truckRB->set_mass(kBasketBallMass);
  if (truck_run::IsBonusLevel(BonusLevel::Balls) && frenzyMusic)
    if (SFXManager* sfx = SFXManager::instance.get()) frenzyMusic->clip = sfx->frenzyAltMusic;
}

void Truck::RestoreBodyMass() {
  if (_truckRB) _truckRB->set_mass(bodyMass);
}

// Keeps the body model whose position among the "Truck" children equals the current stage's index
// and destroys the others. Without a LevelManager the index is 0.
void Truck::SetTruckTypeAndStickers() {
  Transform* holder = transform().Find("MeshHolder");
  if (!holder) {
    LogError("Truck.Setup: no child \"MeshHolder\"; the truck has no body model");
    return;
  }
  // Collected first, so the indices stay fixed while bodies are destroyed below. Children without
  // "Truck" in their name are left alone.
  std::vector<Transform*> bodies;
  for (Transform* child : holder->children())
    if (child->gameObject().name().find("Truck") != std::string::npos) bodies.push_back(child);
  if (bodies.empty()) {
    LogError("Truck.Setup: \"MeshHolder\" holds no body whose name contains \"Truck\"");
    return;
  }
  int n =
      LevelManager::instance ? LevelManager::instance->CurrentGameStage().gameStageData.index : 0;
  // With three bodies, an index of 5 is logged and becomes 2.
  if (n < 0 || n >= static_cast<int>(bodies.size())) {
    LogError(Str("Truck.Setup: no body for truck ", n, " under \"MeshHolder\" (", bodies.size(),
                 " bodies); the last one is used"));
    n = static_cast<int>(bodies.size()) - 1;
  }
  for (int i = 0; i < static_cast<int>(bodies.size()); ++i) {
    GameObject& body = bodies[i]->gameObject();
    if (i != n) {
      Destroy(&body);
      continue;
    }
    currentTruckMesh = &body;
    body.SetActive(true);
    Transform* back = bodies[i]->Find("TruckBack");
    Transform* cab = bodies[i]->Find("TruckCab");
    backRenderer = back ? back->gameObject().GetComponent<MeshRenderer>() : nullptr;
    cabRenderer = cab ? cab->gameObject().GetComponent<MeshRenderer>() : nullptr;
    if (!backRenderer || !cabRenderer)
      LogError(Str("Truck.Setup: body '", body.name(),
                   "' needs mesh renderers on \"TruckBack\" and \"TruckCab\""));
    Transform* stickers = bodies[i]->Find("Stickers");
    stickerManager = stickers ? stickers->gameObject().GetComponent<StickerManager>() : nullptr;
    if (stickerManager) stickerManager->Setup();
  }
}

void Truck::SetupMats() {
  // Cleared before the early return, so no renderers of an earlier body stay listed. Paint and
  // SetPulse walk this list and need it filled first.
  truckMats.clear();
  if (!currentTruckMesh) return;
  for (MeshRenderer* r : currentTruckMesh->GetComponentsInChildren<MeshRenderer>(true))
    truckMats.push_back(r);
  // A truck without cosmetics keeps its authored paint.
  CustomisationManager* cosmetics = CustomisationManager::instance.get();
  if (!cosmetics) return;
  const TruckSkinIDs skin = LevelManager::instance
                                ? LevelManager::instance->CurrentGameStage().currentSkin
                                : TruckSkinIDs::Green;
  cosmetics->EquipSkin(skin);
}

void Truck::Paint(const std::shared_ptr<Material>& body, const std::shared_ptr<Material>& cab) {
  // Parts painted like the body (the hopper walls) take the body's skin with it.
  if (MeshRenderer* back = backRenderer.get()) {
    // The old material is remembered before anything is swapped, because it identifies the parts
    // that match the body. The cab is left out even if it shares that material, since it gets its
    // own below.
    const std::shared_ptr<Material> paint = back->sharedMaterial();
    for (const Ref<MeshRenderer>& ref : truckMats)
      if (MeshRenderer* r = ref.get(); r && r != cabRenderer.get() && r->sharedMaterial() == paint)
        r->SetSharedMaterial(body);
    back->SetSharedMaterial(body);
  }
  if (MeshRenderer* cabMesh = cabRenderer.get()) cabMesh->SetSharedMaterial(cab);
}

void Truck::EquipHat(TruckHatIDs hat) {
  UnequipHat();
  // Set after UnequipHat, which resets it to None. It keeps the requested hat even when a check
  // below fails and no model appears.
  currentHat = hat;
  if (hat == TruckHatIDs::None) return;
  const CustomisationManager* cosmetics = CustomisationManager::instance.get();
  const TruckHat* worn = cosmetics ? cosmetics->GetHat(hat) : nullptr;
  const Prefab model = worn ? worn->hatPrefab : Prefab{};
  if (!model) {
    LogError(Str("Truck.EquipHat: hat ", ToName(hat), " has no model; the truck wears no hat"));
    return;
  }
  if (!hatSpawn) {
    LogError("Truck.EquipHat: the truck has no hat mount \"HatSpawn\"; it wears no hat");
    return;
  }
  equippedHatGameObject = Instantiate(model, hatSpawn.get());
}

void Truck::UnequipHat() {
  if (GameObject* hat = equippedHatGameObject.get()) Destroy(hat);
  equippedHatGameObject = nullptr;
  currentHat = TruckHatIDs::None;
}

// Called in every physics step with the gate open, so the missing-lever error is logged once and
// then suppressed by leversMissingLogged_.
LeverControl* Truck::RequireLevers() {
  LeverControl* levers = truck_run::Levers();
  if (!levers && !leversMissingLogged_) {
    LogError("Truck: no LeverControl on the street controller's object; the levers do nothing");
    leversMissingLogged_ = true;
  }
  return levers;
}

void Truck::ManualMovement() {
  // Once the drive lever is let go the drive value drops to 0 at once, whatever value the lever
  // still shows.
  if (!_driveTruck) {
    _driveValue = 0;
    return;
  }
  LeverControl* levers = truck_run::Levers();
  Lever* drive = levers ? levers->levers[LeverControl::kDrive].get() : nullptr;
  const float value = drive ? drive->value : 0;
  InputDrive(value);
  if (AtLeverEnd(value)) Tutorial::CompleteSection(FTUESections::Drive);
}

// Percent clamps to 0..100 and would lose negative values, so the size is converted alone and the
// sign put back: -0.4 gives -40, and 1.5 gives 100.
void Truck::InputDrive(float value) {
  const float m = Percent(std::abs(value));
  _driveValue = value < 0 ? -m : m;
}

// The boost is a floor, not an addition: 2000 becomes 3200, while 4000 stays 4000.
float Truck::BoostedDriveForce(float driveForce, bool boost) {
  return boost && driveForce < kBoostForce ? kBoostForce : driveForce;
}

// Applies _driveValue, whoever set it: the lever, auto-drive or the pilot. It runs after the lever
// code in FixedUpdate, so a new lever value acts in the same step.
void Truck::MoveTruck() {
  Rigidbody* rb = _truckRB.get();
  if (!rb) return;
  const float force = BoostedDriveForce(DriveForce, truck_run::SpeedBoost());
  rb->AddForce({DriveForceX(_driveValue, force), 0, 0}, ForceMode::Force);
  // The sound follows the speed along x in either direction: 2.5 m/s gives 0.5.
  TruckSound(Math::InverseLerp(0, kFullSoundSpeed, std::abs(rb->velocity().x)));

  Transform& t = transform();
  const Vector3 p = t.position();
  // minimumX is the highest x allowed, because the truck's backward direction is toward larger x.
  if (p.x > minimumX) {
    t.SetPosition({minimumX, p.y, p.z});
    // A teleport keeps the velocity: drop its backward part so the truck stops dead.
    const Vector3 v = rb->velocity();
    if (v.x > 0) rb->set_velocity({0, v.y, v.z});
  }
}

void Truck::MoveArm(float value) {
  HingeJoint* hinge = ArmHinge.get();
  if (!hinge) return;
  const float a = Percent(value);
  // The spring is copied, changed and written back, so its other settings are kept. A value of 0
  // aims at 0, 0.5 at half of -ArmMax and 1 at -ArmMax.
  JointSpring spring = hinge->spring();
  spring.targetPosition = a * -0.01f * ArmMax;
  hinge->set_spring(spring);
  _armSpring = spring;
  // `value` is 0..1 here, with rest at 0.5, so the lever must go more than halfway to either end:
  // a lever at 0.6 gives 0.8 and counts.
  if (AtLeverEnd(value)) Tutorial::CompleteSection(FTUESections::Lower);
}

void Truck::MoveClaw(float value) {
  const float a = Percent(value);
  // Runs from -0.02 at value 0 to ClawMax - 0.02 at value 1. Both claw halves get the same target.
  _clawTarget = {a * 0.01f * ClawMax - 0.02f, 0, 0};
  if (ClawJoints* claw = arm.get()) {
    if (claw->ClawJointLeft) claw->ClawJointLeft->set_targetPosition(_clawTarget);
    if (claw->ClawJointRight) claw->ClawJointRight->set_targetPosition(_clawTarget);
  }
  if (AtLeverEnd(value)) Tutorial::CompleteSection(FTUESections::Claw);
}

bool Truck::PilotDrives() const {
  return autoPilot && autoPilot->DriveActive;
}

// Runs in every frame the lever is held. The 0 is replaced by ManualMovement before MoveTruck uses
// it, so it does not interrupt the drive.
void Truck::DriveOn() {
  if (PilotDrives()) return;
  _driveValue = 0;
  _driveTruck = true;
}

// Leaves _driveValue alone, so the 50 set by TurnOnAutoDrive lasts while the input gate is closed.
void Truck::DriveOff() {
  if (PilotDrives()) return;
  _driveTruck = false;
}

// Takes effect while the input gate is closed: FixedUpdate then skips the levers and moves the
// truck with this fixed value.
void Truck::TurnOnAutoDrive() {
  autoDrive = true;
  _driveValue = 50;
}

// Leaves 20 units of room behind the given point: 100 puts the limit at 120.
void Truck::SetMinimum(float midPointX) {
  minimumX = midPointX + 20;
}

void Truck::ChangeArmType(ArmType newArmType) {
  LeverControl* levers = truck_run::Levers();
  // The bonus level shows its own arm meshes in place of both claw and magnet. It returns before
  // armType is assigned, so the chosen arm type is kept.
  if (truck_run::IsBonusLevel(BonusLevel::BasketBall)) {
    DisableClawColliders();
    for (const Ref<GameObject>& g : armMeshes)
      if (g) g->SetActive(true);
    if (levers) levers->ChangeLever();
    if (magnetArm) magnetArm->gameObject().SetActive(false);
    return;
  }
  for (const Ref<GameObject>& g : armMeshes)
    if (g) g->SetActive(false);
  // Must be stored before ChangeLever, which reads it from the truck to pick the lever set.
  armType = newArmType;
  if (levers) levers->ChangeLever();
  SetArmType();
}

void Truck::SetArmType() {
  const bool magnet = armType == ArmType::Magnet;
  if (magnet)
    DisableClawColliders();
  else
    EnableClawColliders();
  // Switching the magnet's object off runs MagnetArm::OnDisable, which gives held bins their
  // gravity back.
  if (magnetArm) magnetArm->gameObject().SetActive(magnet);
}

void Truck::EnableClawColliders() {
  for (const auto* list : {&clawColliders, &clawMeshes})
    for (const Ref<GameObject>& g : *list)
      if (g) g->SetActive(true);
}

void Truck::DisableClawColliders() {
  for (const auto* list : {&clawColliders, &clawMeshes})
    for (const Ref<GameObject>& g : *list)
      if (g) g->SetActive(false);
}

void Truck::SetPulse(float value) {
  for (const Ref<MeshRenderer>& r : truckMats)
    if (r) r->material().SetFloat("_Pulse", value);
}

void Truck::Frenzy(bool value) {
  if (value)
    SparklesOn();
  else
    SparklesOff();
}

void Truck::SparklesOn() {
  if (frenzySparkles) frenzySparkles->Play();
  // Tested so that a second Frenzy(true) does not restart music that is already playing.
  if (frenzyMusic && !frenzyMusic->isPlaying()) frenzyMusic->Play();
}

void Truck::SparklesOff() {
  if (frenzySparkles) frenzySparkles->Stop();
  if (frenzyMusic) frenzyMusic->Stop();
}

void Truck::TruckSound(float val) {
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->CrossFade(val);
}

void Truck::CheckBinDistance() {
  if (truck_run::CurrentBonusLevel() != BonusLevel::None) return;
  const StreetController* controller = M::street();
  if (!controller) return;
  // A bin switched back on sets its lid up again (BinLid::OnEnable) before it can be culled.
  const Vector3 at = transform().position();
  for (const Ref<Bin>& ref : controller->Bins())
    if (Bin* bin = ref.get()) CullBin(bin->gameObject(), bin->IsLidSetup, at);
}

// Compares squared distances, which needs no square root; a bin exactly at the limit counts as
// far. A distant bin stays on until its lid is set up, and SetActive is called only when the state
// changes.
void Truck::CullBin(GameObject& bin, bool lidSetup, const Vector3& truckPosition) {
  const Vector3 d = bin.transform().position() - truckPosition;
  const float distanceSq = glm::dot(d, d);
  if (distanceSq < kBinActiveDistanceSq) {
    if (!bin.activeSelf()) bin.SetActive(true);
  } else if (bin.activeSelf() && lidSetup) {
    bin.SetActive(false);
  }
}
