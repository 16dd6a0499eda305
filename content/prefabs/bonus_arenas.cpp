#include "content/prefabs/bonus_arenas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/prefabs/authoring.h"
#include "content/prefabs/bins.h"
#include "content/prefabs/parts.h"
#include "content/prefabs/street_blocks.h"
#include "control/level_generator.h"
#include "control/trigger_points.h"
#include "engine/audio.h"
#include "engine/mesh.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "street/ball_spawner.h"
#include "street/bonus_point.h"
#include "street/hoop_scoring.h"

// [SECTION] Layout and helpers
// [SECTION] Shared pieces: ground, spawn points, finish line, camera, light
// [SECTION] Balls
// [SECTION] Eggs
// [SECTION] SkeeBall
// [SECTION] BasketBall
// [SECTION] Templates

namespace {
// [SECTION] Layout and helpers (local x from 0 to -kLength; z is world z)

using authoring::At;
using authoring::Parts;

constexpr float kLength = kStreetBlockLength;
constexpr float kRoadHalf = 4;
constexpr float kPavementOuter = 7;
constexpr float kGroundDepth = 120;
constexpr float kMidPointX = -48;
constexpr float kTruckX = -kArenaTruckStartX;  // where the truck starts, local x
constexpr float kTruckLaneZ = 1.05f;           // the truck's lane, world z

// The basketball court, in world terms around the truck's start (local = world - 23 in x).
constexpr float kArmX = -0.65f;     // the truck's arm plane, world x
// The ring stands where a firm flick of the arm lever drops a ball: beyond the arm's reach (so
// the swinging arm never knocks it), low over the pavement.
constexpr float kHoopZ = 6.7f;      // the ring's centre, world z, kerb side
constexpr float kHoopY = 2.1f;      // the ring's height
constexpr float kRingRadius = 0.6f;
constexpr float kSpawnY = 7.5f;     // the ball chute's mouth, above the raised scoop
constexpr float kSpawnZ = 1.3f;

GameObject* Child(Scene& scene, const char* name, Transform& parent, const Vector3& local) {
  GameObject* g = scene.CreateObject(name, &parent);
  g->transform().SetLocalPosition(local);
  return g;
}

void Draw(Scene& scene, const char* name, Transform& parent, const Parts& parts,
          float gloss = 0.15f, bool castShadows = true) {
  auto* r = Child(scene, name, parent, {0, 0, 0})->AddComponent<MeshRenderer>();
  r->mesh = parts.Build();
  r->SetSharedMaterial(authoring::Paint(name, {1, 1, 1, 1}, gloss));
  r->castShadows = castShadows;
}

void Glow(Scene& scene, const char* name, Transform& parent, const Parts& parts,
          const Color& emission) {
  auto* r = Child(scene, name, parent, {0, 0, 0})->AddComponent<MeshRenderer>();
  r->mesh = parts.Build();
  auto m = std::make_shared<Material>(name, Color{1, 1, 1, 1});
  m->SetColor("_EmissionColor", emission);
  r->SetSharedMaterial(std::move(m));
  r->castShadows = false;
}

void Collider(GameObject& holder, int layer, const Vector3& centre, const Vector3& size,
              float rotX = 0) {
  GameObject* c = holder.scene().CreateObject("Collider", &holder.transform());
  c->set_layer(layer);
  c->transform().SetLocalPosition(centre);
  if (rotX != 0) c->transform().SetLocalRotation(Math::Euler(rotX, 0, 0));
  c->AddComponent<BoxCollider>()->set_size(size);
}

int StreetLayer() {
  return std::max(0, LayerMask::NameToLayer("Street"));
}

// A ring of boxes round `centre` in the plane of the unit vectors u and v.
void Ring(Parts& p, const Vector3& centre, float radius, float thickness, const Color& c,
          const Vector3& u, const Vector3& v, int segments = 20) {
  const float step = 6.2831853f / static_cast<float>(segments);
  const float chord = 2 * radius * std::sin(step / 2) + thickness * 0.3f;
  const Vector3 n = glm::cross(u, v);
  for (int i = 0; i < segments; ++i) {
    const float a = step * static_cast<float>(i);
    const Vector3 radial = u * std::cos(a) + v * std::sin(a);
    const Vector3 tangent = -u * std::sin(a) + v * std::cos(a);
    Matrix4x4 m(1.0f);
    m[0] = glm::vec4(radial * thickness, 0);
    m[1] = glm::vec4(tangent * chord, 0);
    m[2] = glm::vec4(n * thickness, 0);
    m[3] = glm::vec4(centre + radial * radius, 1);
    p.Add(Meshes::Box({1, 1, 1}), m, c);
  }
}

// A ring lying flat (a hoop), and one standing up facing the road (-z).
void FlatRing(Parts& p, const Vector3& centre, float radius, float thickness, const Color& c,
              int segments = 20) {
  Ring(p, centre, radius, thickness, c, {1, 0, 0}, {0, 0, 1}, segments);
}
void StandingRing(Parts& p, const Vector3& centre, float radius, float thickness, const Color& c) {
  Ring(p, centre, radius, thickness, c, {1, 0, 0}, {0, 1, 0});
}

// Bunting: little triangular flags (thin boxes) along a line across the road at height y.
void Bunting(Parts& p, float x, float y, const Color* colors, int colorCount) {
  p.Box({x, y + 0.05f, 0}, {0.03f, 0.03f, 2 * kPavementOuter}, {0.9f, 0.9f, 0.9f, 1});
  int k = 0;
  for (float z = -kPavementOuter + 0.4f; z < kPavementOuter; z += 0.7f, ++k) {
    const float sag = 0.35f * (1 - (z / kPavementOuter) * (z / kPavementOuter));
    p.Box({x, y - 0.2f - sag, z}, {0.02f, 0.4f, 0.32f}, colors[k % colorCount], 0, 0);
  }
}

// [SECTION] Shared pieces: ground, spawn points, finish line, camera, light

struct ArenaColors {
  Color road, kerbA, kerbB, pavement, verge;
};

// The flat ground: road, striped kerbs, pavements, verges; and its colliders.
void AddGround(Scene& scene, Transform& root, const ArenaColors& c, float length = kLength) {
  Parts p;
  p.Box({-length / 2, kRoadTop - 0.01f, 0}, {length, 0.02f, kGroundDepth}, c.verge);
  p.Box({-length / 2, kRoadTop, 0}, {length, 0.02f, 2 * kRoadHalf}, c.road);
  for (float side : {-1.0f, 1.0f}) {
    const float z = side * (kRoadHalf + 1.5f);
    p.Box({-length / 2, kPavementTop / 2, z}, {length, kPavementTop, 3}, c.pavement);
    int k = 0;
    for (float x = -0.75f; x > -length; x -= 1.5f, ++k)
      p.Box({x, kPavementTop / 2 + 0.005f, side * (kRoadHalf + 0.12f)}, {1.5f, kPavementTop, 0.24f},
            k % 2 ? c.kerbA : c.kerbB);
  }
  Draw(scene, "Ground", root, p, 0.08f, false);
  GameObject* colliders = Child(scene, "Colliders", root, {0, 0, 0});
  Collider(*colliders, StreetLayer(), {-length / 2, kRoadTop - 0.5f, 0}, {length, 1, kGroundDepth});
  for (float side : {-1.0f, 1.0f})
    Collider(*colliders, StreetLayer(), {-length / 2, kPavementTop / 2, side * (kRoadHalf + 1.5f)},
             {length, kPavementTop, 3});
}

// Spawn points on the kerb line; the generator fills four of them with bonus bins.
void AddSpawnPoints(Scene& scene, Transform& root, int count, float firstX, float spacing) {
  GameObject* bins = Child(scene, "Bins", root, {0, 0, 0});
  for (int k = 0; k < count; ++k) {
    GameObject* point =
        Child(scene, ("BinSpawn" + std::to_string(k)).c_str(), bins->transform(),
              {firstX - spacing * static_cast<float>(k), kPavementTop, kBinLineZ});
    point->AddComponent<BinSpawner>()->index = 0;
  }
}

// The finish: a trigger across the road at `x` with a chequered strip ("LineMesh") and a gate
// of two towers and a banner ("Walls").
void AddFinishLine(Scene& scene, Transform& root, float x, const Color& gate) {
  GameObject* finish = Child(scene, "BonusFinish", root, {x, 0, 0});
  auto* box = finish->AddComponent<BoxCollider>();
  box->set_center({0, 1.5f, 0});
  box->set_size({1, 3, 2 * kRoadHalf});
  box->set_isTrigger(true);
  finish->AddComponent<BonusPoint>();

  Parts line;
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 2; ++j)
      line.Box({(j - 0.5f) * 0.5f, kRoadTop + 0.015f, -kRoadHalf + 0.25f + 0.5f * static_cast<float>(i)},
               {0.5f, 0.01f, 0.5f}, (i + j) % 2 ? Color{0.1f, 0.1f, 0.1f, 1} : Color{1, 1, 1, 1});
  Draw(scene, "LineMesh", finish->transform(), line, 0.1f, false);

