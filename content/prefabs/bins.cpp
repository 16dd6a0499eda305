#include "content/prefabs/bins.h"

#include "content/prefabs/authoring.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/prefabs/rubbish.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "street/bin.h"
#include "street/bin_lid.h"
#include "street/bin_status.h"
#include "street/empty_checker.h"
#include "street/pile_rest.h"
#include "truck/bin_grab.h"

namespace {
constexpr int kMaxRubbish = 40;
// With rubbish at the default 0.6 the pair's friction is 0.15: pieces slide on a slope of 9
// degrees, and a bin held by the raised arm, its mouth 20 degrees below level, pours out.
constexpr float kShellFriction = 0.25f;

using authoring::At;
std::shared_ptr<Material> Paint(const Color& c, float gloss = 0.35f) {
  return authoring::Paint("Bin", c, gloss);
}

// A solid part of the bin's compound body, with its own mesh.
GameObject* Part(Scene& scene, const char* name, Transform* parent, const Vector3& center,
                 const Vector3& size) {
  GameObject* g = scene.CreateObject(name, parent);
  g->set_layer(parent->gameObject().layer());
  g->transform().SetLocalPosition(center);
  g->AddComponent<BoxCollider>()->set_size(size);
  return g;
}

// The open box: a floor and four walls, drawn as one mesh with wheels and a rim.
void AddShell(Scene& scene, GameObject& root, const BinDef& d) {
  const Vector3 s = d.size;
  const float w = d.wall;
  Transform* t = &root.transform();
  // The floor is the compound's first collider, so its material is the whole shell's: smooth
  // plastic, on which rubbish slides out of a bin tipped only a little past level.
  Part(scene, "Floor", t, {0, w / 2, 0}, {s.x, w, s.z})
      ->GetComponent<BoxCollider>()
      ->set_friction(kShellFriction);
  Part(scene, "WallFront", t, {0, s.y / 2, -s.z / 2 + w / 2}, {s.x, s.y, w});
  Part(scene, "WallBack", t, {0, s.y / 2, s.z / 2 - w / 2}, {s.x, s.y, w});
  Part(scene, "WallLeft", t, {-s.x / 2 + w / 2, s.y / 2, 0}, {w, s.y, s.z - 2 * w});
  Part(scene, "WallRight", t, {s.x / 2 - w / 2, s.y / 2, 0}, {w, s.y, s.z - 2 * w});

  const auto wall = Meshes::Box({1, 1, 1});
  const Color dark{0.12f, 0.12f, 0.12f, 1};
  auto scaled = [&](const Vector3& p, const Vector3& size) { return glm::scale(At(p), size); };
  std::vector<MeshPart> parts = {
      {wall, scaled({0, w / 2, 0}, {s.x, w, s.z})},
      {wall, scaled({0, s.y / 2, -s.z / 2 + w / 2}, {s.x, s.y, w})},
      {wall, scaled({0, s.y / 2, s.z / 2 - w / 2}, {s.x, s.y, w})},
      {wall, scaled({-s.x / 2 + w / 2, s.y / 2, 0}, {w, s.y, s.z - 2 * w})},
      {wall, scaled({s.x / 2 - w / 2, s.y / 2, 0}, {w, s.y, s.z - 2 * w})},
      {wall, scaled({0, s.y - 0.02f, 0}, {s.x + 0.03f, 0.04f, s.z + 0.03f})},
  };
  const auto wheel = Meshes::Cylinder(0.09f, 0.05f, 12);
  for (float side : {-1.0f, 1.0f})
    parts.push_back({wheel,
                     glm::rotate(At({side * (s.x / 2 + 0.02f), 0.09f, s.z / 2 - 0.1f}),
                                 glm::radians(90.0f), Vector3(0, 0, 1)),
                     dark});
  auto* r = root.AddComponent<MeshRenderer>();
  r->mesh = Meshes::Compose(parts);
  r->SetSharedMaterial(Paint(d.color));
}

// The lid: its own light body on a hinge along the top edge over the wheels (the kerb side),
// closed until the setup sequence releases its opening limit. The claw tips a bin toward the
// road side, so that hinge ends up above the mouth and the lid falls open under its own weight;
// hinged at the mouth's lower edge it stood balanced on it and held the rubbish in.
void AddLid(Scene& scene, GameObject& root, const BinDef& d) {
  const Vector3 s = d.size;
  GameObject* lid = scene.CreateObject("Lid", &root.transform());
  lid->set_layer(root.layer());
  lid->transform().SetLocalPosition({0, s.y + 0.02f, 0});
  const Vector3 size(s.x + 0.04f, 0.04f, s.z + 0.04f);
  lid->AddComponent<BoxCollider>()->set_size(size);
  auto* r = lid->AddComponent<MeshRenderer>();
  r->mesh = Meshes::RoundedBox(size, 0.015f, 2);
  Color c = d.color;
  c.r *= 0.8f;
  c.g *= 0.8f;
  c.b *= 0.8f;
  r->SetSharedMaterial(Paint(c));
  lid->AddComponent<Rigidbody>()->set_mass(d.lidMass);

  auto* hinge = root.AddComponent<HingeJoint>();
  hinge->set_connectedBody(lid->GetComponent<Rigidbody>());
  hinge->set_anchor({0, s.y + 0.02f, s.z / 2});
  // Opening turns the lid's free edge up and over toward the road: a positive angle.
  hinge->set_axis({-1, 0, 0});
  hinge->set_limits({0, 0, 0});
  hinge->set_useLimits(true);
}

void AddContents(Scene& scene, GameObject& root, const BinDef& d) {
  GameObject* contents = scene.CreateObject("Contents", &root.transform());
  const int count = std::clamp(d.rubbishCount, 0, kMaxRubbish);
  // A loose grid inside the walls, bottom up, so no two pieces start overlapping.
  const float cell = 0.19f;
  const int across = std::max(1, static_cast<int>((d.size.x - 2 * d.wall) / cell));
  const int deep = std::max(1, static_cast<int>((d.size.z - 2 * d.wall) / cell));
  for (int i = 0; i < count; ++i) {
    const int layer = i / (across * deep);
    const int ix = i % across;
    const int iz = (i / across) % deep;
    RubbishDef piece = d.fill == BinFill::Balls  ? BouncyBallVariety(i)
                       : d.fill == BinFill::Eggs ? EggVariety(i)
                                                 : RubbishVariety(i);
    piece.size = std::min(piece.size, cell * 0.85f);
    GameObject* g = BuildRubbish(scene, piece, &contents->transform());
    g->transform().SetLocalPosition({(static_cast<float>(ix) - (across - 1) / 2.0f) * cell,
                                     d.wall + cell * (0.5f + static_cast<float>(layer)),
                                     (static_cast<float>(iz) - (deep - 1) / 2.0f) * cell});
  }
  GameObject* checker = scene.CreateObject("EmptyChecker", &root.transform());
  checker->set_layer(root.layer());
  checker->transform().SetLocalPosition({0, (d.size.y + d.wall) / 2, 0});
  auto* box = checker->AddComponent<BoxCollider>();
  box->set_size({d.size.x - 2 * d.wall, d.size.y - d.wall, d.size.z - 2 * d.wall});
  box->set_isTrigger(true);
  checker->AddComponent<EmptyChecker>();
}

// The bar the claw closes on, across the road side; on "BinGrab" so that the hopper tells a
// bin that fell in (its handle enters) from one tipped over it (only the body touches).
void AddHandleAndProbe(Scene& scene, GameObject& root, const BinDef& d) {
  GameObject* handle = scene.CreateObject("BinGrab", &root.transform());
  handle->set_layer(LayerMask::NameToLayer("BinGrab"));
  handle->transform().SetLocalPosition({0, d.size.y * 0.6f, -d.size.z / 2 - 0.04f});
  const Vector3 bar(d.size.x * 0.8f, 0.06f, 0.06f);
  handle->AddComponent<BoxCollider>()->set_size(bar);
  auto* r = handle->AddComponent<MeshRenderer>();
  r->mesh = Meshes::Box(bar);
  r->SetSharedMaterial(Paint({0.15f, 0.15f, 0.15f, 1}));

  GameObject* probe = scene.CreateObject("BinStatus", &root.transform());
  probe->set_layer(root.layer());
  probe->transform().SetLocalPosition({0, d.size.y * 0.6f, 0});
  auto* box = probe->AddComponent<BoxCollider>();
  box->set_size({d.size.x + 0.3f, d.size.y * 0.8f, d.size.z + 0.3f});
  box->set_isTrigger(true);
  probe->AddComponent<BinStatus>();
}

// Shows a bin's cannot-lift marks exactly while the claw cannot lift it. Liftability follows
// the claw's upgrades, so it is read every frame rather than fixed when the bin is built.
class CannotLiftMarks : public Component {
 public:
  void Update() override {
    const Bin* bin = GetComponent<Bin>();
    const bool show = bin && !bin->IsLiftable;
    if (show == shown_) return;
    shown_ = show;
    for (const Ref<GameObject>& mark : marks)
      if (mark) mark->SetActive(show);
  }
  std::vector<Ref<GameObject>> marks;

