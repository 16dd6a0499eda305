// Kerbside bins: wheelie bins of a few sizes and colours full of rubbish, heavy skips that no
// arm lifts, and the two special bins (the TV starts a frenzy offer, the briefcase a cash
// offer). Layout as street/bin.h describes: body on "Bin", a hinged "Lid", "Contents",
// "EmptyChecker", a cannot-lift probe and a grab handle "BinGrab" on the layer "BinGrab" facing
// the road (-z).
#pragma once

#include <string_view>

#include "core/types.h"
#include "engine/math.h"

class Engine;
class GameObject;
class Scene;

// What a bin holds: rubbish, or the bonus levels' bouncy balls or eggs.
enum class BinFill { Rubbish, Balls, Eggs };

struct BinDef {
  Vector3 size{0.6f, 0.95f, 0.7f};  // outer width (x), height, depth (z) of the body, metres
  float wall = 0.05f;               // wall thickness, metres
  float mass = 6;                   // kilograms, the empty body
  float lidMass = 0.5f;             // kilograms
  Color color{0.20f, 0.55f, 0.25f, 1};
  int rubbishCount = 10;  // pieces inside at spawn (0..40)
  BinFill fill = BinFill::Rubbish;
  // Special bins hold no rubbish; Frenzy looks like a TV, Cash like a briefcase.
  bool special = false;
  SpecialBinTypes specialBinType = SpecialBinTypes::Frenzy;
};

// Builds a bin standing on y = 0 at the origin. Bin.Setup is left to whoever places it.
GameObject* BuildBin(Scene& scene, const BinDef& def);

// The template of each binType, 0..10; an unknown type gives the smallest bin and a warning.
BinDef BinDefForType(int binType);
// Registered prefab names in binType order (0..9), then the special bins.
inline constexpr std::string_view kBinPrefabs[] = {
    "Bin_Green", "Bin_Blue",   "Bin_Grey",  "Bin_Black", "Skip_Yellow",   "Skip_Red",
    "Skip_Blue", "Skip_Green", "Skip_Rust", "Bin_Gold",  "SpecialBin_TV", "SpecialBin_Briefcase"};

void RegisterBinPrefabs(Engine& engine);
