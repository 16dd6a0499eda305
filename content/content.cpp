#include "content/content.h"

#include "content/prefabs/bins.h"
#include "content/prefabs/cosmetics.h"
#include "content/prefabs/effects.h"
#include "content/prefabs/obstacles.h"
#include "content/prefabs/rubbish.h"
#include "content/scenes/scenes.h"
#include "engine/engine.h"

namespace {
// The game's physics and rendering layers; their names are looked up by the game code.
void DefineLayers() {
  LayerMask::Define(8, "Truck");
  LayerMask::Define(9, "Lever");
  LayerMask::Define(10, "Bin");
  LayerMask::Define(11, "Rubbish");
  LayerMask::Define(12, "BinGrab");
  LayerMask::Define(13, "Obstacle");
  // The road and pavements: what street things stand on, so touching it is no hit.
  LayerMask::Define(14, "Street");
}
}  // namespace

void RegisterContent(Engine& engine) {
  DefineLayers();
  engine.RegisterScene("Garbage", BuildGarbageScene);
  engine.RegisterScene("UIDemo", BuildUIDemoScene);
  engine.RegisterScene("Languages", BuildLanguagesScene);
  RegisterBinPrefabs(engine);
  RegisterRubbishPrefabs(engine);
  RegisterObstaclePrefabs(engine);
  RegisterEffectPrefabs(engine);
  RegisterHatPrefabs(engine);
}