  Parts walls;
  for (float side : {-1.0f, 1.0f}) {
    walls.Box({0, 2.6f, side * (kRoadHalf + 0.8f)}, {0.9f, 5.2f, 0.9f}, gate);
    walls.Sphere({0, 5.6f, side * (kRoadHalf + 0.8f)}, 0.7f, {1, 0.85f, 0.2f, 1});
  }
  walls.Box({0, 4.7f, 0}, {0.3f, 1.1f, 2 * kRoadHalf + 1.6f}, gate * 0.85f);
  for (int i = 0; i < 9; ++i)
    walls.Box({-0.17f, 4.7f, -3.6f + 0.9f * static_cast<float>(i)}, {0.05f, 0.6f, 0.45f},
              i % 2 ? Color{1, 1, 1, 1} : Color{0.1f, 0.1f, 0.1f, 1});
  Draw(scene, "Walls", finish->transform(), walls, 0.3f);
}

// Where the camera stands for this arena, relative to the truck's start.
void AddCamera(Scene& scene, Transform& root, const Vector3& worldPos, const Vector3& worldLook) {
  const Vector3 shift(-kArenaTruckStartX, 0, 0);
  GameObject* cam = Child(scene, "BonusCam", root, worldPos + shift);
  cam->transform().LookAt(worldLook + shift);
}

