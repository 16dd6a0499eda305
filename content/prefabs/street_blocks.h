// Street blocks for the route generator, the lights of the three lighting presets, and the
// route generator's authored templates.
//
// A block runs from its root toward -x for kStreetBlockLength metres. Across the street (world
// z): the road from -4 to 4 with the truck's lane on the +z side, pavements 3 m wide either side
// (top kPavementTop), bins standing on the kerb-side pavement at kBinLineZ, then front gardens
// and buildings from z = 9.5. Every block starts with an intersection (a side road crossing at
// local x = -10), so its intersection point comes early and the spawn points after it.
#pragma once

#include <vector>

#include "engine/scene.h"

class LevelGenerator;

inline constexpr float kStreetBlockLength = 96;  // metres, root to "EndPoint"
inline constexpr float kBinLineZ = 5.5f;         // world z of every bin spawn point
inline constexpr float kRoadTop = 0.1f;          // height of the road surface the truck drives on
inline constexpr float kPavementTop = 0.25f;     // height bins stand at
inline constexpr int kBlockSpawnPoints = 36;     // enough for the debug switch moreBins

// The looks of a block: its buildings, boundaries and mix of bin types.
enum class BlockStyle {
  Suburb,    // detached houses with gardens and hedges; mostly small bins
  Terraces,  // brick terraces behind low walls
  Works,     // sheds and warehouses behind wooden fences; heavier bins and skips
  Park,      // railings and trees; every kind of bin, now and then a gold one
  Downtown,  // tall flats and shops; the heaviest bins
};

struct StreetBlockDef {
  BlockStyle style = BlockStyle::Suburb;
  // The tutorial's points "TutPoint1" (before the intersection) and "TutPoint2" (after it) and
  // the spawn points "StartBin": the first a few metres ahead of the truck's start, then one
  // every 10 m along the block.
  bool tutorial = false;
};

// Builds a block with its root at the origin: "EndPoint", "Bins" (spawn points), "Obstacles"
// (a candidate obstacle every 8 m along the kerb), the MidPoint, the IntersectionPoint and the
// scenery with its colliders on the layer "Street".
GameObject* BuildStreetBlock(Scene& scene, const StreetBlockDef& def);

// One block template per route level: the tutorial suburb for route 0, then terraces, works,
// park and downtown.
std::vector<Prefab> StreetBlockPrefabs();

// Fills the generator's templates (blocks, the registered bins, the special bins with the free
// TV) and places special bins on this street's kerb line.
void AuthorLevelGenerator(LevelGenerator& generator);

// The day's ambient light and fog, the scene object "Lights" with the day, sunset and night
// lights, and "EnvironmentManager" with the sunset and night presets.
void AddStreetLighting(Scene& scene);