 private:
  bool shown_ = true;  // the marks are built visible
};

// A red cross, standing a little off the face it is drawn on (local -z).
std::shared_ptr<Mesh> CrossMark(float size) {
  const auto bar = Meshes::Box({size * 1.2f, size * 0.16f, 0.01f});
  return Meshes::Compose(
      {{bar, glm::rotate(At({0, 0, -0.012f}), glm::radians(45.0f), Vector3(0, 0, 1))},
       {bar, glm::rotate(At({0, 0, -0.012f}), glm::radians(-45.0f), Vector3(0, 0, 1))}});
}

// The same red cross as on the truck's stickers, on the bin's road side and on its lid: what the
// stickers cross out, the street crosses out too, so a player sees which bins stay put before
// trying one.
void AddCannotLiftMarks(Scene& scene, GameObject& root, const BinDef& d) {
  const auto red = Paint({0.85f, 0.08f, 0.08f, 1}, 0.3f);
  auto* marks = root.AddComponent<CannotLiftMarks>();
  auto mark = [&](const char* name, Transform& parent, const Vector3& at, const Quaternion& turn,
                  float size) {
    GameObject* g = scene.CreateObject(name, &parent);
    g->transform().SetLocalPosition(at);
    g->transform().SetLocalRotation(turn);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = CrossMark(size);
    r->SetSharedMaterial(red);
    r->castShadows = false;
    r->receiveShadows = false;  // a decal: see the truck's stickers
    marks->marks.push_back(g);
  };
  const float front = 0.7f * std::min(d.size.x, d.size.y);
  mark("CannotLiftFront", root.transform(), {0, d.size.y * 0.5f, -d.size.z / 2},
       Quaternion(1, 0, 0, 0), front);
  // Flat on the lid, facing up.
  if (Transform* lid = root.transform().Find("Lid"))
    mark("CannotLiftLid", *lid, {0, 0.02f, 0}, Math::Euler(90, 0, 0),
         0.7f * std::min(d.size.x, d.size.z));
}

// The special bins' bodies: a television and a briefcase, solid, with no rubbish.
void AddSpecialBody(Scene& scene, GameObject& root, const BinDef& d) {
  const Vector3 s = d.size;
  Part(scene, "Body", &root.transform(), {0, s.y / 2, 0}, s);
  auto* r = root.AddComponent<MeshRenderer>();
  const auto box = Meshes::RoundedBox(s, 0.03f, 2);
  std::vector<MeshPart> parts = {{box, At({0, s.y / 2, 0})}};
  if (d.specialBinType == SpecialBinTypes::Frenzy) {
    const auto screen = Meshes::Box({s.x * 0.75f, s.y * 0.65f, 0.02f});
    parts.push_back({screen, At({0, s.y * 0.55f, -s.z / 2 - 0.01f}), {0.45f, 0.85f, 1.0f, 1}});
    const auto antenna = Meshes::Cylinder(0.01f, 0.35f, 6);
    for (float side : {-1.0f, 1.0f})
      parts.push_back({antenna,
                       glm::rotate(At({side * 0.08f, s.y + 0.15f, 0}), glm::radians(side * 25.0f),
                                   Vector3(0, 0, 1)),
                       {0.2f, 0.2f, 0.2f, 1}});
  } else {
    const auto clasp = Meshes::Box({0.06f, 0.05f, 0.02f});
    for (float side : {-1.0f, 1.0f})
      parts.push_back({clasp,
                       At({side * s.x * 0.3f, s.y * 0.85f, -s.z / 2 - 0.01f}),
                       {0.95f, 0.80f, 0.25f, 1}});
  }
  r->mesh = Meshes::Compose(parts);
  r->SetSharedMaterial(Paint(d.color, 0.5f));
}
}  // namespace