// The bonus runs switch the street's lights off; each arena brings its own.
void AddLight(Scene& scene, Transform& root, const Vector3& euler, const Color& color,
              float intensity) {
  GameObject* g = Child(scene, "ArenaLight", root, {0, 10, 0});
  g->transform().SetLocalRotation(Math::Euler(euler));
  Light* light = g->AddComponent<Light>();
  light->color = color;
  light->intensity = intensity;
}

// The empty lists a block template carries.
void AddEndAndObstacles(Scene& scene, Transform& root, float length = kLength) {
  Child(scene, "EndPoint", root, {-length, 0, 0});
  Child(scene, "Obstacles", root, {0, 0, 0});
}

void AddMidPoint(Scene& scene, Transform& root) {
  GameObject* g = Child(scene, "MidPoint", root, {kMidPointX, 1.5f, 0});
  auto* box = g->AddComponent<BoxCollider>();
  box->set_size({1, 3, 2 * kRoadHalf});
  box->set_isTrigger(true);
  g->AddComponent<MidPoint>();
}

// A camera a little higher and further back than the street's, to see the balls fly.
void AddDrivingCamera(Scene& scene, Transform& root) {
  AddCamera(scene, root, {-3.5f, 12, kTruckLaneZ - 19}, {-4, 0.5f, kTruckLaneZ + 3.5f});
}

// [SECTION] Balls: a festival street, candy kerbs, giant balls in the gardens, bunting.

GameObject* BuildBallsArena(Scene& scene) {
  GameObject* block = scene.CreateObject("Arena_Balls");
  Transform& root = block->transform();
  AddGround(scene, root,
            {{0.36f, 0.22f, 0.48f, 1},
             {0.95f, 0.30f, 0.55f, 1},
             {1, 1, 1, 1},
             {0.98f, 0.85f, 0.70f, 1},
             {0.45f, 0.80f, 0.45f, 1}});
  constexpr Color kBright[] = {{0.95f, 0.20f, 0.25f, 1}, {0.15f, 0.55f, 0.95f, 1},
                               {0.98f, 0.80f, 0.10f, 1}, {0.25f, 0.85f, 0.35f, 1},
                               {0.85f, 0.30f, 0.90f, 1}, {1.00f, 0.55f, 0.10f, 1}};
  Parts scenery;
  // Giant balls and striped tents behind the pavement, road marks of coloured dots.
  int k = 0;
  for (float x = -4; x > -kLength; x -= 7, ++k) {
    const float r = 1.2f + 0.5f * static_cast<float>(k % 3);
    scenery.Sphere({x, kRoadTop + r, kPavementOuter + 3 + r}, r, kBright[k % 6]);
    scenery.Sphere({x - 3.5f, kRoadTop + 0.8f, -kPavementOuter - 2.5f}, 0.8f, kBright[(k + 3) % 6]);
    if (k % 2 == 0) {
      const float tx = x - 3.5f;
      for (int s = 0; s < 6; ++s)
        scenery.Box({tx - 1.25f + 0.5f * static_cast<float>(s), kRoadTop + 1.2f, kPavementOuter + 9},
                    {0.5f, 2.4f, 3}, s % 2 ? Color{1, 1, 1, 1} : kBright[k % 6]);
      scenery.Box({tx, kRoadTop + 2.7f, kPavementOuter + 9}, {3.4f, 0.6f, 3.4f}, kBright[(k + 1) % 6]);
    }
    scenery.Sphere({x - 1.7f, kRoadTop + 0.02f, 0}, 0.35f, kBright[(k + 2) % 6]);
  }
  for (float x = -12; x > -kLength; x -= 16) {
    for (float side : {-1.0f, 1.0f})
      scenery.Cylinder({x, kPavementTop, side * (kPavementOuter - 0.3f)}, 0.08f, 5.5f,
                       {0.9f, 0.9f, 0.9f, 1});
    Bunting(scenery, x, 5.5f, kBright, 6);
  }
  Draw(scene, "Scenery", root, scenery, 0.45f);
  AddSpawnPoints(scene, root, 8, -25, 4);
  AddEndAndObstacles(scene, root);
  AddMidPoint(scene, root);
  AddFinishLine(scene, root, kArenaFinishX, {0.85f, 0.30f, 0.90f, 1});
  AddDrivingCamera(scene, root);
  AddLight(scene, root, {50, -35, 0}, {1, 0.96f, 0.9f, 1}, 0.8f);
  return block;
}

