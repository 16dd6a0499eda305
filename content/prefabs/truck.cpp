#include "content/prefabs/truck.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/prefabs/birds.h"
#include "content/prefabs/obstacles.h"
#include "content/prefabs/sounds.h"
#include "content/prefabs/upgrade_menu.h"
#include "engine/audio.h"
#include "engine/mesh.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "presentation/blob_shadow.h"
#include "street/bird.h"
#include "street/trash_collect.h"
#include "truck/arm_spring_override.h"
#include "truck/auto_pilot.h"
#include "truck/bin_grab.h"
#include "truck/claw_joints.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/magnet_arm.h"
#include "truck/sucker.h"
#include "truck/truck.h"
#include "truck/vacuum.h"

// [SECTION] Dimensions (truck-local metres; forward is -x, the kerb side +z)
namespace {
constexpr float kBodyWidth = 2.3f;
constexpr float kHalfWidth = kBodyWidth / 2;
constexpr float kChassisTop = 0.7f;
constexpr float kWheelRadius = 0.45f;
constexpr float kCabFront = -3.0f, kCabBack = -1.6f, kCabTop = 2.6f;
constexpr float kHopperFront = -1.5f, kHopperBack = 0.2f, kHopperTop = 2.0f;
constexpr float kBackTop = 3.0f, kBackEnd = 3.0f;
constexpr float kHopperX = kTruckArmX;
static_assert(kHopperX == (kHopperFront + kHopperBack) / 2, "the arm stands over the hopper");
// The arm's hinge, low and just outside the hopper's kerb-side wall. Hinged there, a bin gripped
// at the kerb ends the arm's travel with its mouth far enough over the hopper that the rubbish
// pours in instead of sliding down the outside of the kerb-side wall.
constexpr float kPivotHeight = 1.45f, kPivotOut = 1.55f;
const Vector3 kArmPivot{kHopperX, kPivotHeight, kPivotOut};
// The boom rises from the hinge, reaches straight out high above a bin's lid and cranks down to
// the claw's root. The crank, not longer fingers, carries the height: fingers hanging further
// below their sliding joints close short of a bin's walls and let it shift in the grip.
constexpr float kBoomHeight = 2.2f;
constexpr float kFingerDrop = 0.9f;  // claw root to the grip's middle
constexpr float kClawRootHeight = kTruckClawGripHeight + kFingerDrop;
static_assert(kClawRootHeight < kBoomHeight, "the crank reaches down from the boom to the claw");
// In the arm's frame: the boom's elbow over the hinge, the crank's top and the claw's root.
const Vector3 kBoomElbow{0, kBoomHeight - kPivotHeight, 0};
const Vector3 kCrankTop{0, kBoomHeight - kPivotHeight, kTruckClawReach - kPivotOut};
const Vector3 kClawRoot{0, kClawRootHeight - kPivotHeight, kTruckClawReach - kPivotOut};
constexpr float kBoomLength = kTruckClawReach - kPivotOut;
constexpr float kCrankLength = kBoomHeight - kClawRootHeight;
// The hinge spring: stiff enough to hold a full bin at the boom's end within a few degrees. The
// damper makes the arm overdamped, like a hydraulic ram: it starts at once and closes on its
// target at k e / d, so however fast the lever is pushed the bin passes level at about 60 degrees
// a second and the rubbish pours into the hopper instead of flying across the road. At 20000 a
// flick swung it past level at 95 degrees a second and most of a large bin's rubbish flew over
// the truck; from 40000 the slow last degrees left a small bin's rubbish resting inside.
constexpr float kArmSpring = 60000, kArmDamper = 30000;
constexpr float kScoopArmDamper = 5000;
constexpr int kArmSolverPasses = 40;
constexpr float kArmMass = 40, kFingerMass = 3;
// Only angular drag on the arm, and none on the fingers: drag acts against motion through the
// world, and the arm and claw travel with the truck. Linear drag on them pulled the boom's end
// back as the truck drove, which twisted the arm out of its hinge's plane by degrees at full speed.
constexpr float kArmAngularDrag = 6;
// A finger's inner face stands kFingerGap outside its joint position, so the fully closed
// target (-0.02) squeezes a 0.7 m bin with an error of a few centimetres: firm, not crushing.
// A finger is short enough that a kerbside bin's lid, a little wider than its walls, stays above
// it: fingers closing on the lid would stop short of the walls and clamp the lid shut.
constexpr float kFingerGap = 0.2f, kFingerThickness = 0.12f, kFingerHeight = 0.5f,
                kFingerDepth = 0.7f;
constexpr float kOpenFinger = 0.48f;  // joint position with the claw open

// [SECTION] Helpers
std::shared_ptr<Material> Paint(const char* name, Color c, float gloss = 0.3f) {
  auto m = std::make_shared<Material>(name, c);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

Matrix4x4 At(const Vector3& p) {
  return glm::translate(Matrix4x4(1.0f), p);
}
Matrix4x4 At(const Vector3& p, const Quaternion& q) {
  return glm::translate(Matrix4x4(1.0f), p) * glm::mat4_cast(q);
}

GameObject* Child(Scene& scene, const char* name, Transform& parent, const Vector3& local = {}) {
  GameObject* g = scene.CreateObject(name, &parent);
  g->transform().SetLocalPosition(local);
  return g;
}

MeshRenderer* Draw(GameObject& g, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m) {
  auto* r = g.AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->SetSharedMaterial(std::move(m));
  return r;
}

BoxCollider* Box(GameObject& g, const Vector3& centre, const Vector3& size) {
  auto* c = g.AddComponent<BoxCollider>();
  c->set_center(centre);
  c->set_size(size);
  return c;
}

// The basketball level's scoop at the arm's end, in place of the claw: a shallow open box that
// faces straight up with the arm raised over the hopper, so a ball dropped on it rests there
// until a flick of the arm throws it toward the kerb.
void AddBallScoop(Scene& scene, GameObject& arm, Truck& truck) {
  constexpr float kInner = 0.84f, kWall = 0.06f, kDepth = 0.3f;
  // The arm raised to its travel of 110 degrees turns this direction straight up.
  GameObject* scoop = Child(scene, "BallScoop", arm.transform(), kClawRoot);
  scoop->transform().SetLocalRotation(Math::Euler(110, 0, 0));
  const float half = (kInner + kWall) / 2;
  struct Wall {
    Vector3 centre, size;
  };
  const Wall walls[] = {{{0, 0, 0}, {kInner + 2 * kWall, kWall, kInner + 2 * kWall}},
                        {{half, kDepth / 2, 0}, {kWall, kDepth, kInner}},
                        {{-half, kDepth / 2, 0}, {kWall, kDepth, kInner}},
                        {{0, kDepth / 2, half}, {kInner + 2 * kWall, kDepth, kWall}},
                        {{0, kDepth / 2, -half}, {kInner + 2 * kWall, kDepth, kWall}}};
  std::vector<MeshPart> parts;
  for (const Wall& w : walls) {
    Box(*Child(scene, "ScoopWall", scoop->transform(), w.centre), {0, 0, 0}, w.size);
    parts.push_back({Meshes::RoundedBox(w.size, 0.02f, 2), At(w.centre)});
  }
  Draw(*scoop, Meshes::Compose(parts), Paint("BallScoop", {0.95f, 0.45f, 0.10f, 1}, 0.4f));
  // A throw needs the arm quick: lightly damped while the scoop is on it.
  auto* quick = scoop->AddComponent<ArmSpringOverride>();
  quick->hinge = truck.ArmHinge;
  quick->spring = kArmSpring;
  quick->damper = kScoopArmDamper;
  scoop->SetActive(false);
  truck.armMeshes.push_back(scoop);
}

// [SECTION] Body models

struct BodyLook {
  Color paint;
  Color trim;
};
constexpr BodyLook kLooks[] = {
    {{0.22f, 0.62f, 0.30f, 1}, {0.95f, 0.95f, 0.92f, 1}},  // the green council truck
    {{0.18f, 0.42f, 0.78f, 1}, {0.98f, 0.80f, 0.20f, 1}},
    {{0.80f, 0.22f, 0.18f, 1}, {0.95f, 0.95f, 0.92f, 1}},
};

std::shared_ptr<Mesh> CabMesh() {
  const float len = kCabBack - kCabFront, h = kCabTop - kChassisTop;
  const float cx = (kCabFront + kCabBack) / 2, cy = (kCabTop + kChassisTop) / 2;
  return Meshes::Compose({{Meshes::RoundedBox({len, h, kBodyWidth}, 0.18f, 3), At({cx, cy, 0})}});
}

// Glass, grille and beacons: unpainted, so skins never tint them.
std::shared_ptr<Mesh> CabDetailMesh() {
  const Color glass{0.55f, 0.75f, 0.88f, 1}, dark{0.15f, 0.15f, 0.17f, 1};
  const float len = kCabBack - kCabFront;
  const float cx = (kCabFront + kCabBack) / 2, cy = (kCabTop + kChassisTop) / 2;
  return Meshes::Compose({
      // Windscreen and side windows, a touch proud of the cab.
      {Meshes::Box({0.04f, 0.75f, kBodyWidth - 0.3f}), At({kCabFront - 0.01f, cy + 0.4f, 0}),
       glass},
      {Meshes::Box({len - 0.5f, 0.6f, kBodyWidth + 0.04f}), At({cx - 0.1f, cy + 0.4f, 0}), glass},
      {Meshes::Box({0.06f, 0.35f, kBodyWidth - 0.5f}),
       At({kCabFront - 0.02f, kChassisTop + 0.35f, 0}), dark},  // grille
      {Meshes::Box({0.2f, 0.12f, 0.25f}),
       At({kCabFront - 0.02f, cy + 0.85f, 0.7f}),
       {1, 0.7f, 0.1f, 1}},  // roof beacons
      {Meshes::Box({0.2f, 0.12f, 0.25f}),
       At({kCabFront - 0.02f, cy + 0.85f, -0.7f}),
       {1, 0.7f, 0.1f, 1}},
  });
}

std::shared_ptr<Mesh> BackMesh(const Color& trim) {
  const float len = kBackEnd - kHopperBack, h = kBackTop - kChassisTop;
  const float cx = (kHopperBack + kBackEnd) / 2, cy = (kBackTop + kChassisTop) / 2;
  std::vector<MeshPart> parts{
      {Meshes::RoundedBox({len, h, kBodyWidth}, 0.12f, 3), At({cx, cy, 0})},
      {Meshes::Box({0.08f, h - 0.3f, kBodyWidth - 0.3f}),
       At({kBackEnd + 0.02f, cy, 0}),
       {0.30f, 0.30f, 0.32f, 1}},  // tailgate
  };
  // Ribs and a trim stripe along both sides, each standing well proud of the face beneath: a
  // face a centimetre or two off another flickers against it at a distance, and a rib ending
  // inside the trim would share the trim's faces.
  for (float x = kHopperBack + 0.5f; x < kBackEnd - 0.2f; x += 0.7f)
    parts.push_back({Meshes::Box({0.1f, h - 0.16f, kBodyWidth + 0.1f}), At({x, cy, 0})});
  parts.push_back(
      {Meshes::Box({len - 0.1f, 0.24f, kBodyWidth + 0.2f}), At({cx, cy - 0.3f, 0}), trim});
  return Meshes::Compose(parts);
}

std::shared_ptr<Mesh> HopperMesh() {
  const float len = kHopperBack - kHopperFront, h = kHopperTop - kChassisTop;
  const float cy = (kHopperTop + kChassisTop) / 2;
  const Color inside{0.25f, 0.25f, 0.27f, 1};
  // The floor lies between the side walls: spanning the full width, its edges shared the walls'
  // outer faces and striped the hopper's base.
  return Meshes::Compose({
      {Meshes::Box({len, 0.1f, kBodyWidth - 0.2f}), At({kHopperX, kChassisTop + 0.05f, 0}), inside},
      {Meshes::Box({len, h, 0.1f}), At({kHopperX, cy, kHalfWidth - 0.05f})},
      {Meshes::Box({len, h, 0.1f}), At({kHopperX, cy, -kHalfWidth + 0.05f})},
      {Meshes::Box({len + 0.1f, 0.12f, 0.16f}), At({kHopperX, kHopperTop, kHalfWidth - 0.05f}),
       inside},
      {Meshes::Box({len + 0.1f, 0.12f, 0.16f}), At({kHopperX, kHopperTop, -kHalfWidth + 0.05f}),
       inside},
  });
}

// [SECTION] The three models
//
// The council truck (a ribbed box behind the hopper), the big hauler (a round-topped body with
// yellow bands, a light bar, a visor and an exhaust stack) and the drum compactor (a barrel
// drum with chrome bands on a cradle under roof rails, a roof spoiler and twin stacks). All
// share the chassis, hopper and colliders, so they drive and grab alike, and every back reaches
// up to kBackTop, where the stickers and the birds' perches are. The extras have materials of
// their own, so a skin paints only the body and the cab.

Matrix4x4 At(const Vector3& p, const Quaternion& q, const Vector3& scale) {
  return At(p, q) * glm::scale(Matrix4x4(1.0f), scale);
}

std::shared_ptr<Mesh> HaulerBackMesh() {
  const float len = kBackEnd - kHopperBack, h = kBackTop - kChassisTop;
  const float cx = (kHopperBack + kBackEnd) / 2, cy = (kBackTop + kChassisTop) / 2;
  return Meshes::Compose({
      {Meshes::RoundedBox({len, h, kBodyWidth}, 0.55f, 4), At({cx, cy, 0})},
      {Meshes::RoundedBox({0.1f, h - 0.7f, kBodyWidth - 0.7f}, 0.05f, 2),
       At({kBackEnd + 0.01f, cy - 0.1f, 0}),
       {0.30f, 0.30f, 0.32f, 1}},  // tailgate
  });
}

void AddHaulerExtras(Scene& scene, Transform& body) {
  const float len = kBackEnd - kHopperBack, cx = (kHopperBack + kBackEnd) / 2;
  const Color yellow{0.98f, 0.80f, 0.20f, 1};
  std::vector<MeshPart> bands;
  for (float y : {1.45f, 1.8f})
    bands.push_back({Meshes::Box({len - 0.4f, 0.14f, kBodyWidth + 0.08f}), At({cx, y, 0})});
  Draw(*Child(scene, "Bands", body), Meshes::Compose(bands), Paint("HaulerBands", yellow, 0.5f));
  Draw(*Child(scene, "LightBar", body),
       Meshes::Compose({{Meshes::RoundedBox({0.3f, 0.14f, 1.7f}, 0.05f, 2),
                         At({kCabFront + 0.45f, kCabTop + 0.09f, 0})}}),
       Paint("LightBar", {1, 0.62f, 0.1f, 1}, 0.9f));
  const Color dark{0.14f, 0.14f, 0.16f, 1}, chrome{0.85f, 0.86f, 0.9f, 1};
  Draw(*Child(scene, "VisorAndStack", body),
       Meshes::Compose({
           {Meshes::Box({0.35f, 0.08f, kBodyWidth - 0.1f}),
            At({kCabFront - 0.1f, kCabTop - 0.12f, 0}), dark},
           {Meshes::Cylinder(0.1f, 1.8f, 14),
            At({kCabBack + 0.04f, kCabTop - 0.2f, -kHalfWidth + 0.2f}), chrome},
           {Meshes::Box({0.3f, 0.45f, kBodyWidth + 0.15f}), At({kCabFront - 0.12f, 0.62f, 0}),
            chrome},
       }),
       Paint("HaulerChrome", {1, 1, 1, 1}, 0.9f));
}

constexpr float kDrumRadius = 1.0f, kDrumWidth = 1.15f;  // its half height and half width
constexpr float kDrumY = kChassisTop + 0.28f + kDrumRadius;

std::shared_ptr<Mesh> DrumBackMesh() {
  const float len = kBackEnd - kHopperBack - 0.1f, cx = (kHopperBack + kBackEnd) / 2;
  const Quaternion alongX = Math::Euler(0, 0, 90);
  return Meshes::Compose({
      {Meshes::Cylinder(kDrumRadius, len, 28),
       At({cx, kDrumY, 0}, alongX, {1, 1, kDrumWidth / kDrumRadius})},
      {Meshes::Cylinder(kDrumRadius * 0.7f, 0.08f, 24),
       At({kBackEnd - 0.06f, kDrumY, 0}, alongX, {1, 1, kDrumWidth / kDrumRadius}),
       {0.30f, 0.30f, 0.32f, 1}},  // the loading end
  });
}

void AddDrumExtras(Scene& scene, Transform& body) {
  const float len = kBackEnd - kHopperBack, cx = (kHopperBack + kBackEnd) / 2;
  const Color dark{0.16f, 0.16f, 0.18f, 1};
  const Quaternion alongX = Math::Euler(0, 0, 90);
  // Chrome bands round the drum.
  std::vector<MeshPart> chrome;
  for (float x = kHopperBack + 0.5f; x < kBackEnd - 0.3f; x += 0.6f)
    chrome.push_back(
        {Meshes::Cylinder(kDrumRadius + 0.05f, 0.14f, 28),
         At({x, kDrumY, 0}, alongX, {1, 1, (kDrumWidth + 0.05f) / (kDrumRadius + 0.05f)})});
  // The roof rails the birds perch on, on their posts.
  for (float z : {-0.8f, 0.8f}) {
    chrome.push_back({Meshes::Box({len - 0.2f, 0.06f, 0.06f}), At({cx, kBackTop - 0.03f, z})});
    for (float x : {kHopperBack + 0.3f, kBackEnd - 0.3f})
      chrome.push_back({Meshes::Box({0.06f, 0.35f, 0.06f}), At({x, kBackTop - 0.2f, z})});
  }
  // Twin stacks behind the cab and a chrome grille bar.
  for (float z : {-0.85f, 0.85f})
    chrome.push_back(
        {Meshes::Cylinder(0.09f, 1.7f, 14), At({kCabBack + 0.05f, kCabTop - 0.15f, z})});
  chrome.push_back(
      {Meshes::Box({0.08f, 0.14f, kBodyWidth - 0.5f}), At({kCabFront - 0.05f, 1.15f, 0})});
  Draw(*Child(scene, "Chrome", body), Meshes::Compose(chrome),
       Paint("DrumChrome", {0.86f, 0.88f, 0.92f, 1}, 0.95f));
  Draw(*Child(scene, "CradleAndDeck", body),
       Meshes::Compose({
           {Meshes::Box({len - 0.1f, 0.3f, 1.7f}), At({cx, kChassisTop + 0.15f, 0})},
           {Meshes::Box({0.35f, 0.08f, kBodyWidth - 0.1f}),
            At({kCabFront - 0.1f, kCabTop - 0.12f, 0})},
       }),
       Paint("DrumCradle", dark, 0.3f));
}

// The cab, with the compactor's roof spoiler in the same paint.
std::shared_ptr<Mesh> ModelCabMesh(int model) {
  if (model != 2) return CabMesh();
  const float len = kCabBack - kCabFront, h = kCabTop - kChassisTop;
  const float cx = (kCabFront + kCabBack) / 2, cy = (kCabTop + kChassisTop) / 2;
  return Meshes::Compose({
      {Meshes::RoundedBox({len, h, kBodyWidth}, 0.18f, 3), At({cx, cy, 0})},
      {Meshes::RoundedBox({0.9f, 0.1f, kBodyWidth - 0.2f}, 0.04f, 2),
       At({kCabBack - 0.5f, kCabTop + 0.22f, 0}, Math::Euler(0, 0, -14))},
      {Meshes::Box({0.1f, 0.3f, kBodyWidth - 0.4f}), At({kCabBack - 0.15f, kCabTop + 0.1f, 0})},
  });
}

// One body under "MeshHolder": cab, back and hopper walls in its paint, with its stickers.
void AddBody(Scene& scene, Transform& holder, int index) {
  const int model = index % 3;
  const BodyLook& look = kLooks[model];
  const std::string name = "Truck" + std::to_string(index);
  GameObject* body = Child(scene, name.c_str(), holder);
  const auto paint = Paint("TruckPaint", look.paint, 0.45f);
  Draw(*Child(scene, "TruckCab", body->transform()), ModelCabMesh(model), paint);
  Draw(*Child(scene, "CabDetails", body->transform()), CabDetailMesh(),
       Paint("CabDetails", {1, 1, 1, 1}, 0.8f));
  const std::shared_ptr<Mesh> back = model == 1   ? HaulerBackMesh()
                                     : model == 2 ? DrumBackMesh()
                                                  : BackMesh(look.trim);
  Draw(*Child(scene, "TruckBack", body->transform()), back, paint);
  Draw(*Child(scene, "TruckHopper", body->transform()), HopperMesh(), paint);
  if (model == 1) AddHaulerExtras(scene, body->transform());
  if (model == 2) AddDrumExtras(scene, body->transform());
  // The stickers on the back's roof, the truck's largest face in the play camera's view, in a
  // row along it toward the road side; their pictures face up and read upright from the road.
  const float stickersLength = kStickerSpacing * kStickerBinKinds;
  Transform& stickers = BuildStickers(scene, &body->transform())->transform();
  stickers.SetLocalPosition(
      {(kHopperBack + kBackEnd - stickersLength) / 2, kBackTop + 0.01f, -0.3f});
  stickers.SetLocalRotation(Math::Euler(90, 0, 0));
  AddUpgradeTabs(scene, body->transform(), index);
  // Only the current truck's body stays; the others are removed at setup.
  body->SetActive(index == 0);
}

// [SECTION] Chassis, wheels and colliders

void AddChassis(Scene& scene, GameObject& root) {
  Transform& t = root.transform();
  const auto dark = Paint("Chassis", {1, 1, 1, 1}, 0.2f);
  const Color black{0.12f, 0.12f, 0.13f, 1};
  GameObject* chassis = Child(scene, "Chassis", t);
  const Quaternion alongZ = Math::Euler(90, 0, 0);
  std::vector<MeshPart> parts{
      {Meshes::Box({kBackEnd - kCabFront, 0.3f, kBodyWidth - 0.2f}),
       At({(kCabFront + kBackEnd) / 2, kChassisTop - 0.15f, 0}), black},
      {Meshes::Box({0.25f, 0.3f, kBodyWidth + 0.1f}),
       At({kCabFront - 0.1f, 0.5f, 0}),
       {0.7f, 0.7f, 0.72f, 1}},  // bumper
  };
  for (float x : {-2.1f, 1.4f, 2.4f})
    for (float z : {-1.0f, 1.0f}) {
      parts.push_back(
          {Meshes::Cylinder(kWheelRadius, 0.38f, 20), At({x, kWheelRadius, z}, alongZ), black});
      parts.push_back({Meshes::Cylinder(0.22f, 0.4f, 12),
                       At({x, kWheelRadius, z}, alongZ),
                       {0.75f, 0.75f, 0.78f, 1}});
    }
  Draw(*chassis, Meshes::Compose(parts), dark);

  // The body's compound: chassis, cab and back boxes, the hopper's side walls (its top stays
  // open), and wheel spheres; frictionless, so the drive force and drag alone set the speed.
  Box(*chassis, {(kCabFront + kBackEnd) / 2, kChassisTop - 0.15f, 0},
      {kBackEnd - kCabFront, 0.3f, kBodyWidth});
  Box(*Child(scene, "CabCollider", t), {(kCabFront + kCabBack) / 2, (kCabTop + kChassisTop) / 2, 0},
      {kCabBack - kCabFront, kCabTop - kChassisTop, kBodyWidth});
  // The hopper's four sides (the back's box is its rear wall) reach a little down into its
  // floor. Standing on the floor, they left a seam at its top: a flat piece landing flush there
  // met a wall's bottom edge, was pushed down under it and slid out of the hopper onto the
  // street, already paid for.
  constexpr float kWallBottom = kChassisTop - 0.1f;
  Box(*Child(scene, "BackCollider", t),
      {(kHopperBack + kBackEnd) / 2, (kBackTop + kWallBottom) / 2, 0},
      {kBackEnd - kHopperBack, kBackTop - kWallBottom, kBodyWidth});
  for (float side : {-1.0f, 1.0f})
    Box(*Child(scene, "HopperWall", t),
        {kHopperX, (kHopperTop + kWallBottom) / 2, side * (kHalfWidth - 0.05f)},
        {kHopperBack - kHopperFront, kHopperTop - kWallBottom, 0.1f});
  // The hopper's front fills the gap to the cab: rubbish sliding along the hopper's floor into
  // that gap slipped out sideways past the side walls' front ends.
  Box(*Child(scene, "HopperFront", t),
      {(kCabBack + kHopperFront) / 2, (kHopperTop + kWallBottom) / 2, 0},
      {kHopperFront - kCabBack, kHopperTop - kWallBottom, kBodyWidth});
  for (float x : {-2.1f, 2.4f})
    for (float z : {-1.0f, 1.0f}) {
      GameObject* wheel = Child(scene, "Wheel", t, {x, kWheelRadius, z});
      wheel->AddComponent<SphereCollider>()->set_radius(kWheelRadius);
    }
  // Friction belongs to the whole compound body, so every part of it is frictionless.
  for (Collider* c : root.GetComponentsInChildren<Collider>(true))
    if (!c->isTrigger()) c->set_friction(0);
}

// [SECTION] Arm, claw and attachments

Rigidbody* AddFinger(Scene& scene, Transform& arm, bool left, const std::shared_ptr<Material>& m,
                     Truck& truck) {
  const float side = left ? 1.0f : -1.0f;
  GameObject* finger = Child(scene, left ? "ClawLeft" : "ClawRight", arm,
                             kClawRoot + Vector3(side * kOpenFinger, 0, 0));
  auto* rb = finger->AddComponent<Rigidbody>();
  rb->set_mass(kFingerMass);
  // The drive closes a finger at metres per second: sweep it so it stops at a bin's side.
  rb->set_collisionDetectionMode(CollisionDetectionMode::Continuous);
  const float faceX = side * (kFingerGap + kFingerThickness / 2);
  GameObject* col = Child(scene, left ? "ClawColLeft" : "ClawColRight", finger->transform());
  BoxCollider* box =
      Box(*col, {faceX, -kFingerDrop, 0}, {kFingerThickness, kFingerHeight, kFingerDepth});
  box->set_friction(2.5f);
  GameObject* mesh = Child(scene, left ? "ClawMeshLeft" : "ClawMeshRight", finger->transform());
  Draw(*mesh,
       Meshes::Compose({
           {Meshes::Box({0.1f, kFingerDrop + 0.35f, 0.14f}),
            At({faceX + side * 0.02f, -kFingerDrop / 2 - 0.1f, 0})},
           {Meshes::RoundedBox({kFingerThickness, kFingerHeight, kFingerDepth}, 0.04f, 2),
            At({faceX, -kFingerDrop, 0})},
           {Meshes::Box({0.2f, 0.08f, kFingerDepth}),
            At({faceX - side * 0.06f, -kFingerDrop - kFingerHeight / 2, 0})},
       }),
       m);
  truck.clawColliders.push_back(col);
  truck.clawMeshes.push_back(mesh);
  return rb;
}

GameObject* AddArm(Scene& scene, GameObject& root, Truck& truck) {
  const auto steel = Paint("ArmSteel", {0.86f, 0.72f, 0.18f, 1}, 0.5f);
  const auto grey = Paint("ClawSteel", {0.55f, 0.56f, 0.60f, 1}, 0.6f);
  GameObject* arm = Child(scene, "ArmClaw", root.transform(), kArmPivot);
  auto* rb = arm->AddComponent<Rigidbody>();
  rb->set_mass(kArmMass);
  // The hinge spring's own damping is weak; drag makes the arm swing like a heavy hydraulic one.
  rb->set_angularDrag(kArmAngularDrag);
  // Set, not derived from the colliders: the grabber and magnet triggers weigh nothing. The
  // middle of the steel, riser, boom and crank weighed by length: with all of it at the boom's
  // middle, high above the line from the hinge to the claw, a fast swing down shook a held bin
  // loose of a finger and out of the grip.
  rb->set_centerOfMass(((kBoomElbow / 2.0f) * kBoomElbow.y +
                        ((kBoomElbow + kCrankTop) / 2.0f) * kBoomLength +
                        ((kCrankTop + kClawRoot) / 2.0f) * kCrankLength) /
                       (kBoomElbow.y + kBoomLength + kCrankLength));
  // The boom stays clear of a bin's top; only the fingers touch bins.
  Box(*arm, (kBoomElbow + kCrankTop) / 2.0f + Vector3(0, 0.05f, 0.2f),
      {0.22f, 0.22f, kBoomLength - 0.4f});
  Draw(*arm,
       Meshes::Compose({
           {Meshes::Cylinder(0.2f, 0.4f, 16),
            At({0, 0, 0}, Math::Euler(0, 0, 90)),
            {0.3f, 0.3f, 0.32f, 1}},
           {Meshes::RoundedBox({0.24f, kBoomElbow.y + 0.26f, 0.26f}, 0.06f, 2),
            At(kBoomElbow / 2.0f)},
           {Meshes::RoundedBox({0.24f, 0.26f, kBoomLength}, 0.06f, 2),
            At((kBoomElbow + kCrankTop) / 2.0f + Vector3(0, 0.05f, 0))},
           {Meshes::RoundedBox({0.24f, kCrankLength + 0.26f, 0.26f}, 0.06f, 2),
            At((kCrankTop + kClawRoot) / 2.0f)},
           // The claw's crossbar the fingers slide along.
           {Meshes::RoundedBox({2 * (kOpenFinger + kFingerGap) + 0.3f, 0.16f, 0.3f}, 0.05f, 2),
            At(kClawRoot - Vector3(0, 0.05f, 0)),
            {0.55f, 0.56f, 0.60f, 1}},
       }),
       steel);

  auto* hinge = arm->AddComponent<HingeJoint>();
  hinge->set_connectedBody(root.GetComponent<Rigidbody>());
  hinge->set_anchor({0, 0, 0});
  hinge->set_axis({1, 0, 0});
  hinge->set_spring({kArmSpring, kArmDamper, 0});
  hinge->set_useSpring(true);
  hinge->set_limits({-118, 8, 0});
  hinge->set_useLimits(true);
  // The world's ten solver passes leave the hinge's locked rows short of holding a bin at the
  // boom's end: it twisted the arm out of its plane by two degrees.
  hinge->set_solverIterations(kArmSolverPasses);
  truck.ArmHinge = hinge;

  GameObject* claw = Child(scene, "Claw", arm->transform(), kClawRoot);
  auto* joints = arm->AddComponent<ClawJoints>();
  joints->ClawTransform = &claw->transform();
  joints->ClawLeft = AddFinger(scene, arm->transform(), true, grey, truck);
  joints->ClawRight = AddFinger(scene, arm->transform(), false, grey, truck);

  // The grabber between the fingers marks the bins the claw takes.
  GameObject* grabber =
      Child(scene, "BinGrabber", arm->transform(), kClawRoot - Vector3(0, kFingerDrop, 0));
  // Deep enough to reach the handle bar on a bin's road side.
  Box(*grabber, {0, 0, -0.1f}, {0.5f, 0.6f, 1.0f})->set_isTrigger(true);
  auto* grabberScript = grabber->AddComponent<BinGrabberScript>();

  // The magnet replaces the claw once bought; hidden until then.
  GameObject* magnet =
      Child(scene, "MagnetArm", arm->transform(), kClawRoot - Vector3(0, 0.35f, 0));
  Draw(*magnet,
       Meshes::Compose(
           {{Meshes::Cylinder(0.45f, 0.25f, 24), At({0, 0, 0})},
            {Meshes::Cylinder(0.47f, 0.06f, 24), At({0, -0.14f, 0}), {0.85f, 0.15f, 0.12f, 1}}}),
       grey);
  auto* field = magnet->AddComponent<SphereCollider>();
  field->set_radius(1);
  field->set_isTrigger(true);
  auto* magnetArm = magnet->AddComponent<MagnetArm>();
  magnetArm->binGrabber = grabberScript;
  magnet->SetActive(false);

  AddBallScoop(scene, *arm, truck);
  truck.magnetArm = magnetArm;
  truck.clawLocator = &claw->transform();
  return arm;
}

// The backboard: a catch frame standing on the hopper's road-side rim, so rubbish a tipped bin
// flings across the hopper hits it and drops in. The Board upgrade shows it and sets its height
// through its local y scale; its pivot is its foot, so it grows upward. A frame of bars, not a
// sheet: the camera looks across it into the hopper.
void AddBackboard(Scene& scene, GameObject& root, Truck& truck) {
  constexpr float kHeight = 1.5f;  // at scale 1; the upgrade scales it 0.3 to 1.2
  const float length = kHopperBack - kHopperFront + 0.1f;
  GameObject* board =
      Child(scene, "Backboard", root.transform(), {kHopperX, kHopperTop, -kHalfWidth + 0.05f});
  std::vector<MeshPart> bars;
  for (float x : {-length / 2, length / 2})
    bars.push_back({Meshes::Box({0.08f, kHeight, 0.08f}), At({x, kHeight / 2, 0})});
  for (float y = 0.25f; y < kHeight; y += 0.3f)
    bars.push_back({Meshes::Box({length, 0.05f, 0.04f}), At({0, y, 0})});
  bars.push_back({Meshes::Box({length + 0.08f, 0.08f, 0.08f}), At({0, kHeight, 0})});
  Draw(*board, Meshes::Compose(bars), Paint("Backboard", {0.95f, 0.55f, 0.12f, 1}, 0.4f));
  Box(*board, {0, kHeight / 2, 0}, {length, kHeight, 0.08f})->set_friction(0);
  board->SetActive(false);
  truck.boardLoactor = &Child(scene, "BoardLocator", board->transform())->transform();
}

void AddAttachments(Scene& scene, GameObject& root, Truck& truck) {
  Transform& t = root.transform();
  const auto grey = Paint("Attachment", {0.35f, 0.36f, 0.40f, 1}, 0.5f);
  // The sucker: a hood over the hopper that pulls flying rubbish in, hung from a gantry on the
  // back's front face. Hidden until bought. Only its trigger is physical: a gantry the arm
  // could strike would knock bins out of the claw.
  GameObject* sucker = Child(scene, "Sucker", t, {kHopperX, kBackTop + 0.3f, 0});
  const float gantryX = kHopperBack - kHopperX + 0.1f;  // from the hood to the back's face
  Draw(*sucker,
       Meshes::Compose({
           {Meshes::Cylinder(0.35f, 0.3f, 20), At({0, 0, 0})},
           {Meshes::Cylinder(0.2f, 0.12f, 16), At({0, -0.2f, 0}), {0.15f, 0.15f, 0.17f, 1}},
           {Meshes::Box({gantryX + 0.1f, 0.1f, 0.1f}), At({gantryX / 2, 0.2f, 0})},
           {Meshes::Box({0.1f, 0.5f, 0.1f}), At({gantryX, -0.05f, 0})},
       }),
       grey);
  auto* field = sucker->AddComponent<SphereCollider>();
  field->set_radius(3);
  field->set_isTrigger(true);
  truck.sucker = sucker->AddComponent<Sucker>();
  sucker->SetActive(false);
  truck.scukerLocator = &sucker->transform();

  // The vacuum: a hose on the back's roof whose mouth hangs over the kerb.
  GameObject* vacuum = Child(scene, "Vacuum", t, {1.6f, kBackTop + 0.2f, 0.8f});
  Draw(*vacuum,
       Meshes::Compose(
           {{Meshes::Cylinder(0.3f, 0.4f, 16), At({0, 0, 0})},
            {Meshes::Cylinder(0.12f, 1.6f, 12), At({0, 0, 0.9f}, Math::Euler(60, 0, 0))}}),
       grey);
  GameObject* mouth = Child(scene, "SuckPoint", vacuum->transform(), {0, -0.4f, 1.6f});
  auto* v = vacuum->AddComponent<Vacuum>();
  v->suckPoint = &mouth->transform();
  v->rubishMask = LayerMask::GetMask({"Rubbish"});
  vacuum->SetActive(false);
  truck.vacuumLocator = &vacuum->transform();

  AddBackboard(scene, root, truck);
}

// The auto pilot's sensor stands on the bin line at the height of a bin's middle and looks ahead
// along the street. The pilot lowers once the sensor has passed a bin, and the truck, which only
// rolls to a stop, coasts on by about this much: so the sensor leads the claw by it, and the claw
// comes down around the bin.
constexpr float kSensorLead = 1.1f;

void AddAutoPilot(Scene& scene, GameObject& root, Truck& truck) {
  GameObject* sensor = Child(scene, "AutoPilotSensor", root.transform(),
                             {kTruckArmX - kSensorLead, 0.6f, kTruckClawReach});
  // Forward (local +z) turned to the street's forward, -x.
  sensor->transform().SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), Vector3(0, 1, 0)));
  auto* pilot = root.AddComponent<AutoPilot>();
  pilot->truck = &truck;
  pilot->sensor = &sensor->transform();
  pilot->binMask = LayerMask::GetMask({"Bin"});
  // The overdamped arm trails a moving target by about half a second's travel: the claw closes
  // slowly enough that it is down around the bin before the fingers meet it.
  pilot->LowerTime = 2.5f;
  pilot->GrabTime = 3.5f;
  pilot->CollectTime = 6.0f;
  pilot->ReplaceTime = 2.5f;
  pilot->ResetTime = 1.5f;
}

