/*
 * Generates the truck paints and hat models in code. Patterns are drawn into bitmaps, wrapped in
 * materials and collected by SkinMaterials under names ending in "Body" and "Cab"; NeonSkins then
 * looks its variants up by those names, so it needs a library that holds them. Each hat is a
 * function returning coloured parts, and RegisterHatPrefabs stores that function in a prefab
 * builder that joins the parts into one mesh when it runs.
 */
#include "content/prefabs/cosmetics.h"

#include <cmath>

#include "content/prefabs/authoring.h"
#include "economy/truck_cosmetic.h"
#include "engine/draw2d.h"
#include "engine/engine.h"
#include "engine/mesh.h"
#include "engine/scene.h"

namespace {
using authoring::Paint;

// [SECTION] Painted textures

// A small fixed generator, so the patterns are the same on every run and machine.
struct Lcg {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    // Keeps the upper 24 bits and divides by 2^24, so the result is at least 0 and below 1. A
    // float holds 24 bits exactly; dividing the full 32 could round up to 1.
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
};

void Put(Bitmap& b, int x, int y, Color c) {
  // Coordinates wrap instead of being dropped: on a width of 128, x = -3 becomes 125. The second
  // remainder is needed because the first keeps the minus sign. Alpha is always written as opaque.
  uint8_t* p = b.Pixel((x % b.width + b.width) % b.width, (y % b.height + b.height) % b.height);
  p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255);
  p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255);
  p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255);
  p[3] = 255;
}

void Fill(Bitmap& b, Color c) {
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) Put(b, x, y, c);
}

// Tawny fur with dark rosettes: broken rings around a brown centre, wrapping at the edges so
// the texture tiles.
std::shared_ptr<Bitmap> LeopardTexture() {
  auto b = Bitmap::Create(128, 128);
  const Color fur{0.93f, 0.70f, 0.32f, 1}, centre{0.72f, 0.45f, 0.16f, 1},
      ring{0.16f, 0.10f, 0.05f, 1};
  Fill(*b, fur);
  // The seed and the order of the draws (x, y, radius, gap) fix the pattern. An extra draw inside
  // the loop would shift every later spot.
  Lcg rng{7};
  for (int spot = 0; spot < 34; ++spot) {
    const float cx = rng.Next() * 128, cy = rng.Next() * 128;
    const float r = 5 + rng.Next() * 4;
    const float gap = rng.Next() * 6.283f;  // where the ring is broken
    // The radius stays below 9 and the ring ends 2 pixels further out, below 11, so a square of 13
    // each way holds any spot.
    for (int dy = -13; dy <= 13; ++dy)
      for (int dx = -13; dx <= 13; ++dx) {
        // Inside r - 1.5 is the brown centre, and the next 3.5 pixels are the ring. The ring is
        // left out within 0.6 radians either side of the gap, where whatever was painted before
        // stays. std::remainder measures the shorter way round: an angle of -3.1 against a gap at
        // 3.1 differs by -6.2, which becomes about 0.08 and so counts as inside the gap.
        const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        const float a = std::atan2(static_cast<float>(dy), static_cast<float>(dx));
        const int x = static_cast<int>(cx) + dx, y = static_cast<int>(cy) + dy;
        if (d < r - 1.5f) {
          Put(*b, x, y, centre);
        } else if (d < r + 2.0f && std::abs(std::remainder(a - gap, 6.283f)) > 0.6f) {
          Put(*b, x, y, ring);
        }
      }
  }
  b->Touch();
  return b;
}

// Flames licking up from the bottom edge over a black body: yellow at the root, orange, then a
// red tip.
std::shared_ptr<Bitmap> FlamesTexture() {
  auto b = Bitmap::Create(128, 128);
  Fill(*b, {0.07f, 0.06f, 0.07f, 1});
  for (int x = 0; x < 128; ++x) {
    // u covers one full turn over the width, so each wave needs a whole multiple (4, 9, 17) to
    // meet itself at the seam. The heights stay between 0.12 and 0.98 of the texture, which leaves
    // the top edge black.
    const float u = static_cast<float>(x) / 128 * 6.283f;
    // Tongue heights: a few waves that repeat across the width, so the texture tiles.
    const float h = 0.55f + 0.25f * std::sin(u * 4) + 0.12f * std::sin(u * 9 + 1.3f) +
                    0.06f * std::sin(u * 17 + 0.4f);
    for (int y = 0; y < 128; ++y) {
      const float up = 1 - static_cast<float>(y) / 127;  // 0 at the bottom row
      // The colour depends on the share of the tongue's own height, so short tongues show all
      // three bands too. With h = 0.5, a pixel at 0.2 gives 0.4 and is yellow, 0.3 gives 0.6 and
      // is orange, 0.45 gives 0.9 and is red, and anything above 0.5 keeps the background.
      const float t = up / std::max(h, 0.05f);
      if (t > 1) continue;
      Color c = t < 0.45f  ? Color{1.0f, 0.92f, 0.25f, 1}
                : t < 0.8f ? Color{1.0f, 0.55f, 0.08f, 1}
                           : Color{0.88f, 0.15f, 0.06f, 1};
      Put(*b, x, y, c);
    }
  }
  b->Touch();
  return b;
}