// [SECTION] Eggs: a farm lane of straw and fences, a barn, hay bales and hens.

GameObject* BuildEggsArena(Scene& scene) {
  GameObject* block = scene.CreateObject("Arena_Eggs");
  Transform& root = block->transform();
  AddGround(scene, root,
            {{0.55f, 0.42f, 0.28f, 1},
             {0.85f, 0.75f, 0.45f, 1},
             {0.75f, 0.65f, 0.38f, 1},
             {0.80f, 0.70f, 0.42f, 1},
             {0.40f, 0.68f, 0.30f, 1}});
  const Color wood{0.55f, 0.36f, 0.20f, 1}, hay{0.92f, 0.80f, 0.38f, 1};
  const Color barnRed{0.70f, 0.16f, 0.12f, 1}, white{0.96f, 0.95f, 0.90f, 1};
  Parts p;
  // Post-and-rail fences along both pavements.
  for (float side : {-1.0f, 1.0f}) {
    const float z = side * (kPavementOuter + 0.3f);
    for (float x = -1; x > -kLength; x -= 2.5f) p.Box({x, kRoadTop + 0.6f, z}, {0.15f, 1.2f, 0.15f}, wood);
    for (float y : {0.5f, 1.0f}) p.Box({-kLength / 2, kRoadTop + y, z}, {kLength, 0.1f, 0.06f}, wood);
  }
  // A big red barn with white trim, a silo beside it.
  const float bx = -31, bz = kPavementOuter + 10;
  p.Box({bx, kRoadTop + 3, bz}, {12, 6, 9}, barnRed);
  for (float side : {-1.0f, 1.0f})
    p.Box({bx, kRoadTop + 7.2f, bz + side * 2.4f}, {12.6f, 0.3f, 5.6f}, {0.30f, 0.28f, 0.30f, 1},
          side * 32);
  p.Box({bx, kRoadTop + 2, bz - 4.55f}, {4, 4, 0.1f}, white);
  p.Box({bx, kRoadTop + 2, bz - 4.6f}, {3.4f, 3.4f, 0.1f}, barnRed * 0.8f);
  p.Box({bx, kRoadTop + 2, bz - 4.65f}, {0.2f, 4.8f, 0.05f}, white, 0, 45);
  p.Box({bx, kRoadTop + 2, bz - 4.65f}, {0.2f, 4.8f, 0.05f}, white, 0, -45);
  p.Cylinder({bx - 9, kRoadTop, bz + 1}, 2.2f, 11, {0.75f, 0.75f, 0.78f, 1});
  p.Sphere({bx - 9, kRoadTop + 11, bz + 1}, 2.2f, {0.55f, 0.58f, 0.62f, 1});
  // Hay bales and hens along the lane, trees far off.
  int k = 0;
  for (float x = -8; x > -kLength; x -= 9, ++k) {
    const float z = kPavementOuter + 2.2f + static_cast<float>(k % 3);
    p.Box({x, kRoadTop + 0.5f, z}, {1.6f, 1, 1.1f}, hay);
    if (k % 2) p.Box({x - 0.4f, kRoadTop + 1.4f, z}, {1.6f, 0.8f, 1.1f}, hay * 0.95f);
    for (int h = 0; h < 3; ++h) {
      const Vector3 hen(x - 3 - static_cast<float>(h), kRoadTop + 0.25f,
                        kPavementOuter + 1.2f + 0.8f * static_cast<float>((h + k) % 3));
      p.Sphere(hen, 0.28f, white);
      p.Sphere(hen + Vector3(-0.25f, 0.22f, 0), 0.15f, white);
      p.Box(hen + Vector3(-0.27f, 0.4f, 0), {0.08f, 0.1f, 0.04f}, {0.9f, 0.1f, 0.1f, 1});
      p.Box(hen + Vector3(-0.42f, 0.22f, 0), {0.1f, 0.05f, 0.05f}, {1, 0.7f, 0.1f, 1});
    }
    p.Cylinder({x - 5, kRoadTop, -kPavementOuter - 9}, 0.25f, 2.5f, wood);
    p.Sphere({x - 5, kRoadTop + 3.6f, -kPavementOuter - 9}, 1.8f, {0.30f, 0.58f, 0.25f, 1});
  }
  Draw(scene, "Scenery", root, p, 0.1f);
  AddSpawnPoints(scene, root, 8, -25, 4);
  AddEndAndObstacles(scene, root);
  AddMidPoint(scene, root);
  AddFinishLine(scene, root, kArenaFinishX, {0.55f, 0.36f, 0.20f, 1});
  AddDrivingCamera(scene, root);
  AddLight(scene, root, {45, -30, 0}, {1, 0.93f, 0.8f, 1}, 0.85f);
  return block;
}

