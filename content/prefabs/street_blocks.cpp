/*
 * Builds a street block as scene objects, from meshes assembled out of coloured boxes, cylinders
 * and spheres in the block's local coordinates. MakeArt lays the flat street, then walks along -x
 * adding one building lot after another, chosen by style, and bakes the pieces into a few meshes
 * with their materials. BuildStreetBlock makes that art on a style's first use, keeps it in a
 * static array and shares it between later blocks, so only the objects, colliders, spawn points
 * and triggers are new for each block. The visible surface and the colliders take their sizes from
 * the same layout constants. The remaining functions hand block and bin templates to the level
 * generator and set up the lighting.
 */
#include "content/prefabs/street_blocks.h"

#include "content/prefabs/authoring.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "content/prefabs/backdrop.h"
#include "content/prefabs/bins.h"
#include "content/prefabs/bonus_arenas.h"
#include "content/prefabs/obstacles.h"
#include "content/prefabs/parts.h"
#include "control/environment_lighting.h"
#include "control/level_generator.h"
#include "control/trigger_points.h"
#include "engine/mesh.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "presentation/color_variants.h"
#include "presentation/visual_effects.h"
#include "street/bin.h"

// [SECTION] Layout
// [SECTION] Mesh parts
// [SECTION] Styles
// [SECTION] Scenery
// [SECTION] Block
// [SECTION] Generator templates and lighting