// Glowing lines on a near-black panel, a cell of a neon grid.
std::shared_ptr<Bitmap> NeonTexture(Color line) {
  auto b = Bitmap::Create(64, 64);
  Fill(*b, {0.02f, 0.03f, 0.06f, 1});
  for (int i = 0; i < 64; ++i)
    for (int w = 0; w < 3; ++w) {
      // Each line is three pixels wide, with the full colour in the middle and 0.55 of it on both
      // sides, which reads as a glow without any lighting.
      const float glow = w == 1 ? 1.0f : 0.55f;
      const Color c{line.r * glow, line.g * glow, line.b * glow, 1};
      Put(*b, i, 30 + w, c);  // horizontal
      Put(*b, 30 + w, i, c);  // vertical
      Put(*b, i, 1 + w, c);   // the cell's edge
    }
  b->Touch();
  return b;
}

std::shared_ptr<Material> Textured(const std::string& name, std::shared_ptr<Bitmap> texture,
                                   float gloss, Vector2 repeat,
                                   ShaderKind shader = ShaderKind::Lit) {
  // White paint leaves the texture's colours unchanged. The repeat belongs to the material, so a
  // body and a cab can share one bitmap at different scales.
  auto m = Paint(name, {1, 1, 1, 1}, gloss);
  m->shader = shader;
  m->mainTexture = std::move(texture);
  m->SetTextureScale("_MainTex", repeat);
  return m;
}

constexpr Color kNeonColours[] = {
    {0.15f, 0.95f, 1.0f, 1},  // cyan on the first truck
    {1.0f, 0.25f, 0.85f, 1},  // magenta
    {1.0f, 0.60f, 0.10f, 1},  // amber
};

// [SECTION] Hat models

Matrix4x4 Place(const Vector3& at, const Vector3& scale = {1, 1, 1},
                const Vector3& eulerDegrees = {0, 0, 0}) {
  // Read from right to left: the part is scaled first, then turned, then moved. The scale
  // therefore follows the part's own axes and the offset is affected by neither.
  return glm::translate(Matrix4x4(1.0f), at) *
         glm::mat4_cast(Math::Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z)) *
         glm::scale(Matrix4x4(1.0f), scale);
}

// A cone from stacked discs, `bands` colours alternating from the bottom up.
void AddCone(std::vector<MeshPart>& parts, Vector3 base, float radius, float height, int steps,
             std::initializer_list<Color> bands) {
  const std::vector<Color> colours(bands);
  // Each disc is centred half a step up, so the stack starts exactly at the base. For the party
  // hat (radius 0.42, height 1.2, 8 steps) the discs are 0.15 high and shrink from 0.44 to 0.0725;
  // the added 0.02 keeps the last ones from getting too thin. At least one colour must be passed,
  // since the remainder divides by their count.
  for (int i = 0; i < steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    const float r = radius * (1 - t) + 0.02f;
    const float h = height / static_cast<float>(steps);
    parts.push_back({Meshes::Cylinder(r, h, 20), Place(base + Vector3(0, h * (i + 0.5f), 0)),
                     colours[static_cast<size_t>(i) % colours.size()]});
  }
}

const auto kDisc = [](float r, float h) { return Meshes::Cylinder(r, h, 28); };

std::vector<MeshPart> CapParts() {
  const Color blue{0.15f, 0.35f, 0.85f, 1}, white{0.95f, 0.95f, 0.95f, 1};
  // Hats face -x and are built around y = 0. This sphere is centred there, so its lower half lies
  // below the origin. Its top is at 0.5 * 0.75 = 0.375, which is why the button sits at 0.38.
  return {{Meshes::Sphere(0.5f), Place({0, 0, 0}, {1.1f, 0.75f, 1.1f}), blue},
          {Meshes::Box({0.7f, 0.05f, 0.8f}), Place({-0.65f, 0.03f, 0}), blue},  // the peak, forward
          {Meshes::Sphere(0.08f), Place({0, 0.38f, 0}), white}};
}