GameObject* BuildBin(Scene& scene, const BinDef& def) {
  // A special bin is named after its kind: the magnet tells a TV or a briefcase by its name.
  const std::string_view name = !def.special ? "Bin"
                                : def.specialBinType == SpecialBinTypes::Cash
                                    ? kBinPrefabs[11]
                                    : kBinPrefabs[Bin::kSpecialBinType];
  GameObject* root = scene.CreateObject(std::string(name));
  root->set_layer(LayerMask::NameToLayer("Bin"));
  root->AddComponent<Rigidbody>()->set_mass(def.mass > 0 ? def.mass : 6);
  if (def.special) {
    AddSpecialBody(scene, *root, def);
  } else {
    AddShell(scene, *root, def);
    AddLid(scene, *root, def);
    AddContents(scene, *root, def);
    AddCannotLiftMarks(scene, *root, def);
  }
  AddHandleAndProbe(scene, *root, def);
  Bin* bin = root->AddComponent<Bin>();
  bin->specialBinType = def.specialBinType;
  // After the Bin: the handle finds it on its parent when it wakes.
  root->transform().Find("BinGrab")->gameObject().AddComponent<BinGrab>();
  root->AddComponent<BinLid>();
  if (!def.special) root->AddComponent<PileRest>();
  return root;
}