// The birds' flights: out by the fly point nearest halfway to a piece, back by the one nearest
// halfway to the drop point over the hopper. The points stand above the truck and over the
// kerb and road on both sides, high enough that a flight clears the cab and the arm.
void AddBirds(Scene& scene, GameObject& root, Truck& truck) {
  Transform& t = root.transform();
  GameObject* points = Child(scene, "BirdFlyPoints", t, {0, 5, 0});
  const struct {
    const char* name;
    Vector3 at;  // from the parent
  } kFlyPoints[] = {{"FlyPointKerb", {0, -0.8f, 4}},
                    {"FlyPointKerbAhead", {-3.5f, -0.8f, 4}},
                    {"FlyPointKerbBehind", {3.5f, -0.8f, 4}},
                    {"FlyPointRoad", {0, -0.8f, -3.5f}}};
  for (const auto& p : kFlyPoints) Child(scene, p.name, points->transform(), p.at);
  truck.birdFlyPoints = &points->transform();
  // Above the hopper's middle: a piece let go here falls in.
  GameObject* drop = Child(scene, "BirdDropPoint", t, {kHopperX, kHopperTop + 1.4f, 0});
  // On the back's roof, along its kerb-side edge, clear of the stickers.
  const BirdDef birds[] = {{.perch = {0.9f, kBackTop, 0.75f}, .look = BirdLook::Gull},
                           {.perch = {1.7f, kBackTop, 0.75f}, .look = BirdLook::Pigeon},
                           {.perch = {2.5f, kBackTop, 0.75f}, .look = BirdLook::Crow}};
  for (const BirdDef& def : birds)
    truck.birds.push_back(AddBird(scene, t, points->transform(), drop->transform(), def));
}