// [SECTION] SkeeBall: a boardwalk arcade. Wooden balls lie across the lane for the truck to
// bump along; skee-ball lanes with target rings stand along the kerb for the arm to knock the
// balls waiting on their sills into.

GameObject* BuildSkeeBallArena(Scene& scene) {
  GameObject* block = scene.CreateObject("Arena_SkeeBall");
  Transform& root = block->transform();
  AddGround(scene, root,
            {{0.62f, 0.45f, 0.28f, 1},
             {0.10f, 0.80f, 0.90f, 1},
             {0.95f, 0.25f, 0.60f, 1},
             {0.70f, 0.52f, 0.32f, 1},
             {0.95f, 0.88f, 0.65f, 1}});
  const Color lane{0.80f, 0.62f, 0.38f, 1}, rim{0.15f, 0.15f, 0.20f, 1};
  constexpr Color kNeon[] = {{0.1f, 0.9f, 1, 1}, {1, 0.2f, 0.7f, 1}, {1, 0.9f, 0.2f, 1},
                             {0.4f, 1, 0.3f, 1}};
  Parts p, neon;
  GameObject* colliders = Child(scene, "LaneColliders", root, {0, 0, 0});
  const int street = StreetLayer();
  int k = 0;
  for (float x = -30; x > kArenaFinishX + 6; x -= 9, ++k) {
    // A lane rising away from the kerb: a ramp, a jump at its end, a backboard of rings.
    const float z0 = kPavementOuter + 0.2f, len = 5;
    p.Box({x, kRoadTop + 0.6f + len / 2 * 0.2f, z0 + len / 2}, {1.6f, 0.1f, len + 0.2f}, lane, -11);
    for (float side : {-1.0f, 1.0f})
      p.Box({x + side * 0.85f, kRoadTop + 0.9f, z0 + len / 2}, {0.1f, 0.9f, len}, rim, -11);
    Collider(*colliders, street, {x, kRoadTop + 0.6f + len / 2 * 0.2f, z0 + len / 2},
             {1.6f, 0.1f, len + 0.2f}, -11);
    p.Box({x, kRoadTop + 2.4f, z0 + len + 0.8f}, {2.4f, 3.4f, 0.2f}, rim);
    Collider(*colliders, street, {x, kRoadTop + 2.4f, z0 + len + 0.8f}, {2.4f, 3.4f, 0.2f});
    for (int r = 0; r < 3; ++r)
      StandingRing(neon, {x, kRoadTop + 1.4f + 0.9f * static_cast<float>(r), z0 + len + 0.65f},
                   0.45f - 0.1f * static_cast<float>(r), 0.08f, kNeon[(k + r) % 4]);
    // The arcade booth behind, with a glowing sign.
    p.Box({x, kRoadTop + 3, z0 + len + 4}, {7, 6, 5}, {0.25f, 0.18f, 0.35f, 1});
    neon.Box({x, kRoadTop + 5.2f, z0 + len + 1.45f}, {5, 0.7f, 0.1f}, kNeon[k % 4]);
  }
  // Bulb-topped posts between the lanes; boardwalk planks; the sea beyond the arcades.
  for (float x = -25.5f; x > kArenaFinishX; x -= 9) {
    p.Cylinder({x, kPavementTop, kPavementOuter - 0.3f}, 0.07f, 3.5f, rim);
    neon.Sphere({x, kPavementTop + 3.6f, kPavementOuter - 0.3f}, 0.22f, kNeon[2]);
  }
  for (float x = -0.5f; x > -kLength; x -= 1.0f)
    p.Box({x, kRoadTop + 0.005f, -kPavementOuter - 6}, {0.06f, 0.01f, 8}, lane * 0.8f);
  p.Box({-kLength / 2, kRoadTop - 0.2f, kPavementOuter + 35}, {kLength, 0.1f, 40},
        {0.15f, 0.45f, 0.75f, 1});
  Draw(scene, "Scenery", root, p, 0.25f);
  Glow(scene, "Neon", root, neon, {0.8f, 0.8f, 0.8f, 1});

  // Balls: wooden ones across the lane for the truck to bump, small ones on the kerb.
  GameObject* balls = Child(scene, "SkeeBalls", root, {0, 0, 0});
  auto ball = [&](const Vector3& at, float radius, float mass, const Color& c) {
    GameObject* g = Child(scene, "SkeeBall", balls->transform(), at);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = Meshes::Sphere(radius, 18, 12);
    r->SetSharedMaterial(authoring::Paint("SkeeBall", c, 0.6f));
    g->AddComponent<SphereCollider>()->set_radius(radius);
    auto* body = g->AddComponent<Rigidbody>();
    body->set_mass(mass);
    body->set_drag(0.2f);
    body->set_angularDrag(0.4f);
  };
  for (int i = 0; i < 6; ++i)
    ball({-30 - 7.0f * static_cast<float>(i), kRoadTop + 0.45f, kTruckLaneZ - 1.6f + 0.8f * static_cast<float>(i % 3)},
         0.45f, 6, kNeon[i % 4]);
  for (float x = -29; x > kArenaFinishX + 6; x -= 3)
    ball({x, kPavementTop + 0.2f, kBinLineZ}, 0.2f, 0.5f, {0.85f, 0.62f, 0.35f, 1});

  AddSpawnPoints(scene, root, 0, 0, 0);  // no bins in this arena
  AddEndAndObstacles(scene, root);
  AddFinishLine(scene, root, kArenaFinishX, {0.10f, 0.80f, 0.90f, 1});
  AddDrivingCamera(scene, root);
  AddLight(scene, root, {30, -60, 0}, {1, 0.80f, 0.62f, 1}, 0.8f);
  return block;
}