BinDef BinDefForType(int binType) {
  BinDef d;
  switch (binType) {
    case 0:  // the small green wheelie bin every arm lifts
      return d;
    case 1:
      d.size = {0.65f, 1.0f, 0.75f};
      d.mass = 8;
      d.color = {0.15f, 0.35f, 0.75f, 1};
      d.rubbishCount = 12;
      return d;
    case 2:
      d.size = {0.7f, 1.05f, 0.8f};
      d.mass = 10;
      d.color = {0.45f, 0.46f, 0.48f, 1};
      d.rubbishCount = 14;
      return d;
    case 3:
      d.size = {0.75f, 1.1f, 0.85f};
      d.mass = 12;
      d.color = {0.12f, 0.12f, 0.14f, 1};
      d.rubbishCount = 16;
      return d;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: {
      // Skips: too big for any arm; they stay where they stand.
      constexpr Color kSkips[] = {{0.90f, 0.75f, 0.10f, 1},
                                  {0.75f, 0.18f, 0.14f, 1},
                                  {0.20f, 0.35f, 0.70f, 1},
                                  {0.20f, 0.50f, 0.25f, 1},
                                  {0.50f, 0.30f, 0.18f, 1}};
      d.size = {1.4f, 1.0f, 1.0f};
      d.wall = 0.06f;
      d.mass = 60;
      d.lidMass = 3;
      d.color = kSkips[binType - 4];
      d.rubbishCount = 20;
      return d;
    }
    case 9:  // the gold bin: small, liftable, every piece worth most
      d.color = {0.95f, 0.75f, 0.20f, 1};
      d.rubbishCount = 10;
      return d;
    case 10:
      d.special = true;
      d.specialBinType = SpecialBinTypes::Frenzy;
      d.size = {0.7f, 0.55f, 0.55f};
      d.mass = 8;
      d.color = {0.30f, 0.25f, 0.22f, 1};
      d.rubbishCount = 0;
      return d;
    default:
      LogWarning(Str("BinDefForType: no bin of type ", binType, "; the small bin is used"));
      return d;
  }
}

void RegisterBinPrefabs(Engine& engine) {
  for (int type = 0; type <= 10; ++type) {
    const BinDef def = BinDefForType(type);
    engine.RegisterPrefab(
        {std::string(kBinPrefabs[type]), [def](Scene& s) { return BuildBin(s, def); }});
  }
  BinDef briefcase = BinDefForType(10);
  briefcase.specialBinType = SpecialBinTypes::Cash;
  briefcase.size = {0.75f, 0.5f, 0.2f};
  briefcase.mass = 5;
  briefcase.color = {0.35f, 0.20f, 0.10f, 1};
  engine.RegisterPrefab(
      {std::string(kBinPrefabs[11]), [briefcase](Scene& s) { return BuildBin(s, briefcase); }});
}