void AddFrenzySparkles(Scene& scene, GameObject& root) {
  GameObject* fx = Child(scene, "FrenzySparkles", root.transform(), {0, kBackTop + 0.2f, 0});
  fx->transform().SetLocalRotation(Math::Euler(-90, 0, 0));
  auto* sparkles = fx->AddComponent<ParticleSystem>();
  sparkles->playOnAwake = false;
  sparkles->rateOverTime = 40;
  sparkles->startSpeed = 3;
  sparkles->startSize = 0.15f;
  sparkles->shapeAngle = 50;
  sparkles->shapeRadius = 1.2f;
  sparkles->gravityModifier = 0.3f;
  sparkles->startColor = {1, 0.9f, 0.3f, 1};
  sparkles->endColor = {1, 0.4f, 0.9f, 0};
  auto* music = fx->AddComponent<AudioSource>();
  music->loop = true;
  music->clip = Sounds().frenzyMusic;
}
}  // namespace

// [SECTION] The truck

namespace {
// Without the sun's shadows (Low), soft patches on the road ground the truck and show the player
// where the claw would come down. They live outside the truck, so its skins and layers leave them
// alone; a patch whose target is gone stays hidden.
void AddBlobShadows(Scene& scene, GameObject& root) {
  auto* body = scene.CreateObject("TruckBlobShadow")->AddComponent<BlobShadow>();
  body->target = &root.transform();
  body->offset = {(kCabFront + kBackEnd) / 2, 0, 0};
  body->size = {kBackEnd - kCabFront + 0.8f, kBodyWidth + 0.7f};
  body->opacity = 0.55f;
  if (Transform* claw = root.transform().FindDeep("Claw")) {
    auto* patch = scene.CreateObject("ClawBlobShadow")->AddComponent<BlobShadow>();
    patch->target = claw;
    patch->size = {1.1f, 1.1f};
    patch->opacity = 0.35f;
    patch->reach = 7;
  }
}
}  // namespace