namespace {
// [SECTION] Layout (local x runs from 0 to -kStreetBlockLength; z is world z)

constexpr float L = kStreetBlockLength;
constexpr float kRoadHalf = 4;
constexpr float kPavementWidth = 3;
// The gardens, fences, side road and hedges are measured from this line, so a wider road or
// pavement moves them outward with it, while kHouseFrontZ and kObstacleZ are fixed numbers and
// would have to be changed by hand.
constexpr float kPavementOuter = kRoadHalf + kPavementWidth;  // 7
constexpr float kCrossingX = -10;                             // centre of the side road
constexpr float kCrossingHalf = 4;
constexpr float kSideWalk = 1.5f;  // the side road's own pavements
// Spawn point k stands at -19 - 2k, so the 36 points run from -19 to -89: past the side road's far
// pavement, which ends at -15.5, and short of the block's end at -96.
constexpr float kFirstSpawnX = -19;
constexpr float kSpawnSpacing = 2;
// The tutorial's first block holds only the bins of its "StartBin" points: one 6 m ahead of the
// truck (local x -29, world -6 in the first block) and then one every 10 m to the block's last
// spawn point, so a new player meets an easy bin every few seconds from the start.
constexpr int kStartBinPoint = 5;
// Counted in spawn points, not metres: 5 points of 2 m each give the 10 m spacing. Points 5, 10,
// 15 and so on to 35 qualify, at x -29 to -89.
constexpr int kStartBinEvery = 5;
constexpr float kMidPointX = -48;
constexpr float kHouseFrontZ = 9.5f;
constexpr float kFirstLotX = -17.5f;
constexpr float kObstacleZ = 4.7f;  // between the kerb and the bins
constexpr float kGroundDepth = 120;

using authoring::At;
using authoring::Parts;

// [SECTION] Mesh parts

constexpr Color kAsphalt{0.27f, 0.28f, 0.30f, 1};
constexpr Color kPaving{0.72f, 0.71f, 0.68f, 1};
constexpr Color kKerb{0.82f, 0.81f, 0.78f, 1};
constexpr Color kGrass{0.42f, 0.64f, 0.32f, 1};
constexpr Color kWhite{0.95f, 0.95f, 0.92f, 1};
constexpr Color kGlass{0.22f, 0.30f, 0.38f, 1};
constexpr Color kDoor{0.35f, 0.22f, 0.15f, 1};
constexpr Color kTrunk{0.45f, 0.30f, 0.18f, 1};
constexpr Color kLeaves{0.30f, 0.58f, 0.25f, 1};
constexpr Color kHedge{0.24f, 0.47f, 0.22f, 1};
constexpr Color kIron{0.16f, 0.17f, 0.18f, 1};

// [SECTION] Styles

struct Style {
  // Goes into the names of the block object, its template and its scenery material, so changing it
  // renames all three.
  const char* name;
  // Numbers index the generator's list of bin templates, which AuthorLevelGenerator fills for
  // types 0 to 9, so a value here has to stay in that range. With 36 spawn points the row of 12 is
  // run through exactly three times.
  std::array<int, 12> binTypes;  // cycled over the spawn points
  std::array<Color, 4> walls;
  Color roof;
  Color boundary;
};

// The enum value is used directly as the index, without a range check, so the rows must stay in
// the order of BlockStyle. A new style needs a row here, a larger array size and a larger cache in
// BuildStreetBlock.
const Style& StyleOf(BlockStyle s) {
  static const std::array<Style, 5> kStyles = {{
      {"Suburb",
       {0, 0, 1, 0, 0, 4, 0, 1, 0, 0, 0, 5},
       {{{0.88f, 0.80f, 0.66f, 1},
         {0.93f, 0.91f, 0.86f, 1},
         {0.66f, 0.74f, 0.80f, 1},
         {0.85f, 0.68f, 0.55f, 1}}},
       {0.55f, 0.25f, 0.20f, 1},
       kHedge},
      {"Terraces",
       {0, 1, 0, 2, 1, 0, 6, 1, 2, 0, 1, 0},
       {{{0.62f, 0.32f, 0.24f, 1},
         {0.70f, 0.40f, 0.28f, 1},
         {0.56f, 0.30f, 0.26f, 1},
         {0.78f, 0.66f, 0.52f, 1}}},
       {0.32f, 0.30f, 0.32f, 1},
       {0.60f, 0.33f, 0.25f, 1}},
      {"Works",
       {1, 2, 3, 7, 2, 8, 1, 3, 2, 4, 1, 2},
       {{{0.55f, 0.60f, 0.64f, 1},
         {0.72f, 0.70f, 0.62f, 1},
         {0.45f, 0.55f, 0.62f, 1},
         {0.66f, 0.62f, 0.56f, 1}}},
       {0.40f, 0.42f, 0.45f, 1},
       {0.58f, 0.42f, 0.26f, 1}},
      {"Park",
       {0, 1, 2, 3, 9, 1, 2, 0, 5, 3, 1, 0},
       {{{0.80f, 0.76f, 0.66f, 1},
         {0.86f, 0.82f, 0.70f, 1},
         {0.75f, 0.70f, 0.62f, 1},
         {0.82f, 0.80f, 0.74f, 1}}},
       {0.35f, 0.45f, 0.38f, 1},
       kIron},
      {"Downtown",
       {2, 3, 9, 2, 3, 6, 1, 3, 9, 2, 3, 1},
       {{{0.70f, 0.72f, 0.76f, 1},
         {0.84f, 0.78f, 0.68f, 1},
         {0.58f, 0.62f, 0.70f, 1},
         {0.76f, 0.60f, 0.52f, 1}}},
       {0.30f, 0.32f, 0.36f, 1},
       kIron},
  }};
  return kStyles[static_cast<size_t>(s)];
}

// [SECTION] Scenery

// Road, pavements, kerbs, marks, verges and the side road: everything flat.
void AddStreetSurface(Parts& p) {
  // The flat layers are stacked slightly apart, because surfaces in the same plane would flicker
  // against each other: grass tops out at 0.10, asphalt at 0.11 and the white marks at 0.117.
  p.Box({-L / 2, kRoadTop - 0.01f, 0}, {L, 0.02f, kGroundDepth}, kGrass);
  p.Box({-L / 2, kRoadTop, 0}, {L, 0.02f, 2 * kRoadHalf}, kAsphalt);
  // Centre-line dashes, 2 m long every 5 m. The test leaves out those whose centre falls on the
  // side road, between x -14 and -6, which drops the dashes at -7.5 and -12.5.
  for (float x = -2.5f; x > -L; x -= 5)
    if (x > kCrossingX + kCrossingHalf || x < kCrossingX - kCrossingHalf)
      p.Box({x, kRoadTop + 0.012f, 0}, {2, 0.01f, 0.18f}, kWhite);
  // The side road, on both sides of the street, with a zebra crossing on the kerb side.
  for (float side : {-1.0f, 1.0f}) {
    const float len = kGroundDepth / 2 - kPavementOuter;
    p.Box({kCrossingX, kRoadTop, side * (kPavementOuter + len / 2)},
          {2 * kCrossingHalf, 0.02f, len}, kAsphalt);
    for (float sx :
         {kCrossingX + kCrossingHalf + kSideWalk / 2, kCrossingX - kCrossingHalf - kSideWalk / 2})
      p.Box({sx, kPavementTop / 2 + 0.05f, side * (kPavementOuter + len / 2)},
            {kSideWalk, kPavementTop - 0.1f, len}, kPaving);
  }
  // Eight stripes, centred from x -13.4 to -6.4, each half a metre wide with an equal gap.
  for (float x = kCrossingX - kCrossingHalf + 0.6f; x < kCrossingX + kCrossingHalf; x += 1.0f)
    p.Box({x, kRoadTop + 0.012f, kPavementOuter + 1.8f}, {0.5f, 0.01f, 2.6f}, kWhite);
  // Pavements with kerb stones, broken by the side road.
  const float segments[2][2] = {{0, kCrossingX + kCrossingHalf}, {kCrossingX - kCrossingHalf, -L}};
  // The two stretches run from 0 to -6 and from -14 to -96, each given as near end then far end,
  // so the length is seg[0] - seg[1]: 6 m and 82 m. AddColliders repeats the same pairs; change
  // both together or bins and obstacles will stand on pavement that is not drawn.
  for (const auto& seg : segments) {
    const float len = seg[0] - seg[1];
    const float cx = (seg[0] + seg[1]) / 2;
    for (float side : {-1.0f, 1.0f}) {
      const float z = side * (kRoadHalf + kPavementWidth / 2);
      p.Box({cx, kPavementTop / 2, z}, {len, kPavementTop, kPavementWidth}, kPaving);
      // Raised 5 mm, so the kerb's top is at 0.255. The paving joints cross the full pavement
      // width but reach only 0.254, so they stay hidden under the kerb stones instead of striping
      // them.
      p.Box({cx, kPavementTop / 2 + 0.005f, side * (kRoadHalf + 0.12f)}, {len, kPavementTop, 0.24f},
            kKerb);
      for (float x = seg[0] - 1.5f; x > seg[1]; x -= 1.5f)  // paving joints
        p.Box({x, kPavementTop + 0.002f, z}, {0.03f, 0.004f, kPavementWidth}, kKerb);
    }
  }
}

// The base is the foot of the trunk. Sizes and offsets follow the scale except the second crown's
// 0.3 shift in z, which stays the same for a tree of any size.
void AddTree(Parts& p, const Vector3& base, float scale) {
  p.Cylinder(base, 0.16f * scale, 2.2f * scale, kTrunk);
  p.Sphere(base + Vector3(0, 3.0f * scale, 0), 1.3f * scale, kLeaves);
  p.Sphere(base + Vector3(0.5f * scale, 2.5f * scale, 0.3f), 0.9f * scale, kLeaves * 0.92f);
}

// A facade's windows on the road side (-z), in rows.
void AddWindows(Parts& p, float cx, float width, float frontZ, int floors, float floorHeight,
                float base = 0) {
  // One window for each full 2.2 m of width, but at least one, so a narrow front is never blank
  // and the division below never meets zero. A width of 10 gives 4 windows, at 3.75 and 1.25 m
  // either side of cx.
  const int across = std::max(1, static_cast<int>(width / 2.2f));
  for (int f = 0; f < floors; ++f)
    for (int i = 0; i < across; ++i) {
      const float x =
          cx - width / 2 + width * (static_cast<float>(i) + 0.5f) / static_cast<float>(across);
      // The centre sits at 60% of the floor's height. For a tower, with base 4 and 3 m floors, the
      // first row is at 0.1 + 4 + 1.8 = 5.9, above the shop front.
      const float y = kRoadTop + base + floorHeight * (static_cast<float>(f) + 0.6f);
      // The pane floats 1 cm in front of the wall, and the white sill starts exactly at its lower
      // edge, 0.55 below the centre, and sticks out further.
      p.Box({x, y, frontZ - 0.04f}, {1.0f, 1.1f, 0.06f}, kGlass);
      p.Box({x, y - 0.6f, frontZ - 0.07f}, {1.2f, 0.1f, 0.12f}, kWhite);
    }
}

// A lot's pieces: most go in the lot itself; its walls and fences go in meshes of their own,
// which the run's colour scheme tints, and its water in one that scrolls.
struct Lot : Parts {
  // These are references: a Lot does not own the three collections, so they must outlive it, and
  // whoever creates it has to build each of them separately. Calling Box on the Lot itself adds to
  // the untinted buildings mesh.
  Parts& walls;
  Parts& fences;
  Parts& water;
};

// The index i varies the house without randomness: width 7 or 8, height 4.2, 4.8 or 5.4, and one
// of four wall colours. Only the 5.4 m houses, where i % 3 is 2, pass the h > 5 test below and get
// a second row of windows.
void AddDetachedHouse(Lot& p, const Style& s, float cx, int i) {
  const float w = 7.0f + static_cast<float>(i % 2);
  const float h = 4.2f + 0.6f * static_cast<float>(i % 3);
  const float d = 6.5f;
  const float z = kHouseFrontZ + d / 2;
  const Color wall = s.walls[static_cast<size_t>(i) % 4];
  p.walls.Box({cx, kRoadTop + h / 2, z}, {w, h, d}, wall);
  // A gable roof: two slabs leaning together over the ridge along x.
  const float slope = 32;
  // Length of a slab along the slope: half the house depth divided by the cosine, 3.25 / 0.848 =
  // 3.83, plus 0.3. As the slab is centred midway between eave and ridge, the extra is shared,
  // 0.15 beyond each end. Position and tilt both flip with side, so the two slabs meet over the
  // middle, about 2 m above the walls.
  const float half = d / 2 / std::cos(glm::radians(slope)) + 0.3f;
  for (float side : {-1.0f, 1.0f})
    p.Box({cx, kRoadTop + h + std::tan(glm::radians(slope)) * d / 4, z + side * d / 4},
          {w + 0.6f, 0.18f, half}, s.roof, side * -slope);
  p.Box({cx - w / 4, kRoadTop + 1.0f, kHouseFrontZ - 0.05f}, {1.0f, 2.0f, 0.1f}, kDoor);
  // Shifted to one side to keep clear of the door: with w = 7 the window strip begins at cx -
  // 0.93, while the door ends at cx - 1.25.
  AddWindows(p, cx + w / 6, w * 0.6f, kHouseFrontZ, h > 5 ? 2 : 1, 2.4f);
  // Path to the door, hedge either side of it, a tree in the garden.
  p.Box({cx - w / 4, kRoadTop + 0.01f, (kPavementOuter + kHouseFrontZ) / 2},
        {1.2f, 0.02f, kHouseFrontZ - kPavementOuter}, kPaving);
  // Must equal the lot width MakeArt uses for suburbs, so that one garden's hedge meets the next.
  // The gap left for the path is 1.6 m, 0.2 m wider than the paving on each side.
  const float lot = 11;
  const float gap0 = cx - w / 4 - 0.8f, gap1 = cx - w / 4 + 0.8f;
  const float left = cx - lot / 2, right = cx + lot / 2;
  p.fences.Box({(left + gap0) / 2, kRoadTop + 0.45f, kPavementOuter + 0.5f},
               {gap0 - left, 0.9f, 0.7f}, s.boundary);
  p.fences.Box({(gap1 + right) / 2, kRoadTop + 0.45f, kPavementOuter + 0.5f},
               {right - gap1, 0.9f, 0.7f}, s.boundary);
  // Even lots have the 7 m house, so the trunk stands at cx + 4.7, still inside the lot's edge at
  // cx + 5.5.
  if (i % 2 == 0) AddTree(p, {cx + w / 2 + 1.2f, kRoadTop, kPavementOuter + 1.6f}, 0.8f);
}

// The house is as wide as its 6 m lot, so neighbours touch and form an unbroken row. The garden
// wall is 1.4 m shorter, which leaves an opening between one wall and the next.
void AddTerrace(Lot& p, const Style& s, float cx, int i) {
  const float w = 6, h = 6.4f, d = 8;
  const Color wall = s.walls[static_cast<size_t>(i) % 4];
  const float z = kHouseFrontZ + d / 2;
  p.walls.Box({cx, kRoadTop + h / 2, z}, {w, h, d}, wall);
  p.Box({cx, kRoadTop + h + 0.25f, z}, {w, 0.5f, d}, s.roof);
  // Starts at the top of the walls and rises 1.2 m, of which the roof hides the first 0.5. It goes
  // into the walls mesh so that it is tinted together with the house.
  p.walls.Box({cx, kRoadTop + h + 0.6f, z + 1}, {0.8f, 1.2f, 0.6f}, wall * 0.85f);  // chimney
  p.Box({cx - 1.8f, kRoadTop + 1.0f, kHouseFrontZ - 0.05f}, {1.0f, 2.0f, 0.1f},
        i % 3 == 0 ? Color{0.15f, 0.30f, 0.55f, 1} : kDoor);
  AddWindows(p, cx + 0.9f, 3.6f, kHouseFrontZ, 2, 2.9f);
  p.fences.Box({cx, kRoadTop + 0.35f, kPavementOuter + 0.3f}, {w - 1.4f, 0.7f, 0.35f}, s.boundary);
  p.Box({cx, kRoadTop + 0.72f, kPavementOuter + 0.3f}, {w - 1.3f, 0.08f, 0.45f}, kKerb);
}

// The building is 14 m wide in a 16 m lot, which leaves 2 m between sheds, and its front stands 2
// m further back than the houses. The fence below spans the full 16 m apart from the gate.
void AddWorks(Lot& p, const Style& s, float cx, int i) {
  const float w = 14, h = 6.0f + static_cast<float>(i % 2) * 1.5f, d = 12;
  const Color wall = s.walls[static_cast<size_t>(i) % 4];
  const float z = kHouseFrontZ + 2 + d / 2;
  p.walls.Box({cx, kRoadTop + h / 2, z}, {w, h, d}, wall);
  for (float x = cx - w / 2 + 0.5f; x < cx + w / 2; x += 1.0f)  // cladding ribs
    p.walls.Box({x, kRoadTop + h / 2, z - d / 2 - 0.03f}, {0.08f, h, 0.06f}, wall * 0.85f);
  p.Box({cx, kRoadTop + h + 0.15f, z}, {w + 0.4f, 0.3f, d + 0.4f}, s.roof);
  p.Box({cx - 2.5f, kRoadTop + 1.8f, z - d / 2 - 0.08f}, {4.0f, 3.6f, 0.1f},
        {0.52f, 0.52f, 0.5f, 1});
  // A width of 4 gives a single window. Its centre comes to 0.35h + 0.6 x 0.6h = 0.71h above the
  // road, so it moves up with the taller shed.
  AddWindows(p, cx + 4, 4, z - d / 2, 1, h * 0.6f, h * 0.35f);
  // A plank fence along the pavement with a gate gap by the roller door.
  for (float x = cx - 5.5f; x > cx - 8; x -= 0.25f)
    p.fences.Box({x, kRoadTop + 0.9f, kPavementOuter + 0.3f}, {0.2f, 1.8f, 0.05f}, s.boundary);
  // Planks are a quarter metre apart, so x * 4 is a whole number that changes between odd and even
  // at each plank, and the shade alternates. Since x is negative here, an odd value leaves a
  // remainder of -1, which still counts as true.
  for (float x = cx + 0.5f; x < cx + 8; x += 0.25f)
    p.fences.Box({x, kRoadTop + 0.9f, kPavementOuter + 0.3f}, {0.2f, 1.8f, 0.05f},
                 s.boundary * (static_cast<int>(x * 4) % 2 ? 1.0f : 0.9f));
}

void AddParkLot(Lot& p, const Style& s, float cx, int i) {
  // Railings with posts, trees behind, a bench now and then, a lodge on every third lot and a
  // pond on the others.
  for (float x = cx - 5.5f; x < cx + 5.5f; x += 0.4f)
    p.fences.Box({x, kRoadTop + 0.6f, kPavementOuter + 0.3f}, {0.04f, 1.2f, 0.04f}, s.boundary);
  // The two rails are 11 m long, the width of a park lot, so the railing runs on from lot to lot.
  // That length and the posts' range have to change with the lot width in MakeArt.
  p.fences.Box({cx, kRoadTop + 1.15f, kPavementOuter + 0.3f}, {11, 0.06f, 0.06f}, s.boundary);
  p.fences.Box({cx, kRoadTop + 0.2f, kPavementOuter + 0.3f}, {11, 0.06f, 0.06f}, s.boundary);
  AddTree(p, {cx - 2.5f, kRoadTop, kHouseFrontZ + 1.0f + static_cast<float>(i % 3)}, 1.1f);
  AddTree(p, {cx + 3.0f, kRoadTop, kHouseFrontZ + 4.5f}, 1.3f);
  if (i % 2 == 1) {
    p.Box({cx + 0.5f, kRoadTop + 0.45f, kPavementOuter + 1.6f}, {1.8f, 0.08f, 0.5f}, kTrunk);
    p.Box({cx + 0.5f, kRoadTop + 0.75f, kPavementOuter + 1.85f}, {1.8f, 0.5f, 0.06f}, kTrunk);
  }
  if (i % 3 == 0) {
    const Color wall = s.walls[static_cast<size_t>(i) % 4];
    p.walls.Box({cx, kRoadTop + 2, kHouseFrontZ + 8}, {5, 4, 4}, wall);
    p.Box({cx, kRoadTop + 4.2f, kHouseFrontZ + 8}, {5.6f, 0.4f, 4.6f}, s.roof);
    // The lodge is 4 m deep and centred at kHouseFrontZ + 8, so its front wall, where the windows
    // go, is at kHouseFrontZ + 6.
    AddWindows(p, cx, 4, kHouseFrontZ + 6, 1, 2.5f);
  } else {
    // An ornamental pool in a stone rim, between the railings and the trees.
    const Vector3 at{cx + 0.5f, kRoadTop, kPavementOuter + 3.4f};
    // A solid slab rather than a ring: the water lies 1 cm above its top and is 0.6 m smaller both
    // ways, so 0.3 m of stone shows as a rim all round.
    p.Box(at + Vector3(0, 0.08f, 0), {5.0f, 0.16f, 2.8f}, kKerb);
    // Created on first use and reused for later ponds, since they share one size; only the
    // placement differs.
    static const std::shared_ptr<const Mesh> surface = Meshes::Plane(4.4f, 2.2f, {2.2f, 1.1f});
    p.water.Add(surface, At(at + Vector3(0, 0.17f, 0)), {1, 1, 1, 1});
  }
}

void AddTower(Lot& p, const Style& s, float cx, int i) {
  const float w = 11.5f, d = 10;
  // Gives 4, 7, 6, 5 floors for lots 0 to 3 and then repeats, so neighbouring towers always differ
  // in height. The wall colour repeats after four as well, so each height keeps its colour within
  // a block.
  const int floors = 4 + (i * 7) % 4;
  const float floorH = 3.0f;
  const float h = 4.0f + floorH * static_cast<float>(floors);
  const Color wall = s.walls[static_cast<size_t>(i) % 4];
  // Measured from the pavement's edge, not from kHouseFrontZ: the front is at 7.4, because towers
  // have no garden.
  const float z = kPavementOuter + 0.4f + d / 2;
  p.walls.Box({cx, kRoadTop + h / 2, z}, {w, h, d}, wall);
  p.Box({cx, kRoadTop + h + 0.3f, z}, {w + 0.3f, 0.6f, d + 0.3f}, s.roof);
  // A shop front with its awning at street level, flats above.
  const Color awning = i % 2 ? Color{0.75f, 0.20f, 0.18f, 1} : Color{0.18f, 0.45f, 0.55f, 1};
  p.Box({cx, kRoadTop + 1.5f, z - d / 2 - 0.04f}, {w - 1.5f, 2.4f, 0.06f}, kGlass);
  p.Box({cx, kRoadTop + 3.2f, z - d / 2 - 0.6f}, {w - 1.0f, 0.12f, 1.3f}, awning, -12);
  AddWindows(p, cx, w - 1.5f, z - d / 2, floors, floorH, 4.0f);
}

void AddLamp(Parts& p, float x) {
  const float z = kPavementOuter - 0.35f;
  p.Cylinder({x, kPavementTop, z}, 0.07f, 5.0f, kIron);
  p.Box({x, kPavementTop + 5.0f, z - 0.6f}, {0.1f, 0.1f, 1.3f}, kIron);
}

// Kept apart from the posts because the heads are drawn with the glowing material. The position is
// repeated by hand from AddLamp, whose arm ends at z 5.4; the head is centred at 5.45, so move
// both together.
void AddLampHeads(Parts& p, float x) {
  p.Box({x, kPavementTop + 4.9f, kPavementOuter - 1.55f}, {0.35f, 0.14f, 0.6f},
        {1, 0.92f, 0.7f, 1});
}

// The far side is behind the camera: low hedges and trees only, so nothing tall blocks the view.
void AddFarSide(Parts& p) {
  // Runs from the side road's far pavement at -15.5 to the block's end at -96: 80.5 m long,
  // centred at -55.75.
  p.Box({(kCrossingX - kCrossingHalf - kSideWalk - L) / 2, kRoadTop + 0.4f, -kPavementOuter - 0.5f},
        {L + kCrossingX - kCrossingHalf - kSideWalk, 0.8f, 0.7f}, kHedge);
  for (float x = -22; x > -L; x -= 14) AddTree(p, {x, kRoadTop, -kPavementOuter - 3.0f}, 1.0f);
}

// Shared by the blocks of one style, so altering a mesh or material here alters it in each of
// them.
struct BlockArt {
  std::shared_ptr<Mesh> ground, buildings, walls, fences, water, lampHeads;
  std::shared_ptr<Material> scenery, glow, pool;
};

// Ripples of a pool: pale crests on blue, seamless across the tile so it scrolls without seams.
std::shared_ptr<Bitmap> Ripples() {
  constexpr int kSize = 64;
  auto b = Bitmap::Create(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Both angles make one full turn across the tile and are multiplied only by whole numbers,
      // so opposite edges match. A factor such as 2.5 would leave a visible seam.
      const float u = static_cast<float>(x) / kSize * 6.2831853f,
                  v = static_cast<float>(y) / kSize * 6.2831853f;
      // The two sines add up to between -2 and 2, which puts the base between 0 and 1; cubing it
      // narrows the crests and widens the troughs. A base of 0.5 gives 0.125 and so the colour 78,
      // 152, 206. A full crest gives 210, 240, 255, so no channel overflows its byte.
      const float crest = std::pow(
          0.5f + 0.25f * (std::sin(2 * u + std::sin(v)) + std::sin(3 * v + 0.5f * std::sin(2 * u))),
          3.0f);
      uint8_t* p = b->Pixel(x, y);
      p[0] = static_cast<uint8_t>(60 + 150 * crest);
      p[1] = static_cast<uint8_t>(140 + 100 * crest);
      p[2] = static_cast<uint8_t>(200 + 55 * crest);
      p[3] = 255;
    }
  return b;
}

std::shared_ptr<BlockArt> MakeArt(BlockStyle styleId) {
  const Style& s = StyleOf(styleId);
  auto art = std::make_shared<BlockArt>();
  Parts ground;
  AddStreetSurface(ground);
  art->ground = ground.Build();

  Parts walls, fences, water;
  // The empty braces initialise the Lot's own Parts; the rest bind to the three locals above,
  // which are built separately at the end.
  Lot b{{}, walls, fences, water};
  // A corner shop before the side road, then lots to the block's end.
  walls.Box({-2.75f, kRoadTop + 2.2f, kHouseFrontZ + 3}, {4.5f, 4.4f, 6}, s.walls[1]);
  b.Box({-2.75f, kRoadTop + 4.55f, kHouseFrontZ + 3}, {4.9f, 0.3f, 6.4f}, s.roof);
  b.Box({-2.75f, kRoadTop + 1.3f, kHouseFrontZ - 0.04f}, {3.5f, 2.0f, 0.06f}, kGlass);
  // These widths have to agree with the sizes written into the lot functions; the suburb's 11 also
  // serves the park.
  float lot = 11;
  if (styleId == BlockStyle::Terraces) lot = 6;
  if (styleId == BlockStyle::Works) lot = 16;
  if (styleId == BlockStyle::Downtown) lot = 12;
  int i = 0;
  // x is the centre of a lot, and a lot is placed only if its far edge stays within the block; the
  // 0.01 admits one that ends exactly at -96 despite rounding. Suburbs get 7 lots, the first
  // centred at -23 and the last ending at -94.5; terraces get 13, works 4 and downtown 6.
  for (float x = kFirstLotX - lot / 2; x - lot / 2 > -L - 0.01f; x -= lot, ++i) {
    switch (styleId) {
      case BlockStyle::Suburb:
        AddDetachedHouse(b, s, x, i);
        break;
      case BlockStyle::Terraces:
        AddTerrace(b, s, x, i);
        break;
      case BlockStyle::Works:
        AddWorks(b, s, x, i);
        break;
      case BlockStyle::Park:
        AddParkLot(b, s, x, i);
        break;
      case BlockStyle::Downtown:
        AddTower(b, s, x, i);
        break;
    }
  }
  Parts heads;
  for (float x = -20; x > -L; x -= 24) {
    AddLamp(b, x);
    AddLampHeads(heads, x);
  }
  AddFarSide(b);
  art->buildings = b.Build();
  art->walls = walls.Build();
  art->fences = fences.Build();
  art->water = water.Build();
  art->lampHeads = heads.Build();

  // White leaves the colours given to the pieces as they are.
  art->scenery = std::make_shared<Material>(std::string("Street ") + s.name, Color{1, 1, 1, 1});
  art->scenery->SetFloat("_Glossiness", 0.08f);
  art->glow = std::make_shared<Material>("Lamp", Color{1, 1, 1, 1});
  art->glow->SetColor("_EmissionColor", {0.9f, 0.75f, 0.45f, 1});
  art->pool = std::make_shared<Material>("Pool", Color{1, 1, 1, 1});
  art->pool->mainTexture = Ripples();
  art->pool->SetFloat("_Glossiness", 0.6f);
  return art;
}

// [SECTION] Block

GameObject* Child(Scene& scene, const char* name, Transform& parent, const Vector3& local) {
  GameObject* g = scene.CreateObject(name, &parent);
  g->transform().SetLocalPosition(local);
  return g;
}

MeshRenderer* AddRenderer(Scene& scene, const char* name, Transform& parent,
                          std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                          bool castShadows) {
  // Placed at the parent's origin because the meshes are already in block coordinates.
  auto* r = Child(scene, name, parent, {0, 0, 0})->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->SetSharedMaterial(std::move(material));
  r->castShadows = castShadows;
  return r;
}

// Walls and fences take the run's colour scheme: their built colours x the scheme's tint.
void AddSchemed(Scene& scene, const char* name, Transform& parent, std::shared_ptr<Mesh> mesh,
                const std::shared_ptr<Material>& material,
                const std::array<Color, kStreetSchemes>& tints) {
  // Walls and fences are separate renderers, each with its own tint per scheme, under the same
  // category index. Variant i is scheme i, so the tint arrays must be in scheme order.
  MeshRenderer* r = AddRenderer(scene, name, parent, std::move(mesh), material, true);
  auto* scheme = r->gameObject().AddComponent<SpriteRendererColorVariant>();
  scheme->categoryIndex = kStreetSchemeCategory;
  for (int i = 0; i < kStreetSchemes; ++i)
    scheme->variants.push_back({i, tints[static_cast<size_t>(i)]});
}

void AddStreetCollider(GameObject& g, int layer, const Vector3& centre, const Vector3& size) {
  GameObject* c = g.scene().CreateObject("Collider", &g.transform());
  c->set_layer(layer);
  c->transform().SetLocalPosition(centre);
  c->AddComponent<BoxCollider>()->set_size(size);
}

// The ground the truck drives on and the pavements bins stand on, on the layer "Street".
void AddColliders(Scene& scene, Transform& root) {
  GameObject* g = Child(scene, "Colliders", root, {0, 0, 0});
  // A negative result, for a layer name that is not defined, becomes layer 0 instead of reaching
  // set_layer.
  const int street = std::max(0, LayerMask::NameToLayer("Street"));
  // The box is 1 m thick and centred half a metre below the road, so its top is exactly kRoadTop;
  // the thickness goes downwards.
  AddStreetCollider(*g, street, {-L / 2, kRoadTop - 0.5f, 0}, {L, 1, kGroundDepth});
  const float segments[2][2] = {{0, kCrossingX + kCrossingHalf}, {kCrossingX - kCrossingHalf, -L}};
  for (const auto& seg : segments)
    for (float side : {-1.0f, 1.0f})
      AddStreetCollider(
          *g, street,
          {(seg[0] + seg[1]) / 2, kPavementTop / 2, side * (kRoadHalf + kPavementWidth / 2)},
          {seg[0] - seg[1], kPavementTop, kPavementWidth});
}

// A box 1 m long and 3 m high, standing from height 0 to 3 and reaching across the road but not
// over the pavements. It is a trigger, so it reports contact without blocking the truck.
template <typename T>
T* AddTriggerPoint(Scene& scene, const char* name, Transform& root, float x) {
  GameObject* g = Child(scene, name, root, {x, 1.5f, 0});
  auto* box = g->AddComponent<BoxCollider>();
  box->set_size({1, 3, 2 * kRoadHalf});
  box->set_isTrigger(true);
  return g->AddComponent<T>();
}

void AddSpawnPoints(Scene& scene, Transform& root, const Style& style, bool tutorial) {
  GameObject* bins = Child(scene, "Bins", root, {0, 0, 0});
  for (int k = 0; k < kBlockSpawnPoints; ++k) {
    // Only the name changes; a start bin keeps the position and type it would have had. Start bins
    // share one name, while the others carry their number k.
    const bool startBin =
        tutorial && k >= kStartBinPoint && (k - kStartBinPoint) % kStartBinEvery == 0;
    const std::string name = startBin ? "StartBin" : "BinSpawn" + std::to_string(k);
    GameObject* point = scene.CreateObject(name, &bins->transform());
    point->transform().SetLocalPosition(
        {kFirstSpawnX - kSpawnSpacing * static_cast<float>(k), kPavementTop, kBinLineZ});
    point->AddComponent<BinSpawner>()->index =
        style.binTypes[static_cast<size_t>(k) % style.binTypes.size()];
  }
}

// A candidate obstacle every 8 m along the kerb, half way between two spawn points; the
// generator keeps about one in three.
void AddObstacles(Scene& scene, Transform& root, int styleIndex) {
  GameObject* obstacles = Child(scene, "Obstacles", root, {0, 0, 0});
  constexpr ObstacleKind kKinds[] = {ObstacleKind::Cone, ObstacleKind::Hydrant,
                                     ObstacleKind::Crates, ObstacleKind::Cone,
                                     ObstacleKind::Barrier};
  // Starting the cycle at the style's index makes neighbouring styles begin with different
  // obstacles: a cone for suburbs, a hydrant for terraces, crates for works.
  int n = styleIndex;
  // Nine places, from x -20 to -84. Spawn points have odd x and these even, so with steps of 8
  // they never line up with a bin.
  for (float x = kFirstSpawnX - kSpawnSpacing / 2; x > -L + 4; x -= 8, ++n) {
    GameObject* o = BuildObstacle(scene, kKinds[n % 5]);
    o->transform().SetParent(&obstacles->transform(), false);
    o->transform().SetLocalPosition({x, kPavementTop, kObstacleZ});
  }
}
}  // namespace