// [SECTION] BasketBall: a floodlit court round the parked truck. Balls drop from a chute into
// the scoop on the raised arm; a flick of the arm lever down throws them at the hoop on the kerb
// side.

GameObject* BuildBasketBallArena(Scene& scene) {
  GameObject* block = scene.CreateObject("Arena_BasketBall");
  Transform& root = block->transform();
  const float courtLength = 60;
  AddGround(scene, root,
            {{0.20f, 0.22f, 0.30f, 1},
             {0.95f, 0.45f, 0.10f, 1},
             {0.95f, 0.95f, 0.95f, 1},
             {0.30f, 0.32f, 0.40f, 1},
             {0.12f, 0.14f, 0.20f, 1}},
            courtLength);
  const float cx = kTruckX + kArmX;  // the court's centre line, local x
  const Color wood{0.80f, 0.55f, 0.30f, 1}, line{1, 1, 1, 1}, orange{0.95f, 0.45f, 0.10f, 1};
  Parts p, lights;
  // The court: a wooden floor between the kerb and the hoop, its key and arc.
  p.Box({cx, kPavementTop + 0.01f, 9.5f}, {16, 0.02f, 11}, wood);
  p.Box({cx, kPavementTop + 0.025f, 6.2f}, {3.6f, 0.01f, 3.4f}, orange);
  for (float side : {-1.0f, 1.0f})
    p.Box({cx + side * 1.8f, kPavementTop + 0.03f, 6.2f}, {0.08f, 0.01f, 3.4f}, line);
  p.Box({cx, kPavementTop + 0.03f, 4.5f}, {3.6f, 0.01f, 0.08f}, line);
  FlatRing(p, {cx, kPavementTop + 0.03f, 11.5f}, 1.8f, 0.08f, line, 28);
  p.Box({cx, kPavementTop + 0.03f, 11.5f}, {16, 0.01f, 0.08f}, line);
  // The hoop: a pole behind the backboard, the board, its square, the orange ring and a net.
  const float hz = kHoopZ, hy = kHoopY;
  p.Box({cx, (kPavementTop + hy + 1) / 2, hz + 1.9f}, {0.3f, hy + 1 - kPavementTop, 0.3f}, {0.2f, 0.2f, 0.25f, 1});
  p.Box({cx, hy + 0.9f, hz + 1.4f}, {0.2f, 0.2f, 1.0f}, {0.2f, 0.2f, 0.25f, 1});
  FlatRing(p, {cx, hy, hz}, kRingRadius, 0.06f, orange, 24);
  for (int i = 0; i < 12; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 12;
    p.Box({cx + std::cos(a) * kRingRadius * 0.8f, hy - 0.35f, hz + std::sin(a) * kRingRadius * 0.8f},
          {0.03f, 0.7f, 0.03f}, line);
  }
  // Stands of spectators on three sides, and floodlight towers.
  constexpr Color kCrowd[] = {{0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.5f, 0.9f, 1}, {0.95f, 0.85f, 0.3f, 1},
                              {0.4f, 0.8f, 0.4f, 1}, {0.9f, 0.9f, 0.9f, 1}};
  for (int row = 0; row < 4; ++row) {
    const float z = 15.5f + 1.2f * static_cast<float>(row), y = 0.6f * static_cast<float>(row + 1);
    p.Box({cx, kRoadTop + y / 2, z}, {26, y, 1.2f}, {0.35f, 0.36f, 0.42f, 1});
    for (int s = 0; s < 24; ++s)
      p.Box({cx - 12 + static_cast<float>(s) + 0.1f * static_cast<float>(row % 2), kRoadTop + y + 0.35f, z},
            {0.5f, 0.7f, 0.4f}, kCrowd[(s * 3 + row) % 5]);
  }
  for (float side : {-1.0f, 1.0f}) {
    const Vector3 base(cx + side * 13, kRoadTop, 13);
    p.Cylinder(base, 0.25f, 14, {0.3f, 0.3f, 0.35f, 1});
    p.Box(base + Vector3(0, 14, 0), {3, 1.6f, 0.4f}, {0.2f, 0.2f, 0.25f, 1});
    for (int i = 0; i < 3; ++i)
      lights.Box(base + Vector3(-1 + static_cast<float>(i), 14, -0.25f), {0.8f, 1.2f, 0.1f}, {1, 1, 0.9f, 1});
  }
  // A scoreboard high behind the stands.
  p.Box({cx, 9, 21}, {7, 3.5f, 0.4f}, {0.1f, 0.1f, 0.12f, 1});
  lights.Box({cx - 1.8f, 9, 20.75f}, {2.4f, 1.6f, 0.05f}, {1, 0.3f, 0.2f, 1});
  lights.Box({cx + 1.8f, 9, 20.75f}, {2.4f, 1.6f, 0.05f}, {0.3f, 0.8f, 1, 1});
  // The chute the balls come down, over the truck.
  p.Cylinder({cx, kSpawnY + 0.3f, kSpawnZ}, 0.45f, 2.5f, {0.85f, 0.85f, 0.9f, 1});
  p.Box({cx, kSpawnY + 2.9f, kSpawnZ + 2.5f}, {0.3f, 0.3f, 5}, {0.3f, 0.3f, 0.35f, 1});
  Draw(scene, "Scenery", root, p, 0.3f);
  Glow(scene, "Floodlights", root, lights, {1, 1, 0.9f, 1});

  // The backboard is solid, on "Obstacle" so the balls knock on it with its own sound.
  GameObject* board = Child(scene, "Backboard", root, {cx, hy + 0.75f, hz + kRingRadius + 0.15f});
  board->set_layer(std::max(0, LayerMask::NameToLayer("Obstacle")));
  board->AddComponent<BoxCollider>()->set_size({1.8f, 1.2f, 0.08f});
  Parts boardArt;
  boardArt.Box({0, 0, 0}, {1.8f, 1.2f, 0.08f}, {0.95f, 0.97f, 1, 1});
  boardArt.Box({0, -0.25f, -0.05f}, {0.6f, 0.45f, 0.02f}, {0.9f, 0.2f, 0.15f, 1});
  boardArt.Box({0, -0.25f, -0.06f}, {0.5f, 0.35f, 0.02f}, {0.95f, 0.97f, 1, 1});
  Draw(scene, "BoardArt", board->transform(), boardArt, 0.5f);
  // The ring is solid too (a few boxes round it), so balls rattle on it.
  GameObject* rim = Child(scene, "Rim", root, {cx, hy, hz});
  for (int i = 0; i < 8; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 8;
    GameObject* c = Child(scene, "RimPart", rim->transform(),
                          {std::cos(a) * kRingRadius, 0, std::sin(a) * kRingRadius});
    c->transform().SetLocalRotation(Math::Euler(0, -glm::degrees(a), 0));
    c->AddComponent<BoxCollider>()->set_size({0.06f, 0.06f, 0.5f});
  }
  // The scoring trigger fills the ring's inside just under it; its confetti bursts on a basket.
  GameObject* hoop = Child(scene, "Hoop", root, {cx, hy - 0.15f, hz});
  auto* trigger = hoop->AddComponent<BoxCollider>();
  trigger->set_size({0.8f, 0.2f, 0.8f});
  trigger->set_isTrigger(true);
  GameObject* fx = Child(scene, "ParticleEffect", hoop->transform(), {0, 0, 0});
  auto* confetti = fx->AddComponent<ParticleSystem>();
  confetti->playOnAwake = false;
  confetti->loop = false;
  confetti->duration = 0.4f;
  confetti->rateOverTime = 200;
  confetti->startSpeed = 4;
  confetti->startSize = 0.14f;
  confetti->shapeAngle = 60;
  confetti->gravityModifier = 0.6f;
  confetti->startColor = {1, 0.85f, 0.2f, 1};
  confetti->endColor = {1, 0.3f, 0.8f, 0};
  hoop->AddComponent<HoopScoring>();

  // The ball chute's mouth, inside the square balls play in.
  GameObject* spawner = Child(scene, "BallSpawner", root, {cx, kSpawnY, kSpawnZ});
  auto* balls = spawner->AddComponent<BallSpawner>();
  balls->ballPrefab = BasketBallPrefab();
  balls->autoSpawn = true;
  balls->spawnTick = 5;  // time to catch, aim and throw each ball

  // A low wall round the court's far edges keeps loose balls from rolling away for ever.
  GameObject* walls = Child(scene, "CourtWalls", root, {0, 0, 0});
  const int street = StreetLayer();
  Collider(*walls, street, {cx, kRoadTop + 0.5f, 14.8f}, {30, 1, 0.3f});
  for (float side : {-1.0f, 1.0f})
    Collider(*walls, street, {cx + side * 15, kRoadTop + 0.5f, 3}, {0.3f, 1, 24});

  AddSpawnPoints(scene, root, 0, 0, 0);  // no bins on the court
  AddEndAndObstacles(scene, root, courtLength);
  AddFinishLine(scene, root, kArenaFinishX * 0.5f, {0.95f, 0.45f, 0.10f, 1});
  // From the road side, behind and beside the truck, looking up at the hoop.
  AddCamera(scene, root, {kArmX - 7, 12.5f, -10}, {kArmX, 3.2f, 6});
  AddLight(scene, root, {55, 20, 0}, {0.95f, 0.95f, 1, 1}, 0.9f);
  return block;
}