GameObject* SpawnTruck(Scene& scene, const TruckDef& def) {
  scene.BeginBuild();
  GameObject* root = scene.CreateObject("Truck");
  root->set_tag("Player");
  root->set_layer(LayerMask::NameToLayer("Truck"));
  root->transform().SetPosition(def.position);
  auto* rb = root->AddComponent<Rigidbody>();
  rb->set_mass(def.mass);
  rb->set_drag(def.drag);
  // The truck keeps to its lane and never tips: it slides along x on frictionless wheels.
  rb->set_constraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ);
  Child(scene, "CentreOfMass", root->transform(), {0, 0.9f, 0});

  GameObject* holder = Child(scene, "MeshHolder", root->transform());
  for (int i = 0; i < def.bodies; ++i) AddBody(scene, holder->transform(), i);
  AddChassis(scene, *root);

  // The hopper's trigger fills the open hopper below its rim; the truck's setup sets it up.
  GameObject* hopper = Child(scene, "TrashCollect", root->transform());
  Box(*hopper, {kHopperX, (kHopperTop + kChassisTop) / 2, 0},
      {kHopperBack - kHopperFront - 0.1f, kHopperTop - kChassisTop - 0.2f, kBodyWidth - 0.25f})
      ->set_isTrigger(true);
  hopper->AddComponent<TrashCollect>();

  auto* truck = root->AddComponent<Truck>();
  AddArm(scene, *root, *truck);
  AddAttachments(scene, *root, *truck);
  AddFrenzySparkles(scene, *root);
  truck->engineLocator =
      &Child(scene, "EngineLocator", root->transform(), {-2.3f, kCabTop, 0})->transform();
  truck->hatSpawn = &Child(scene, "HatSpawn", root->transform(), {-2.3f, kCabTop, 0})->transform();
  AddBirds(scene, *root, *truck);
  AddAutoPilot(scene, *root, *truck);
  root->SetLayerRecursively(root->layer());
  AddBlobShadows(scene, *root);
  scene.EndBuild();
  return root;
}