GameObject* BuildStreetBlock(Scene& scene, const StreetBlockDef& def) {
  static std::array<std::shared_ptr<BlockArt>, 5> arts;
  const size_t styleIndex = static_cast<size_t>(def.style);
  // The first block of a style pays for building its meshes and ripple texture; later ones reuse
  // them for as long as the process runs.
  if (!arts[styleIndex]) arts[styleIndex] = MakeArt(def.style);
  const BlockArt& art = *arts[styleIndex];
  const Style& style = StyleOf(def.style);

  GameObject* block = scene.CreateObject(std::string("Block_") + style.name);
  Transform& root = block->transform();
  Child(scene, "EndPoint", root, {-L, 0, 0});
  AddRenderer(scene, "Ground", root, art.ground, art.scenery, false);
  AddRenderer(scene, "Buildings", root, art.buildings, art.scenery, true);
  AddSchemed(scene, "Walls", root, art.walls, art.scenery, StreetWallTints());
  AddSchemed(scene, "Fences", root, art.fences, art.scenery, StreetFenceTints());
  // Only park lots add water, so for the other styles the mesh is empty and no renderer is
  // created.
  if (!art.water->indices.empty()) {
    MeshRenderer* pools = AddRenderer(scene, "Water", root, art.water, art.pool, false);
    // The ripples drift across and sway a little from side to side.
    auto* ripple = pools->gameObject().AddComponent<ScrollingUVsWater>();
    ripple->speed = {0.5f, 0.12f};
    ripple->sinX = true;
    ripple->sinClampPercentage = 0.12f;
  }
  AddRenderer(scene, "Lamps", root, art.lampHeads, art.glow, false);
  AddColliders(scene, root);
  AddSpawnPoints(scene, root, style, def.tutorial);
  AddObstacles(scene, root, static_cast<int>(styleIndex));
  AddTriggerPoint<MidPoint>(scene, "MidPoint", root, kMidPointX);
  AddTriggerPoint<IntersectionPoint>(scene, "IntersectionPoint", root, kCrossingX);
  if (def.tutorial) {
    // The tutorial points lie 2 m outside the side road's edges, at x -4 and -16, either side of
    // the intersection point at -10.
    AddTriggerPoint<TutPoint>(scene, "TutPoint1", root, kCrossingX + kCrossingHalf + 2);
    AddTriggerPoint<TutPoint>(scene, "TutPoint2", root, kCrossingX - kCrossingHalf - 2);
  }
  return block;
}

