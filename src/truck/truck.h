// Truck: the player's refuse truck, a rigid body on the street. Every physics step it turns the
// three levers into motion: the drive lever into a force along the street, the arm lever into
// the target angle of the arm's sprung hinge, the claw lever into the target opening of the two
// claw fingers. It keeps the rear limit that stops the truck backing up the street, the choice
// between claw and magnet, the body model of the current truck and the frenzy sparkles.
//
// Axes: the street runs along world x and forward is toward smaller x. The truck's world x is
// never above `minimumX` after a control step.
//
// Child objects the truck relies on: "CentreOfMass", "ArmClaw" (with ClawJoints),
// "TrashCollect" (the hopper trigger), "FrenzySparkles" (particle system and audio source),
// "MeshHolder" (the bodies; each has "TruckBack", "TruckCab" and "Stickers").
#pragma once

#include <vector>

#include "core/truck_effects.h"
#include "core/types.h"
#include "engine/audio.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"

class AutoPilot;
class Bird;
class ClawJoints;
class LeverControl;
class MagnetArm;
class StickerManager;
class Sucker;

class Truck : public Component, public TruckEffects {
 public:
  static inline Ref<Truck> instance;  // the first truck created

  // Squared distance within which bins stay switched on (about 17.3 m).
  static constexpr float kBinActiveDistanceSq = 300;

  // Finds the sparkles and music; registers `instance` and M::truck; takes the controller's Truck
  // place.
  void Awake() override;
  void Start() override;
  // The drive rule and the distance culling.
  void Update() override;
  // The control step.
  void FixedUpdate() override;

  void Setup();
  void RestoreBodyMass() override;
  // `value` is a lever value, -1..1 (clamped); positive drives forward.
  void InputDrive(float value);
  // `value` 0..1 (clamped): 0 lowers the arm to the kerb, 1 raises it over the hopper.
  void MoveArm(float value);
  // `value` 0..1 (clamped): 0 closes the claw, 1 opens it.
  void MoveClaw(float value);
  void MoveTruck();
  void ManualMovement();
  void DriveOn();
  void DriveOff();
  void TurnOnAutoDrive();
  void SetMinimum(float midPointX);
  void ChangeArmType(ArmType newArmType);
  void SetArmType();
  void EnableClawColliders();
  void DisableClawColliders();
  void Frenzy(bool value) override;
  void SetPulse(float value) override;
  void Paint(const std::shared_ptr<Material>& body, const std::shared_ptr<Material>& cab) override;
  void SparklesOn();
  void SparklesOff();
  void TruckSound(float val);
  void TruckNoAction() { TruckSound(0); }
  void CheckBinDistance();
  // Takes the worn hat off, then, unless `hat` is None, places a copy of its model on
  // `hatSpawn`. A hat without a model is logged and leaves the slot empty.
  // The hat's model comes from the cosmetics (CustomisationManager::instance); without them, or
  // for a hat without a model, the truck wears none.
  void EquipHat(TruckHatIDs hat) override;
  void UnequipHat();
  // The culling rule for one bin: switched on within reach, off beyond it once its lid is set up.
  static void CullBin(GameObject& bin, bool lidSetup, const Vector3& truckPosition);

  // The drive force scale: a frenzy speed boost raises a weaker truck to 3200 N and never
  // lowers a stronger one.
  static float BoostedDriveForce(float driveForce, bool boost);
  // The force along world x for a drive value (-100..100) and a force scale.
  static float DriveForceX(float driveValue, float force) { return -force * driveValue * 0.02f; }
  float driveValue() const { return _driveValue; }
  bool driveTruck() const { return _driveTruck; }
  // The auto pilot takes and hands back the drive input.
  void SetDriveTruck(bool value) { _driveTruck = value; }
  const Vector3& clawTarget() const { return _clawTarget; }
  Rigidbody* body() const { return _truckRB.get(); }

  ArmType armType = ArmType::Claw;
  Ref<ClawJoints> arm;
  float DriveForce = 3000;  // newtons; the speed upgrade sets 2000..4000
  Ref<HingeJoint> ArmHinge;
  float ArmMax = 110;  // degrees of travel
  JointSpring _armSpring;
  float ClawMax = 0.5f;  // finger travel, joint target units
  float minimumX = 0;
  bool autoDrive = false;
  Ref<AutoPilot> autoPilot;  // the auto pilot on this object, found on the first frame
  Ref<Sucker> sucker;
  Ref<MagnetArm> magnetArm;
  std::vector<Ref<GameObject>> clawColliders;
  std::vector<Ref<GameObject>> clawMeshes;
  std::vector<Ref<GameObject>> armMeshes;  // shown only in the BasketBall bonus level
  Ref<Transform> birdFlyPoints;
  std::vector<Ref<Bird>> birds;  // shown one per Birds level
  Ref<Transform> engineLocator, vacuumLocator, scukerLocator, clawLocator, boardLoactor;
  Ref<Transform> hatSpawn;
  TruckHatIDs currentHat = TruckHatIDs::None;
  Ref<GameObject> equippedHatGameObject;  // a child of hatSpawn
  std::vector<Ref<MeshRenderer>> truckMats;
  Ref<ParticleSystem> frenzySparkles;
  Ref<AudioSource> frenzyMusic;
  Ref<MeshRenderer> cabRenderer, backRenderer;
  Ref<StickerManager> stickerManager;  // the chosen body's; shows the claw's upgrade level
  Ref<GameObject> currentTruckMesh;
  float bodyMass = 0;  // the body's authored mass, taken at setup

 private:
  void SetTruckTypeAndStickers();
  void SetupMats();
  // The auto pilot drives, so the drive lever is ignored.
  bool PilotDrives() const;
  // The lever input, or null (logged once per truck).
  LeverControl* RequireLevers();

  Ref<Rigidbody> _truckRB;
  float _driveValue = 0;  // -100..100
  bool _driveTruck = false;
  Vector3 _clawTarget{0.5f, 0, 0};
  Ref<Transform> _transform;
  bool leversMissingLogged_ = false;
};
