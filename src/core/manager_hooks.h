// The places where the street controller calls managers of other subsystems: the steps of its
// first-frame setup (in the order it calls them), the save before a reload and the sequences that
// open and end a run. A manager takes its place by registering when it is created; a place whose
// manager is absent from the scene is skipped, and the controller goes on without it.
//
// Registrations are process-wide but tied to their owner: once the owning component is
// destroyed (as every scene component is at a reload), its hook reads as empty.
#pragma once

#include <functional>
#include <string_view>

#include "engine/scene.h"

enum class ManagerHook {
  // First-frame setup, in call order around the controller's own steps.
  Cosmetics,  // skins and hats
  SaveLoad,   // loads the save file into the stages, indices, cash and tutorialComplete
  Truck,
  Hud,
  Upgrades,
  Offers,  // the reward-offer controller
  Route,   // the route generator's setup and first street block
  Camera,
  Levers,
  Lighting,
  Opening,  // the opening sequence; it ends by opening the input gate
  // Outside setup.
  SaveBeforeReload,  // writes the save unless progress is being cleared
  BonusWarp,         // the warp out to a bonus run; it ends with RestartLevel
  FinishSequence,    // the drive out at the end of a route; it ends with ProgressRoute
  RouteComplete,     // the reward offers' end-of-route hook; it ends with RestartLevel
  kCount,
};

struct ManagerHooks {
  // A later registration of the same place replaces the earlier one.
  static void Register(ManagerHook hook, Component& owner, std::function<void()> fn);
  // Runs the hook if its owner still lives; false when the place is empty.
  static bool Call(ManagerHook hook);
  static bool Has(ManagerHook hook);
  static std::string_view Name(ManagerHook hook);
};