// [SECTION] Generator templates and lighting

std::vector<Prefab> StreetBlockPrefabs() {
  const StreetBlockDef defs[] = {{BlockStyle::Suburb, true},
                                 {BlockStyle::Terraces},
                                 {BlockStyle::Works},
                                 {BlockStyle::Park},
                                 {BlockStyle::Downtown}};
  std::vector<Prefab> prefabs;
  // The lambda copies d, because it runs long after the local array defs is gone; a captured
  // reference would dangle.
  for (const StreetBlockDef& d : defs)
    prefabs.push_back({std::string("StreetBlock_") + StyleOf(d.style).name,
                       [d](Scene& s) { return BuildStreetBlock(s, d); }});
  return prefabs;
}

void AuthorLevelGenerator(LevelGenerator& generator) {
  generator.levelBlockPrefabs = StreetBlockPrefabs();
  generator.bonusBlockPrefabs = BonusBlockPrefabs();
  generator.bonusBinPrefabs = BonusBinPrefabs();
  // The other lists are replaced by assignment, but this one is appended to, so it is emptied
  // first to keep a second call from doubling it. Filling it in type order makes the position in
  // the list equal to the bin type.
  generator.binPrefabs.clear();
  for (int type = 0; type <= 9; ++type)
    generator.binPrefabs.push_back(Prefabs::Get(kBinPrefabs[type]));
  // The free TV: the frenzy bin in gold, so the player sees at a glance it costs nothing.
  BinDef freeTV = BinDefForType(Bin::kSpecialBinType);
  freeTV.color = {0.95f, 0.75f, 0.20f, 1};
  generator.specialBinPrefabs = {
      Prefabs::Get(kBinPrefabs[10]),
      Prefabs::Get(kBinPrefabs[11]),
      {"SpecialBin_TV_Free", [freeTV](Scene& s) { return BuildBin(s, freeTV); }}};
  // Our bins stand with their base at their origin and face the road (-z) as built.
  generator.specialBinHeight = kPavementTop;
  generator.specialBinZ = kBinLineZ;
  generator.specialBinEuler = {0, 0, 0};
}

