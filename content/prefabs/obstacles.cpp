#include "content/prefabs/obstacles.h"

#include "content/prefabs/authoring.h"
#include "content/prefabs/bins.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/mesh.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "street/obstacle_script.h"
#include "street/sticker_manager.h"

namespace {
using authoring::At;
std::shared_ptr<Material> Paint(const Color& c, float gloss = 0.2f) {
  return authoring::Paint("Obstacle", c, gloss);
}

// A burst left where the obstacle stood: water from a hydrant, chips from a barrier.
void AddHitParticles(Scene& scene, GameObject& root, ObstacleScript& script, const Color& c,
                     float height) {
  GameObject* g = scene.CreateObject("HitParticles", &root.transform());
  g->transform().SetLocalPosition({0, height, 0});
  g->transform().SetLocalRotation(Math::Euler(-90, 0, 0));  // forward points up
  auto* p = g->AddComponent<ParticleSystem>();
  p->playOnAwake = false;
  p->loop = false;
  p->duration = 1.5f;
  p->rateOverTime = 0;
  p->bursts = {{0, 30}};
  p->startSpeed = 4;
  p->startLifetime = 1.2f;
  p->gravityModifier = 1;
  p->startColor = c;
  p->endColor = {c.r, c.g, c.b, 0};
  script.particles = p;
}

// The shape of a fixed obstacle's trigger: its body grown by 10 cm all round, so the truck
// reaches it before it touches the body.
void AddTrigger(GameObject& g, const Vector3& size, const Vector3& center) {
  auto* t = g.AddComponent<BoxCollider>();
  t->set_size(size + Vector3(0.2f, 0.2f, 0.2f));
  t->set_center(center);
  t->set_isTrigger(true);
}
}  // namespace

GameObject* BuildObstacle(Scene& scene, ObstacleKind kind) {
  GameObject* g = scene.CreateObject(std::string(kObstaclePrefabs[static_cast<int>(kind)]));
  g->set_layer(LayerMask::NameToLayer(ObstacleScript::kObstacleLayer));
  auto* script = g->AddComponent<ObstacleScript>();
  auto* body = g->AddComponent<Rigidbody>();
  auto* r = g->AddComponent<MeshRenderer>();
  switch (kind) {
    case ObstacleKind::Cone: {
      script->obstacleType = 1;
      body->set_mass(2);
      const auto base = Meshes::Box({0.4f, 0.04f, 0.4f});
      const auto cone = Meshes::Cylinder(0.12f, 0.6f, 12);
      const auto stripe = Meshes::Cylinder(0.13f, 0.08f, 12);
      r->mesh = Meshes::Compose({{base, At({0, 0.02f, 0})},
                                 {cone, At({0, 0.34f, 0})},
                                 {stripe, At({0, 0.42f, 0}), {1, 1, 1, 1}}});
      r->SetSharedMaterial(Paint({0.95f, 0.45f, 0.10f, 1}));
      auto* c = g->AddComponent<BoxCollider>();
      c->set_size({0.3f, 0.64f, 0.3f});
      c->set_center({0, 0.32f, 0});
      break;
    }
    case ObstacleKind::Crates: {
      script->obstacleType = 1;
      body->set_mass(6);
      const auto crate = Meshes::Box({0.5f, 0.4f, 0.5f});
      r->mesh = Meshes::Compose(
          {{crate, At({0, 0.2f, 0})}, {crate, At({0.02f, 0.6f, -0.03f}), {0.9f, 0.85f, 0.8f, 1}}});
      r->SetSharedMaterial(Paint({0.65f, 0.48f, 0.28f, 1}, 0.05f));
      auto* c = g->AddComponent<BoxCollider>();
      c->set_size({0.5f, 0.8f, 0.5f});
      c->set_center({0, 0.4f, 0});
      break;
    }
    case ObstacleKind::Barrier: {
      script->obstacleType = 0;
      body->set_mass(15);
      const auto leg = Meshes::Box({0.06f, 0.9f, 0.5f});
      const auto board = Meshes::Box({1.6f, 0.25f, 0.05f});
      r->mesh = Meshes::Compose({{leg, At({-0.7f, 0.45f, 0})},
                                 {leg, At({0.7f, 0.45f, 0})},
                                 {board, At({0, 0.75f, 0}), {1, 1, 1, 1}},
                                 {board, At({0, 0.35f, 0})}});
      r->SetSharedMaterial(Paint({0.85f, 0.12f, 0.10f, 1}));
      const Vector3 size(1.6f, 0.9f, 0.5f);
      auto* c = g->AddComponent<BoxCollider>();
      c->set_size(size);
      c->set_center({0, 0.45f, 0});
      AddTrigger(*g, size, {0, 0.45f, 0});
      AddHitParticles(scene, *g, *script, {1, 1, 1, 1}, 0.6f);
      break;
    }
    case ObstacleKind::Hydrant: {
      script->obstacleType = 0;
      body->set_mass(25);
      const auto post = Meshes::Cylinder(0.14f, 0.6f, 12);
      const auto cap = Meshes::Sphere(0.15f, 12, 8);
      const auto nozzle = Meshes::Cylinder(0.05f, 0.4f, 8);
      r->mesh = Meshes::Compose(
          {{post, At({0, 0.3f, 0})},
           {cap, At({0, 0.62f, 0})},
           {nozzle, glm::rotate(At({0, 0.42f, 0}), glm::radians(90.0f), Vector3(0, 0, 1))}});
      r->SetSharedMaterial(Paint({0.80f, 0.10f, 0.10f, 1}, 0.5f));
      const Vector3 size(0.32f, 0.75f, 0.32f);
      auto* c = g->AddComponent<BoxCollider>();
      c->set_size(size);
      c->set_center({0, 0.375f, 0});
      AddTrigger(*g, size, {0, 0.375f, 0});
      AddHitParticles(scene, *g, *script, {0.55f, 0.75f, 1.0f, 0.9f}, 0.5f);
      break;
    }
  }
  return g;
}

