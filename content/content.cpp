#include "content/content.h"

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
}
}  // namespace

void RegisterContent(Engine& engine) {
  DefineLayers();
  engine.RegisterScene("Garbage", BuildGarbageScene);
  engine.RegisterScene("UIDemo", BuildUIDemoScene);
  engine.RegisterScene("Languages", BuildLanguagesScene);
}