void AddStreetLighting(Scene& scene) {
  RenderSettings& s = RenderSettings::Current();
  // Day values go straight into the current render settings, while the sunset and night values
  // below are only stored on the EnvironmentLighting component.
  authoring::SetDaylightAmbience(s);

  GameObject* lights = scene.CreateObject("Lights");
  struct Sun {
    const char* name;
    Vector3 euler;
    Color color;
    float intensity;
  };
  const Sun suns[] = {{"DayLight", {50, -35, 0}, {1, 0.96f, 0.88f, 1}, 0.75f},
                      {"SunsetLight", {14, -70, 0}, {1, 0.62f, 0.38f, 1}, 0.85f},
                      {"NightLight", {60, 30, 0}, {0.55f, 0.62f, 0.95f, 1}, 0.35f}};
  for (const Sun& sun : suns) {
    GameObject* g = scene.CreateObject(sun.name, &lights->transform());
    g->transform().SetRotation(Math::Euler(sun.euler));
    Light* light = g->AddComponent<Light>();
    light->color = sun.color;
    light->intensity = sun.intensity;
  }
  auto* env = scene.CreateObject("EnvironmentManager")->AddComponent<EnvironmentLighting>();
  env->sunsetRealtimeShadow = {0.45f, 0.32f, 0.30f, 1};
  env->sunsetSky = {0.50f, 0.42f, 0.58f, 1};
  env->sunsetEquator = {0.78f, 0.52f, 0.36f, 1};
  env->sunsetGround = {0.26f, 0.18f, 0.15f, 1};
  env->sunsetFog = {0.96f, 0.66f, 0.46f, 1};
  env->nightRealtimeShadow = {0.25f, 0.25f, 0.35f, 1};
  env->nightSky = {0.06f, 0.08f, 0.20f, 1};
  env->nightEquator = {0.12f, 0.12f, 0.20f, 1};
  env->nightGround = {0.05f, 0.05f, 0.08f, 1};
  env->nightFog = {0.08f, 0.10f, 0.18f, 1};
}