namespace {
// A sticker's picture: a bin of that kind's colour seen from the front on a white plate, the
// lid darker; wide and low for a skip. Tall plates: on a roof seen from the road they look
// square.
std::shared_ptr<Mesh> StickerMesh(const Color& binColor, bool skip) {
  const float w = kStickerWidth * (skip ? 0.8f : 0.56f), h = kStickerHeight * (skip ? 0.4f : 0.6f);
  Color lid = binColor * 0.7f;
  lid.a = 1;
  const float y = -kStickerHeight * 0.06f;
  return Meshes::Compose(
      {{Meshes::Box({kStickerWidth, kStickerHeight, 0.01f}), At({0, 0, 0}),
        {0.96f, 0.96f, 0.93f, 1}},
       {Meshes::Box({w, h, 0.006f}), At({0, y, -0.008f}), binColor},
       {Meshes::Box({w + 0.04f, 0.07f, 0.006f}), At({0, y + h / 2 + 0.035f, -0.008f}), lid}});
}

// A red cross over a sticker, a little inside its corners so neighbouring stickers keep apart.
std::shared_ptr<Mesh> CrossMesh() {
  const float angle = std::atan2(kStickerHeight, kStickerWidth);
  const auto bar = Meshes::Box({0.8f * std::hypot(kStickerWidth, kStickerHeight), 0.07f, 0.008f});
  return Meshes::Compose({{bar, glm::rotate(At({0, 0, -0.018f}), angle, Vector3(0, 0, 1))},
                          {bar, glm::rotate(At({0, 0, -0.018f}), -angle, Vector3(0, 0, 1))}});
}
}  // namespace

GameObject* BuildStickers(Scene& scene, Transform* parent) {
  GameObject* root = scene.CreateObject("Stickers", parent);
  auto add = [&](const std::string& name, float x, std::shared_ptr<Mesh> mesh, const Color& c) {
    GameObject* g = scene.CreateObject(name, &root->transform());
    g->transform().SetLocalPosition({x, 0, 0});
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(Paint(c, 0.3f));
    // A decal a few millimetres off its face: shadow-map depth cannot tell the two apart and
    // would stripe it with the face's own shadow.
    r->castShadows = false;
    r->receiveShadows = false;
    return g;
  };
  const auto cross = CrossMesh();
  for (int kind = 0; kind < kStickerBinKinds; ++kind) {
    const float x = kStickerSpacing * static_cast<float>(kind);
    add("Sticker_Bin" + std::to_string(kind), x, StickerMesh(BinDefForType(kind).color, false),
        {1, 1, 1, 1});
    add("Cross" + std::to_string(kind), x, cross, {0.85f, 0.08f, 0.08f, 1});
  }
  // Skips never go up: their sticker carries its cross for good (not named as a cross, which
  // the claw's levels take away).
  const float skipX = kStickerSpacing * kStickerBinKinds;
  GameObject* skip = add("Sticker_Skip", skipX, StickerMesh(BinDefForType(4).color, true),
                         {1, 1, 1, 1});
  add("SkipMark", 0, cross, {0.85f, 0.08f, 0.08f, 1})->transform().SetParent(&skip->transform(),
                                                                          false);
  root->AddComponent<StickerManager>();
  return root;
}

void RegisterObstaclePrefabs(Engine& engine) {
  for (int i = 0; i < 4; ++i) {
    const auto kind = static_cast<ObstacleKind>(i);
    engine.RegisterPrefab(
        {std::string(kObstaclePrefabs[i]), [kind](Scene& s) { return BuildObstacle(s, kind); }});
  }
  engine.RegisterPrefab({"Stickers", [](Scene& s) { return BuildStickers(s); }});
}
