// The player's refuse truck and its lever panel.
//
// The truck faces -x (forward along the street) with its kerb side toward +z: the arm is hinged
// on that side and, lowered (hinge angle 0), holds its claw kTruckClawReach metres kerb-side of
// the truck's centre line, the fingers closing along x around a bin's middle. Raised to -110
// degrees it holds the bin upside down over the hopper.
#pragma once

#include "engine/math.h"

class GameObject;
class Scene;
class Transform;

// Where the lowered claw grips, relative to the truck's root: kerb-side distance from the centre
// line and height of the fingers' middle. A bin 0.6 to 0.9 m wide along x fits between them.
inline constexpr float kTruckClawReach = 4.45f;
inline constexpr float kTruckArmX = -0.65f;  // along the street, over the hopper
inline constexpr float kTruckClawGripHeight = 0.8f;

struct TruckDef {
  Vector3 position{0, 0, 0};  // the root, at road level
  float mass = 1200;          // kg; with the drag below, full drive reaches about 4 m/s
  float drag = 1.25f;
  int bodies = 3;  // bodies under "MeshHolder", one per truck (stage)
};

// The truck: body, cab, hopper with its "TrashCollect" trigger, the hinged arm "ArmClaw" with
// two fingers, the hidden magnet, sucker and vacuum, the frenzy sparkles and the Truck.
GameObject* SpawnTruck(Scene& scene, const TruckDef& def = {});

// The three lever handles (drive, arm, claw from left to right) under `parent`, the main camera,
// about two metres in front of it at the bottom of the view, with a LeverControl on
// `controller`. Every handle has a collider on the layer "Lever".
GameObject* SpawnLeverPanel(Scene& scene, Transform& parent, GameObject& controller);

// The orthographic input camera scale that makes a handle follow the finger one to one on screen
// for a main camera of that vertical field of view.
float LeverInputCameraSize(float mainFieldOfView);