// [SECTION] The lever panel

namespace {
// A lever's base frame, seen from the camera: local x up the screen, local y to the right,
// local z toward the viewer.
const Quaternion kPanelFacing =
    glm::quat_cast(glm::mat3(Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, -1)));

Lever* AddLever(Scene& scene, Transform& panel, const char* name, float across, bool horizontal,
                const Color& knob) {
  const int layer = LayerMask::NameToLayer("Lever");
  GameObject* base = Child(scene, name, panel, {0, across, 0});
  // Local z points at the viewer: the slot lies behind the handle's travel, the knob in front.
  const Vector3 slot = horizontal ? Vector3(0.025f, 0.33f, 0.01f) : Vector3(0.33f, 0.025f, 0.01f);
  Draw(*base,
       Meshes::Compose({{Meshes::RoundedBox(slot + Vector3(0.04f, 0.04f, 0.02f), 0.025f, 3),
                         At({0, 0, -0.03f}),
                         {0.22f, 0.23f, 0.26f, 1}},
                        {Meshes::Box(slot), At({0, 0, -0.015f}), {0.05f, 0.05f, 0.06f, 1}}}),
       Paint("LeverBase", {1, 1, 1, 1}, 0.2f));
  GameObject* handle = Child(scene, "Handle", base->transform());
  Draw(*handle,
       Meshes::Compose({{Meshes::Sphere(0.05f, 20, 12), At({0, 0, 0.05f})},
                        {Meshes::Cylinder(0.014f, 0.05f, 10),
                         At({0, 0, 0.02f}, Math::Euler(90, 0, 0)),
                         {0.8f, 0.8f, 0.8f, 1}}}),
       Paint("LeverKnob", knob, 0.7f));
  // Generous for a fingertip: about a tenth of the screen's width.
  Box(*handle, {0, 0, 0.04f}, {0.14f, 0.14f, 0.1f});
  auto* lever = handle->AddComponent<Lever>();
  lever->horizontal = horizontal;
  base->SetLayerRecursively(layer);
  return lever;
}

