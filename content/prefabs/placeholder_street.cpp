/*
 * Builds a fixed stretch of street out of simple meshes, with no state kept between calls.
 * AddPlaceholderStreet sets the ambience, creates the light, then hangs the ground, road,
 * pavements, bins, houses and trees under one root object. The helpers either merge coloured parts
 * into one mesh or put a mesh and material on a new child. Heights are stacked by hand from y = 0,
 * so changing one thickness means moving whatever rests on it.
 */
#include "content/prefabs/placeholder_street.h"

#include "content/prefabs/authoring.h"

#include <memory>

#include "engine/mesh.h"
#include "engine/render.h"

namespace {
constexpr float kStreetLength = 400;  // metres along x, centred on the origin
constexpr float kRoadWidth = 8;
constexpr float kPavementWidth = 3;

// The position is local to the parent. The renderer is returned so that a caller can still change
// it, as the lane marks do to drop their shadows.
MeshRenderer* AddMesh(Scene& scene, const char* name, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<Material> material, const Vector3& position,
                      Transform* parent) {
  GameObject* g = scene.CreateObject(name, parent);
  g->transform().SetLocalPosition(position);
  auto* r = g->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->SetSharedMaterial(std::move(material));
  return r;
}

std::shared_ptr<Material> Paint(const char* name, Color c, float gloss = 0.1f) {
  return authoring::Paint(name, c, gloss);
}

// Sets only the ambience in the current render settings; the directional light is created by
// AddPlaceholderStreet.
void AddSunAndSky() {
  authoring::SetDaylightAmbience(RenderSettings::Current());
}

// Lane marks and kerb stones merged into one mesh each: hundreds of parts, one draw.
std::shared_ptr<Mesh> LaneMarks() {
  std::vector<MeshPart> parts;
  const auto dash = Meshes::Box({2.0f, 0.02f, 0.18f});
  // Dashes are centred every 5 m from -200 up to, but not including, 200: 80 dashes of 2 m with 3
  // m gaps.
  for (float x = -kStreetLength / 2; x < kStreetLength / 2; x += 5)
    parts.push_back({dash, glm::translate(Matrix4x4(1.0f), Vector3(x, 0, 0))});
  return Meshes::Compose(parts);
}

std::shared_ptr<Mesh> Tree() {
  // The trunk spans 0 to 2 m and the crown 1.6 to 4.2 m, so they overlap and no gap shows.
  const auto trunk = Meshes::Cylinder(0.18f, 2.0f, 10);
  const auto crown = Meshes::Sphere(1.3f, 16, 10);
  return Meshes::Compose(
      {{trunk, glm::translate(Matrix4x4(1.0f), Vector3(0, 1, 0)), {0.45f, 0.30f, 0.18f, 1}},
       {crown, glm::translate(Matrix4x4(1.0f), Vector3(0, 2.9f, 0)), {0.30f, 0.62f, 0.25f, 1}}});
}

// Stands on y = 0. The roof slab overhangs the walls by 0.2 m on each side, and the door is on the
// -z face, which looks at the road because the houses stand on its +z side.
std::shared_ptr<Mesh> House(const Vector3& size, const Color& wall, const Color& roof) {
  const auto body = Meshes::Box(size);
  const auto top = Meshes::Box({size.x + 0.4f, 0.35f, size.z + 0.4f});
  const auto door = Meshes::Box({0.9f, 1.8f, 0.1f});
  return Meshes::Compose(
      {{body, glm::translate(Matrix4x4(1.0f), Vector3(0, size.y / 2, 0)), wall},
       {top, glm::translate(Matrix4x4(1.0f), Vector3(0, size.y + 0.17f, 0)), roof},
       {door,
        glm::translate(Matrix4x4(1.0f), Vector3(0, 0.9f, -size.z / 2 - 0.05f)),
        {0.35f, 0.22f, 0.15f, 1}}});
}
}  // namespace

