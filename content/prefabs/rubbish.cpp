/*
 * Turns a piece number into a look, and a look into a physical object. The variety functions are
 * plain arithmetic on the index, so the same index gives the same piece every time. BuildRubbish
 * then makes the object, pairing the drawn mesh with a collider of matching proportions, both
 * scaled from the one size. The registered prefabs go through the same two steps, with the look
 * fixed at registration.
 */
#include "content/prefabs/rubbish.h"

#include "content/prefabs/authoring.h"

#include <algorithm>
#include <memory>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "street/trash.h"

namespace {
// Egg is left out, so the cycling mix never yields one; only EggVariety asks for it.
constexpr RubbishShape kShapes[] = {RubbishShape::Carton, RubbishShape::PaperBall,
                                    RubbishShape::Bottle, RubbishShape::Can, RubbishShape::Peel};
// Must keep the order of kShapes: RegisterRubbishPrefabs pairs name i with the shape
// RubbishVariety(i) picks.
constexpr const char* kShapeNames[] = {"Carton", "PaperBall", "Bottle", "Can", "Peel"};

// Colours of everyday rubbish: brown card, white paper, green glass, red tin, yellow peel...
constexpr Color kColors[] = {{0.72f, 0.55f, 0.35f, 1}, {0.93f, 0.93f, 0.90f, 1},
                             {0.20f, 0.60f, 0.30f, 1}, {0.80f, 0.20f, 0.18f, 1},
                             {0.95f, 0.82f, 0.20f, 1}, {0.25f, 0.45f, 0.85f, 1},
                             {0.55f, 0.30f, 0.60f, 1}};

}  // namespace

// Shape, colour and size cycle with periods 5, 7 and 3, which share no factor, so a combination
// recurs only after 105 pieces. Index 4 gives a Peel, colour 12 % 7 = 5 and size 0.14. Negative
// indices count as 0, which keeps the array lookups in range.
RubbishDef RubbishVariety(int index) {
  const int i = std::max(index, 0);
  RubbishDef def;
  def.shape = kShapes[i % 5];
  // Stepping by 3 still visits all seven colours, in the order 0, 3, 6, 2, 5, 1, 4, but
  // neighbouring pieces get colours that are not adjacent in the table.
  def.color = kColors[(i * 3) % 7];
  def.size = 0.12f + 0.02f * static_cast<float>(i % 3);
  return def;
}

RubbishDef BouncyBallVariety(int index) {
  constexpr Color kBright[] = {{0.95f, 0.20f, 0.25f, 1}, {0.15f, 0.55f, 0.95f, 1},
                               {0.98f, 0.80f, 0.10f, 1}, {0.25f, 0.85f, 0.35f, 1},
                               {0.85f, 0.30f, 0.90f, 1}, {1.00f, 0.55f, 0.10f, 1}};
  RubbishDef def;
  def.shape = RubbishShape::PaperBall;
  def.color = kBright[std::max(index, 0) % 6];
  def.size = 0.16f;
  def.mass = 0.1f;
  def.gloss = 0.8f;
  return def;
}

// Indices 0, 3, 6 and so on are white, the two between them brown.
RubbishDef EggVariety(int index) {
  RubbishDef def;
  def.shape = RubbishShape::Egg;
  def.color = std::max(index, 0) % 3 == 0 ? Color{0.97f, 0.95f, 0.90f, 1}
                                          : Color{0.80f, 0.58f, 0.38f, 1};
  def.size = 0.15f;
  def.mass = 0.06f;
  def.gloss = 0.5f;
  return def;
}

GameObject* BuildRubbish(Scene& scene, const RubbishDef& in, Transform* parent) {
  RubbishDef def = in;
  // Written as a negated range test so that a NaN size, which fails every comparison, also gets
  // the fallback.
  if (!(def.size >= 0.05f && def.size <= 0.4f)) {
    LogWarning(Str("BuildRubbish: size ", def.size, " is outside 0.05..0.4 m; 0.14 m used"));
    def.size = 0.14f;
  }
  GameObject* g = scene.CreateObject("Rubbish", parent);
  g->set_layer(LayerMask::NameToLayer("Rubbish"));
  const float s = def.size;
  auto* render = g->AddComponent<MeshRenderer>();
  render->SetSharedMaterial(authoring::Paint("Rubbish", def.color, def.gloss));
  // Each case sets both mesh and collider. There is no default, so a new shape without a case
  // would be invisible and have nothing to collide with.
  switch (def.shape) {
    case RubbishShape::Carton: {
      const Vector3 box(s, s * 0.8f, s * 0.6f);
      render->mesh = Meshes::Box(box);
      g->AddComponent<BoxCollider>()->set_size(box);
      break;
    }
    case RubbishShape::PaperBall:
      render->mesh = Meshes::Sphere(s / 2, 10, 8);
      g->AddComponent<SphereCollider>()->set_radius(s / 2);
      break;
    case RubbishShape::Bottle: {
      render->mesh = Meshes::Capsule(s * 0.25f, s * 1.3f, 10, 4);
      auto* c = g->AddComponent<CapsuleCollider>();
      c->set_radius(s * 0.25f);
      c->set_height(s * 1.3f);
      break;
    }
    case RubbishShape::Can: {
      render->mesh = Meshes::Cylinder(s * 0.3f, s * 0.8f, 10);
      // A squashed can: an eight-sided prism is close enough to roll like one.
      std::vector<Vector3> points;
      // Eight corners 45 degrees apart, each at the bottom and top, give 16 hull points on the
      // drawn cylinder's radius and height.
      for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 3.14159265f / 4;
        for (float y : {-s * 0.4f, s * 0.4f})
          points.push_back({std::cos(a) * s * 0.3f, y, std::sin(a) * s * 0.3f});
      }
      g->AddComponent<ConvexHullCollider>()->SetPoints(std::move(points));
      break;
    }
    case RubbishShape::Egg: {
      // Taller than wide; a capsule rolls and wobbles like one.
      render->mesh = Meshes::Compose(
          {{Meshes::Sphere(s / 2, 12, 10), glm::scale(Matrix4x4(1.0f), Vector3(0.75f, 1, 0.75f))}});
      auto* c = g->AddComponent<CapsuleCollider>();
      // The sphere squeezed to 0.75 is 0.375 s in half-width, so the collider sits just inside the
      // drawn shell.
      c->set_radius(s * 0.36f);
      c->set_height(s);
      break;
    }
    case RubbishShape::Peel: {
      const Vector3 box(s, s * 0.25f, s * 0.5f);
      render->mesh = Meshes::RoundedBox(box, s * 0.1f, 2);
      g->AddComponent<BoxCollider>()->set_size(box);
      break;
    }
  }
  auto* body = g->AddComponent<Rigidbody>();
  // A zero, negative or NaN mass falls back to 0.15 kg.
  body->set_mass(def.mass > 0 ? def.mass : 0.15f);
  // Small and quick when tipped out: swept so they do not pass through the hopper's walls.
  body->set_collisionDetectionMode(CollisionDetectionMode::Continuous);
  body->set_angularDrag(0.3f);
  g->AddComponent<Trash>();
  return g;
}

void RegisterRubbishPrefabs(Engine& engine) {
  for (int i = 0; i < 5; ++i) {
    RubbishDef def = RubbishVariety(i);
    // The factory runs after this loop has moved on, so it captures its own copy of def; a
    // reference would dangle.
    engine.RegisterPrefab({std::string("Rubbish_") + kShapeNames[i],
                           [def](Scene& s) { return BuildRubbish(s, def); }});
  }
}