// Badge pictures in the panel's frame (x up the screen, y to the right, z toward the viewer):
// a plate, and the picture's strokes standing in front of it.
constexpr Color kBadgePlate{0.22f, 0.23f, 0.26f, 1};
constexpr Color kBadgeInk{0.93f, 0.93f, 0.90f, 1};

MeshPart Stroke(float upAt, float rightAt, float tall, float wide, const Color& c = kBadgeInk) {
  return {Meshes::Box({tall, wide, 0.006f}), At({upAt, rightAt, 0.01f}), c};
}

std::shared_ptr<Mesh> BadgeMesh(std::vector<MeshPart> strokes) {
  strokes.insert(strokes.begin(),
                 {Meshes::RoundedBox({0.13f, 0.13f, 0.01f}, 0.02f, 2), At({0, 0, 0}), kBadgePlate});
  return Meshes::Compose(strokes);
}

// The claw from the front: the arm's end, the crossbar and two fingers hooking inward.
std::shared_ptr<Mesh> ClawBadgeMesh() {
  return BadgeMesh({Stroke(0.038f, 0, 0.03f, 0.014f), Stroke(0.02f, 0, 0.014f, 0.084f),
                    Stroke(-0.012f, -0.035f, 0.05f, 0.014f), Stroke(-0.012f, 0.035f, 0.05f, 0.014f),
                    Stroke(-0.04f, -0.024f, 0.014f, 0.03f), Stroke(-0.04f, 0.024f, 0.014f, 0.03f)});
}