void AddPlaceholderStreet(Scene& scene) {
  AddSunAndSky();
  GameObject* sun = scene.CreateObject("Directional Light");
  sun->transform().SetRotation(Math::Euler(50, -35, 0));
  sun->AddComponent<Light>()->intensity = 0.75f;

  GameObject* street = scene.CreateObject("Placeholder Street");
  Transform* root = &street->transform();
  const auto white = Paint("Marks", {0.95f, 0.95f, 0.92f, 1});
  AddMesh(scene, "Grass", Meshes::Plane(kStreetLength, 120),
          Paint("Grass", {0.42f, 0.64f, 0.32f, 1}, 0), {0, 0, 0}, root);
  // The top of the road is at 0.1, and the marks, 0.02 thick and centred at 0.11, rest exactly on
  // it.
  AddMesh(scene, "Road", Meshes::Box({kStreetLength, 0.1f, kRoadWidth}),
          Paint("Asphalt", {0.28f, 0.29f, 0.31f, 1}, 0.2f), {0, 0.05f, 0}, root);
  AddMesh(scene, "Lane Marks", LaneMarks(), white, {0, 0.11f, 0}, root)->castShadows = false;
  const auto pavement = Paint("Pavement", {0.72f, 0.71f, 0.68f, 1});
  for (float side : {-1.0f, 1.0f}) {
    // The centre lies at 5.5 on either side, so a pavement runs from 4, the road's edge, to 7.
    const float z = side * (kRoadWidth + kPavementWidth) / 2;
    AddMesh(scene, "Pavement", Meshes::Box({kStreetLength, 0.25f, kPavementWidth}), pavement,
            {0, 0.125f, z}, root);
  }

  // Bins along the far pavement, in the colours of the usual kerbside bins.
  const auto bin = Meshes::RoundedBox({0.7f, 1.1f, 0.8f}, 0.08f, 3);
  const Color binColors[] = {{0.20f, 0.55f, 0.25f, 1},
                             {0.15f, 0.35f, 0.75f, 1},
                             {0.30f, 0.30f, 0.32f, 1},
                             {0.85f, 0.55f, 0.10f, 1},
                             {0.70f, 0.18f, 0.15f, 1}};
  const float pavementZ = (kRoadWidth + kPavementWidth) / 2;
  // A bin 1.1 high centred at 0.8 has its bottom at 0.25, the pavement's top. The five colours
  // repeat after the fifth bin.
  for (int i = 0; i < 10; ++i) {
    const Color& c = binColors[i % 5];
    AddMesh(scene, "Bin", bin, Paint("Bin", c, 0.35f),
            {-18.0f + static_cast<float>(i) * 4.5f, 0.8f, pavementZ}, root);
  }

  const auto tree = Tree();
  const Color walls[] = {{0.86f, 0.78f, 0.64f, 1},
                         {0.78f, 0.52f, 0.42f, 1},
                         {0.90f, 0.88f, 0.84f, 1},
                         {0.62f, 0.70f, 0.78f, 1}};
  // White, because houses and trees carry their colours in their parts and share this material.
  const auto houseMaterial = Paint("House", {1, 1, 1, 1}, 0.05f);
  // Houses stand 9 m apart with a tree halfway between, at z 7.3, just beyond the pavement.
  // Heights cycle through 4.5, 5.5 and 6.5 m.
  for (int i = 0; i < 12; ++i) {
    const float x = -40.0f + static_cast<float>(i) * 9.0f;
    const Vector3 size(6.5f, 4.5f + static_cast<float>(i % 3), 6);
    AddMesh(scene, "House", House(size, walls[i % 4], {0.45f, 0.28f, 0.24f, 1}), houseMaterial,
            {x, 0, pavementZ + kPavementWidth / 2 + 6}, root);
    AddMesh(scene, "Tree", tree, houseMaterial,
            {x + 4.5f, 0, pavementZ + 0.3f + kPavementWidth / 2}, root);
  }
}
