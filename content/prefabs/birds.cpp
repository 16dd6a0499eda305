#include "content/prefabs/birds.h"

#include <memory>
#include <string>

#include "content/prefabs/authoring.h"
#include "engine/animation.h"
#include "engine/mesh.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "street/bird.h"

namespace {
using authoring::At;

// The model faces +z (the way a bird turns to fly) with its feet at the origin. Sizes are a
// pigeon's times kSize: a gull's, big enough to read on the truck's roof from the play camera.
// (The body itself stays unscaled: a carried piece hangs from it and would be scaled too.)
constexpr float kSize = 1.7f;
constexpr float kBodyHeight = 0.16f * kSize;  // the body's middle above the feet
constexpr float kShoulder = 0.07f * kSize;    // the wings' hinge, out from the middle line
constexpr float kFoldedAngle = -80;           // wings folded down along the sides
constexpr float kFlapUp = 55, kFlapDown = -35;
constexpr float kFlapSeconds = 0.28f;

struct Colours {
  Color body, wing, beak;
};
Colours ColoursOf(BirdLook look) {
  switch (look) {
    case BirdLook::Gull:
      return {{0.95f, 0.95f, 0.93f, 1}, {0.62f, 0.65f, 0.70f, 1}, {0.98f, 0.78f, 0.15f, 1}};
    case BirdLook::Pigeon:
      return {{0.56f, 0.58f, 0.64f, 1}, {0.42f, 0.44f, 0.52f, 1}, {0.85f, 0.55f, 0.35f, 1}};
    case BirdLook::Crow:
      return {{0.12f, 0.12f, 0.14f, 1}, {0.20f, 0.20f, 0.24f, 1}, {0.25f, 0.25f, 0.27f, 1}};
  }
  return {};
}

Matrix4x4 Scaled(const Vector3& at, const Vector3& size) {
  return glm::scale(At(at), size);
}

std::shared_ptr<Mesh> BodyMesh(const Colours& c) {
  const Color eye{0.05f, 0.05f, 0.05f, 1}, leg{0.90f, 0.55f, 0.25f, 1};
  const float k = kSize, h = kBodyHeight;
  return Meshes::Compose({
      {Meshes::Sphere(0.5f, 16, 10), Scaled({0, h, 0}, k * Vector3(0.16f, 0.15f, 0.28f)), c.body},
      {Meshes::Sphere(0.5f, 14, 10),
       Scaled(Vector3(0, h, 0) + k * Vector3(0, 0.09f, 0.12f), k * Vector3(0.11f, 0.11f, 0.11f)),
       c.body},
      {Meshes::Box(k * Vector3(0.035f, 0.03f, 0.08f)),
       At(Vector3(0, h, 0) + k * Vector3(0, 0.08f, 0.2f)), c.beak},
      {Meshes::Sphere(0.012f * k, 8, 6), At(Vector3(0, h, 0) + k * Vector3(0.045f, 0.115f, 0.15f)),
       eye},
      {Meshes::Sphere(0.012f * k, 8, 6), At(Vector3(0, h, 0) + k * Vector3(-0.045f, 0.115f, 0.15f)),
       eye},
      // The tail fans out behind, a little raised.
      {Meshes::Box(k * Vector3(0.1f, 0.015f, 0.12f)),
       glm::rotate(At(Vector3(0, h, 0) + k * Vector3(0, 0.02f, -0.17f)), glm::radians(15.0f),
                   Vector3(1, 0, 0)),
       c.wing},
      {Meshes::Cylinder(0.008f * k, 0.1f * k, 6), At(k * Vector3(0.035f, 0.05f, 0)), leg},
      {Meshes::Cylinder(0.008f * k, 0.1f * k, 6), At(k * Vector3(-0.035f, 0.05f, 0)), leg},
  });
}

// A wing hinged at its inner edge, reaching out along +x (the left one) or -x.
GameObject* AddWing(Scene& scene, Transform& body, const char* name, float side,
                    const std::shared_ptr<Material>& paint) {
  const float k = kSize;
  GameObject* wing = scene.CreateObject(name, &body);
  wing->transform().SetLocalPosition({side * kShoulder, kBodyHeight + 0.03f * k, 0});
  wing->transform().SetLocalRotation(Math::Euler(0, 0, side * kFoldedAngle));
  auto* r = wing->AddComponent<MeshRenderer>();
  r->mesh = Meshes::Compose({{Meshes::RoundedBox(k * Vector3(0.3f, 0.02f, 0.15f), 0.008f * k, 1),
                              At(k * Vector3(side * 0.15f, 0, -0.01f))},
                             {Meshes::RoundedBox(k * Vector3(0.12f, 0.018f, 0.1f), 0.008f * k, 1),
                              At(k * Vector3(side * 0.33f, 0, -0.03f))}});
  r->SetSharedMaterial(paint);
  return wing;
}

// "Perched": wings folded; "Flying": a steady flap. The bool "Fly" switches between them.
void AddWingAnimator(GameObject& body) {
  auto fold = std::make_shared<AnimationClip>("Perched", 0.2f);
  auto flap = std::make_shared<AnimationClip>("Flying", kFlapSeconds, true);
  for (float side : {1.0f, -1.0f}) {
    const std::string path = side > 0 ? "WingLeft" : "WingRight";
    fold->Curve(path, AnimProperty::Rotation, 2, AnimationCurve::Constant(side * kFoldedAngle));
    flap->Curve(path, AnimProperty::Rotation, 2,
                AnimationCurve({{0, side * kFlapDown},
                                {kFlapSeconds / 2, side * kFlapUp},
                                {kFlapSeconds, side * kFlapDown}}));
  }
  auto* animator = body.AddComponent<Animator>();
  animator->AddState("Perched", fold);
  animator->AddState("Flying", flap);
  animator->AddTransition(
      "Perched", {.to = "Flying", .conditions = {{AnimatorCondition::Mode::IsTrue, "Fly"}}});
  animator->AddTransition(
      "Flying", {.to = "Perched", .conditions = {{AnimatorCondition::Mode::IsFalse, "Fly"}}});
}
}  // namespace