// [SECTION] Templates

GameObject* BuildBasketBall(Scene& scene) {
  GameObject* g = scene.CreateObject("BasketBall");
  constexpr float kRadius = 0.26f;
  auto* r = g->AddComponent<MeshRenderer>();
  const auto seam = Meshes::Box({1, 1, 1});
  r->mesh = Meshes::Compose({{Meshes::Sphere(kRadius, 20, 14), Matrix4x4(1.0f), {0.92f, 0.45f, 0.12f, 1}},
                             {seam, glm::scale(Matrix4x4(1.0f), Vector3(2.02f * kRadius, 0.02f, 0.02f) ), {0.1f, 0.05f, 0.02f, 1}},
                             {seam, glm::scale(Matrix4x4(1.0f), Vector3(0.02f, 2.02f * kRadius, 0.02f)), {0.1f, 0.05f, 0.02f, 1}},
                             {seam, glm::scale(Matrix4x4(1.0f), Vector3(0.02f, 0.02f, 2.02f * kRadius)), {0.1f, 0.05f, 0.02f, 1}}});
  r->SetSharedMaterial(authoring::Paint("BasketBall", {1, 1, 1, 1}, 0.35f));
  g->AddComponent<SphereCollider>()->set_radius(kRadius);
  auto* body = g->AddComponent<Rigidbody>();
  body->set_mass(0.6f);
  body->set_angularDrag(0.5f);
  body->set_collisionDetectionMode(CollisionDetectionMode::Continuous);
  g->AddComponent<BasketBall>();
  auto* source = g->AddComponent<AudioSource>();
  auto* sound = g->AddComponent<BasketBallSound>();
  sound->Source = source;
  sound->Bounce = AudioSynth::Tone(
      "BallBounce", {.frequency = 180, .endFrequency = 90, .duration = 0.12f, .volume = 0.8f});
  sound->Backboard = AudioSynth::Tone(
      "BallBackboard",
      {.frequency = 320, .endFrequency = 200, .duration = 0.18f, .volume = 0.8f, .wave = Waveform::Triangle});
  return g;
}

}  // namespace

std::vector<Prefab> BonusBlockPrefabs() {
  return {{"Arena_Balls", BuildBallsArena},
          {"Arena_Eggs", BuildEggsArena},
          {"Arena_SkeeBall", BuildSkeeBallArena},
          {"Arena_BasketBall", BuildBasketBallArena}};
}

std::vector<Prefab> BonusBinPrefabs() {
  BinDef balls = BinDefForType(0);
  balls.color = {0.95f, 0.30f, 0.55f, 1};
  balls.fill = BinFill::Balls;
  balls.rubbishCount = 12;
  BinDef eggs = BinDefForType(0);
  eggs.color = {0.85f, 0.72f, 0.42f, 1};
  eggs.fill = BinFill::Eggs;
  eggs.rubbishCount = 12;
  return {{"BonusBin_Balls", [balls](Scene& s) { return BuildBin(s, balls); }},
          {"BonusBin_Eggs", [eggs](Scene& s) { return BuildBin(s, eggs); }}};
}

Prefab BasketBallPrefab() {
  return {"BasketBall", BuildBasketBall};
}
