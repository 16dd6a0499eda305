// M: the global registry of the street game. Static references that any code reads, rewritten
// by the controller's setup on every run. References into the scene are handles, so after a
// reload and before the next setup they read as null rather than dangling.
#pragma once

#include "core/street_controller.h"
#include "core/truck_effects.h"
#include "engine/scene.h"

class AdController;
class AdQuestion;
class ControlGarbage;
class DebugControl;
class LevelGenerator;
class VibrationManager;

struct M {
  static inline Ref<ControlGarbage> conG;  // the street game controller, for the layer above
  // The same controller as the subsystems below it reach it, registered from its creation.
  static inline Ref<Component> controller;
  static StreetController* street() { return dynamic_cast<StreetController*>(controller.get()); }
  // The player's truck as the street sees it, registered by the first truck created.
  static inline Ref<Component> truck;
  static TruckEffects* truckEffects() { return dynamic_cast<TruckEffects*>(truck.get()); }
  // The route generator, a component on the controller's object.
  static inline Ref<LevelGenerator> levelGen;
  // The input gate: false while a cutscene, dialog, popup, menu transition or pause owns the
  // screen. Every such owner clears it when it opens and sets it when it closes.
  static inline bool canInteract = false;
  // The objects "Main Camera" and "Input Camera". The input camera never renders; it turns
  // screen points into world points for the levers.
  static inline Ref<GameObject> cam;
  static inline Ref<GameObject> inputCam;
  static inline Ref<DebugControl> deb;  // the debug switches of "DebugManager"
  // The haptics, a component on the controller's object.
  static inline Ref<VibrationManager> vib;
  static inline Ref<AdController> ad;  // the reward offers of "AdController"
  static inline Ref<AdQuestion> bon;   // the special bins' question, on the bonus canvas
};