Bird* AddBird(Scene& scene, Transform& truck, Transform& flyPoints, Transform& dropPoint,
              const BirdDef& def) {
  const Colours colours = ColoursOf(def.look);
  GameObject* perch = scene.CreateObject("BirdPerch", &truck);
  perch->transform().SetLocalPosition(def.perch);
  GameObject* body = scene.CreateObject("Bird", &perch->transform());
  auto* r = body->AddComponent<MeshRenderer>();
  r->mesh = BodyMesh(colours);
  r->SetSharedMaterial(authoring::Paint("Bird", {1, 1, 1, 1}, 0.3f));
  const auto wingPaint = authoring::Paint("BirdWing", colours.wing, 0.3f);
  AddWing(scene, body->transform(), "WingLeft", 1, wingPaint);
  AddWing(scene, body->transform(), "WingRight", -1, wingPaint);
  AddWingAnimator(*body);
  GameObject* grab = scene.CreateObject("GrabPoint", &body->transform());
  grab->transform().SetLocalPosition({0, -0.05f, 0.04f * kSize});  // in its feet

  auto* bird = perch->AddComponent<Bird>();
  bird->bird = &body->transform();
  bird->birdAnimator = body->GetComponent<Animator>();
  bird->grabPoint = &grab->transform();
  bird->dropPoint = &dropPoint;
  bird->truck = &truck;
  bird->birdFlyPoints = &flyPoints;
  bird->rubishMask = LayerMask::GetMask({"Rubbish"});
  bird->speed = def.speed;
  bird->rotSpeed = def.rotSpeed;
  bird->waitTime = def.waitTime;
  bird->radius = def.radius;
  perch->SetActive(false);
  return bird;
}