std::vector<MeshPart> PartyParts() {
  std::vector<MeshPart> parts;
  AddCone(parts, {0, 0, 0}, 0.42f, 1.2f, 8,
          {{0.95f, 0.25f, 0.55f, 1}, {1.0f, 0.85f, 0.2f, 1}, {0.25f, 0.7f, 0.95f, 1}});
  parts.push_back({Meshes::Sphere(0.22f), Place({0, 1.25f, 0}), {1, 1, 1, 1}});
  return parts;
}

std::vector<MeshPart> TopHatParts() {
  const Color black{0.08f, 0.08f, 0.09f, 1};
  // The band's radius is 0.01 larger than the crown's so that it shows outside it; at equal radii
  // the two surfaces would coincide and flicker.
  return {{kDisc(0.7f, 0.06f), Place({0, 0.03f, 0}), black},
          {kDisc(0.42f, 1.0f), Place({0, 0.55f, 0}), black},
          {kDisc(0.43f, 0.16f), Place({0, 0.16f, 0}), {0.75f, 0.1f, 0.12f, 1}}};
}

std::vector<MeshPart> PropellerParts() {
  const Color red{0.9f, 0.15f, 0.12f, 1}, yellow{1.0f, 0.85f, 0.15f, 1};
  std::vector<MeshPart> parts{{Meshes::Sphere(0.5f), Place({0, 0, 0}, {1.0f, 0.8f, 1.0f}), red},
                              {kDisc(0.04f, 0.35f), Place({0, 0.55f, 0}), {0.3f, 0.3f, 0.3f, 1}}};
  // Two crossed bars make four blades, tilted by 12 degrees and set just above the shaft, which
  // ends at 0.725.
  for (float yaw : {0.0f, 90.0f})
    parts.push_back(
        {Meshes::Box({1.3f, 0.03f, 0.16f}), Place({0, 0.73f, 0}, {1, 1, 1}, {0, yaw, 12}), yellow});
  return parts;
}

std::vector<MeshPart> BeretParts() {
  const Color navy{0.12f, 0.12f, 0.30f, 1};
  return {{Meshes::Sphere(0.5f), Place({0.05f, 0.12f, 0}, {1.5f, 0.35f, 1.5f}, {0, 0, 10}), navy},
          {kDisc(0.05f, 0.15f), Place({0.05f, 0.3f, 0}), navy}};
}

std::vector<MeshPart> CowboyParts() {
  const Color leather{0.55f, 0.34f, 0.16f, 1}, band{0.25f, 0.14f, 0.06f, 1};
  // Brim and band are squeezed to 0.8 across the hat to suit the oblong crown. The band reaches
  // 0.42 by 0.336, just outside the crown's 0.4 by 0.325, so it stays visible.
  return {{kDisc(0.85f, 0.06f), Place({0, 0.05f, 0}, {1, 1, 0.8f}), leather},
          {Meshes::RoundedBox({0.8f, 0.5f, 0.65f}, 0.2f, 3), Place({0, 0.32f, 0}), leather},
          {kDisc(0.42f, 0.1f), Place({0, 0.14f, 0}, {1, 1, 0.8f}), band}};
}

std::vector<MeshPart> CrownParts() {
  const Color gold{1.0f, 0.80f, 0.18f, 1};
  std::vector<MeshPart> parts{{kDisc(0.45f, 0.3f), Place({0, 0.15f, 0}), gold}};
  const Color jewels[] = {{0.9f, 0.1f, 0.15f, 1}, {0.1f, 0.4f, 0.95f, 1}, {0.1f, 0.8f, 0.3f, 1}};
  for (int i = 0; i < 6; ++i) {
    // Six steps of 60 degrees in radians. Each spike is a box turned 45 degrees to stand on its
    // corner. The yaw is converted to degrees and negated because a positive turn about y goes
    // from +x towards -z, while these positions go towards +z.
    const float a = static_cast<float>(i) * 1.0472f;
    const Vector3 rim{std::cos(a) * 0.4f, 0, std::sin(a) * 0.4f};
    parts.push_back({Meshes::Box({0.16f, 0.3f, 0.16f}),
                     Place(rim + Vector3(0, 0.42f, 0), {1, 1, 1}, {0, -a * 57.3f, 45}), gold});
    // Jewels sit at radius 0.44, almost at the band's outer face of 0.45, so they stick out of it.
    // With three colours over six places, opposite jewels match.
    parts.push_back(
        {Meshes::Sphere(0.07f), Place(rim * 1.1f + Vector3(0, 0.15f, 0)), jewels[i % 3]});
  }
  return parts;
}