// A horseshoe magnet, poles down, with red tips.
std::shared_ptr<Mesh> MagnetBadgeMesh() {
  const Color pole{0.85f, 0.15f, 0.12f, 1};
  return BadgeMesh({Stroke(0.035f, 0, 0.018f, 0.08f), Stroke(0.002f, -0.031f, 0.05f, 0.018f),
                    Stroke(0.002f, 0.031f, 0.05f, 0.018f),
                    Stroke(-0.034f, -0.031f, 0.02f, 0.018f, pole),
                    Stroke(-0.034f, 0.031f, 0.02f, 0.018f, pole)});
}
}  // namespace

float LeverInputCameraSize(float mainFieldOfView) {
  // The panel stands 2 m in front of the camera, where the view is 2 x 2 tan(fov / 2) tall.
  return 2 * std::tan(0.5f * mainFieldOfView * 0.017453292f);
}

GameObject* SpawnLeverPanel(Scene& scene, Transform& parent, GameObject& controller) {
  scene.BeginBuild();
  GameObject* panel = Child(scene, "LeverPanel", parent, {0, -0.6f, 2});
  panel->transform().SetLocalRotation(kPanelFacing);
  panel->set_layer(LayerMask::NameToLayer("Lever"));
  auto* control = controller.AddComponent<LeverControl>();
  Lever* drive =
      AddLever(scene, panel->transform(), "LeverDrive", -0.3f, false, {0.2f, 0.75f, 0.3f, 1});
  drive->snapBack = true;
  Lever* arm = AddLever(scene, panel->transform(), "LeverArm", 0, false, {0.95f, 0.75f, 0.15f, 1});
  // The arm lever slides slowly: a full swing takes 0.75 s, which a gripped bin survives.
  arm->moveSpeed = 0.4f;
  Lever* claw =
      AddLever(scene, panel->transform(), "LeverClaw", 0.26f, true, {0.9f, 0.3f, 0.2f, 1});
  // The claw starts open.
  claw->transform().SetLocalPosition({0, claw->limit, 0});
  control->levers = {arm, drive, claw};
  // The badge above the claw lever: a picture of the attachment its lever works, the claw or
  // the magnet, light on a dark plate so it reads over any street.
  GameObject* clawBadge = Child(scene, "ClawLeverArt", panel->transform(), {0.17f, 0.26f, 0});
  Draw(*clawBadge, ClawBadgeMesh(), Paint("ClawBadge", {1, 1, 1, 1}, 0.2f));
  GameObject* magnetBadge = Child(scene, "MagnetLeverArt", panel->transform(), {0.17f, 0.26f, 0});
  Draw(*magnetBadge, MagnetBadgeMesh(), Paint("MagnetBadge", {1, 1, 1, 1}, 0.2f));
  magnetBadge->SetActive(false);
  control->leverMeshes = {clawBadge, magnetBadge};
  panel->SetLayerRecursively(LayerMask::NameToLayer("Lever"));
  scene.EndBuild();
  return panel;
}