std::vector<MeshPart> FezParts() {
  const Color red{0.72f, 0.08f, 0.10f, 1};
  std::vector<MeshPart> parts;
  // Four discs of 0.15 make a body 0.6 high, narrowing from radius 0.4 to 0.31 in visible steps.
  for (int i = 0; i < 4; ++i)
    parts.push_back({kDisc(0.4f - 0.03f * i, 0.15f), Place({0, 0.075f + 0.15f * i, 0}), red});
  parts.push_back(
      {kDisc(0.02f, 0.3f), Place({0.2f, 0.5f, 0}, {1, 1, 1}, {0, 0, 40}), {0.1f, 0.1f, 0.1f, 1}});
  parts.push_back({Meshes::Capsule(0.05f, 0.3f), Place({0.33f, 0.35f, 0}), {0.1f, 0.1f, 0.1f, 1}});
  return parts;
}

std::vector<MeshPart> WizardParts() {
  const Color blue{0.20f, 0.15f, 0.65f, 1}, star{1.0f, 0.9f, 0.3f, 1};
  std::vector<MeshPart> parts{{kDisc(0.7f, 0.05f), Place({0, 0.03f, 0}), blue}};
  AddCone(parts, {0, 0.05f, 0}, 0.42f, 1.5f, 10, {blue});
  // The stars are placed by hand close to the cone's surface. The first is 0.36 from the axis,
  // where the cone's radius is about 0.356, so it is half sunk in. Changing the cone means moving
  // them as well.
  for (const Vector3& at : {Vector3(0.3f, 0.35f, 0.2f), Vector3(-0.2f, 0.7f, 0.2f),
                            Vector3(0.05f, 1.0f, -0.15f), Vector3(-0.25f, 0.3f, -0.22f)})
    parts.push_back({Meshes::Sphere(0.08f), Place(at), star});
  return parts;
}

std::vector<MeshPart> FiremanParts() {
  const Color red{0.85f, 0.1f, 0.08f, 1}, gold{1.0f, 0.78f, 0.2f, 1};
  return {{Meshes::Sphere(0.5f), Place({0, 0, 0}, {1.1f, 0.85f, 1.0f}), red},
          {kDisc(0.7f, 0.05f), Place({0.12f, 0.04f, 0}, {1.2f, 1, 1}), red},       // long back brim
          {Meshes::Box({0.04f, 0.3f, 0.8f}), Place({0, 0.38f, 0}), red},           // the comb
          {Meshes::Box({0.05f, 0.28f, 0.24f}), Place({-0.52f, 0.22f, 0}), gold}};  // badge
}

std::vector<MeshPart> BananaParts() {
  const Color yellow{1.0f, 0.88f, 0.2f, 1}, tip{0.35f, 0.25f, 0.1f, 1};
  std::vector<MeshPart> parts;
  // A crescent of overlapping capsules lying along the cab, curved upward at both ends.
  for (int i = 0; i < 7; ++i) {
    const float t = static_cast<float>(i - 3) / 3;  // -1..1
    // A parabola sets the heights: 0.2 in the middle and 0.5 at x = 0.65 on either side. The tips
    // below are placed by hand to match these ends.
    const Vector3 at{t * 0.65f, 0.2f + 0.3f * t * t, 0};
    parts.push_back({Meshes::Capsule(0.17f - 0.03f * std::abs(t), 0.45f),
                     Place(at, {1, 1, 1}, {0, 0, 90 - 40 * t}), yellow});
  }
  parts.push_back({Meshes::Sphere(0.07f), Place({0.68f, 0.55f, 0}), tip});
  parts.push_back({Meshes::Sphere(0.07f), Place({-0.68f, 0.55f, 0}), tip});
  return parts;
}

// Pairs a prefab name with the function that builds its parts. Storing the function means no
// geometry is made until a builder calls it.
struct HatModel {
  const char* name;
  std::vector<MeshPart> (*parts)();
};
constexpr HatModel kHats[] = {
    {"Hat_Cap", CapParts},       {"Hat_Party", PartyParts},
    {"Hat_TopHat", TopHatParts}, {"Hat_Propeller", PropellerParts},
    {"Hat_Beret", BeretParts},   {"Hat_Cowboy", CowboyParts},
    {"Hat_Crown", CrownParts},   {"Hat_Fez", FezParts},
    {"Hat_Wizard", WizardParts}, {"Hat_Fireman", FiremanParts},
    {"Hat_Banana", BananaParts},
};
}  // namespace

MaterialLibrary SkinMaterials() {
  MaterialLibrary m;
  // The library key and the material's own name are the same string. The "Body" and "Cab" endings
  // are a contract, as the icon painter finds pairs by them.
  auto plain = [&m](const std::string& skin, Color body, Color cab, float gloss) {
    m[skin + "Body"] = Paint(skin + "Body", body, gloss);
    m[skin + "Cab"] = Paint(skin + "Cab", cab, gloss);
  };
  plain("Green", {0.22f, 0.62f, 0.30f, 1}, {0.22f, 0.62f, 0.30f, 1}, 0.45f);
  plain("Red", {0.82f, 0.16f, 0.14f, 1}, {0.92f, 0.92f, 0.90f, 1}, 0.5f);
  plain("Blue", {0.16f, 0.38f, 0.85f, 1}, {0.10f, 0.22f, 0.55f, 1}, 0.5f);
  plain("Pink", {0.97f, 0.50f, 0.74f, 1}, {0.99f, 0.80f, 0.90f, 1}, 0.5f);
  plain("Silver", {0.78f, 0.80f, 0.84f, 1}, {0.62f, 0.64f, 0.68f, 1}, 0.95f);
  plain("Gold", {0.96f, 0.74f, 0.20f, 1}, {0.85f, 0.62f, 0.12f, 1}, 0.95f);
  const auto leopard = LeopardTexture();
  // The body repeats the pattern twice along its length and the cab once, using the same bitmap.
  m["LeopardBody"] = Textured("LeopardBody", leopard, 0.3f, {2, 1});
  m["LeopardCab"] = Textured("LeopardCab", leopard, 0.3f, {1, 1});
  const auto flames = FlamesTexture();
  m["FlamesBody"] = Textured("FlamesBody", flames, 0.6f, {2, 1});
  m["FlamesCab"] = Textured("FlamesCab", flames, 0.6f, {1, 1});
  for (size_t i = 0; i < std::size(kNeonColours); ++i) {
    const auto grid = NeonTexture(kNeonColours[i]);
    const std::string n = "Tron" + std::to_string(i);
    // Unlit, so the lines keep their brightness whatever the scene's lighting.
    m[n + "Body"] = Textured(n + "Body", grid, 0, {4, 2}, ShaderKind::Unlit);
    m[n + "Cab"] = Textured(n + "Cab", grid, 0, {2, 2}, ShaderKind::Unlit);
  }
  // The catalogue entry names the first truck's variant.
  m["TronBody"] = m["Tron0Body"];
  // The alias shares the material object instead of copying it: a change made through either key
  // shows under both, and the material is still named "Tron0Cab".
  m["TronCab"] = m["Tron0Cab"];
  return m;
}

std::vector<TruckSkin> NeonSkins(const MaterialLibrary& materials) {
  std::vector<TruckSkin> skins;
  for (size_t i = 0; i < std::size(kNeonColours); ++i) {
    TruckSkin s;
    // All variants carry the same id and differ only in their materials, so the id alone cannot
    // tell them apart. Their order follows the colour table.
    s.id = TruckSkinIDs::Tron;
    const std::string n = "Tron" + std::to_string(i);
    s.mainMatName = n + "Body";
    s.cabMatName = n + "Cab";
    // at() throws if the name is absent, so a library without the numbered neon materials fails
    // here instead of yielding a skin with no paint.
    s.mainMat = materials.at(s.mainMatName);
    s.cabMat = materials.at(s.cabMatName);
    skins.push_back(std::move(s));
  }
  return skins;
}

void RegisterHatPrefabs(Engine& engine) {
  for (const HatModel& hat : kHats) {
    // The builder copies the function pointer and the name pointer. Both stay valid after this
    // loop, since the name is a string literal. Each run composes a new mesh and a new material,
    // and the white paint leaves the colours to the parts, so a hat needs just one renderer.
    engine.RegisterPrefab({hat.name, [parts = hat.parts, name = hat.name](Scene& scene) {
                             GameObject* root = scene.CreateObject(name);
                             auto* r = root->AddComponent<MeshRenderer>();
                             r->mesh = Meshes::Compose(parts());
                             r->SetSharedMaterial(Paint(name, {1, 1, 1, 1}, 0.5f));
                             return root;
                           }});
  }
}
