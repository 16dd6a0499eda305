// A street controller with the route generator and the street's authored templates, set up by
// hand: the controller's own first-frame setup is off, so a test chooses the route level, the
// tutorial flag and the bonus level and then places blocks itself.
#pragma once

#include <vector>

#include "content/content.h"
#include "content/prefabs/street_blocks.h"
#include "control/control_garbage.h"
#include "control/level_generator.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "engine/physics.h"
#include "street/bin.h"
#include "street/obstacle_script.h"
#include "support/harness.h"

struct RouteRig {
  explicit RouteRig(uint64_t seed = 1) : game({.seed = seed, .registerContent = RegisterContent}) {
    game.Build([this](Scene& s) {
      GameObject* debug = s.CreateObject("DebugManager");
      deb = debug->AddComponent<DebugControl>();
      GameObject* g = s.CreateObject("ControlGarbage");
      con = g->AddComponent<ControlGarbage>();
      con->set_enabled(false);
      gen = g->AddComponent<LevelGenerator>();
      AuthorLevelGenerator(*gen);
    });
    M::conG = con;
    M::deb = deb;
    M::levelGen = gen;
    game.Step(1);
  }

  // Places `count` blocks for `routeLevel`, letting each frame's destroys run.
  void Place(int routeLevel, int count) {
    gen->Setup(routeLevel);
    for (int i = 0; i < count; ++i) {
      gen->SetupBlock();
      game.Step(1);
    }
  }

  GameObject* Newest() const { return gen->levelBlocks.back().get(); }

  // The live bins under a block's "Bins".
  static std::vector<Bin*> BinsOf(const GameObject& block) {
    std::vector<Bin*> out;
    if (const Transform* holder = block.transform().Find("Bins"))
      for (Transform* t : holder->children())
        if (Bin* b = t->gameObject().GetComponent<Bin>(); b && !t->gameObject().destroyed())
          out.push_back(b);
    return out;
  }
  static int Count(const std::vector<Bin*>& bins, bool special, SpecialBinTypes type) {
    int n = 0;
    for (const Bin* b : bins)
      if ((b->binType == Bin::kSpecialBinType) == special &&
          (!special || b->specialBinType == type))
        ++n;
    return n;
  }

  TestGame game;
  DebugControl* deb = nullptr;
  ControlGarbage* con = nullptr;
  LevelGenerator* gen = nullptr;
};

// A stand-in for the truck: a kinematic box on the layer "Truck" carried along the road.
class Mover : public Component {
 public:
  void FixedUpdate() override {
    Vector3 p = transform().position();
    if (p.x <= targetX) return;
    p.x = std::max(targetX, p.x - stepPerFixedStep);
    GetComponent<Rigidbody>()->MovePosition(p);
  }
  float targetX = 0;
  float stepPerFixedStep = 1.5f;
};

inline Mover* SpawnStandInTruck(Scene& s, const Vector3& at, const char* layer = "Truck") {
  GameObject* g = s.CreateObject("StandInTruck");
  g->set_layer(LayerMask::NameToLayer(layer));
  g->transform().SetPosition(at);
  auto* body = g->AddComponent<Rigidbody>();
  body->set_isKinematic(true);
  g->AddComponent<BoxCollider>()->set_size({2, 2, 2});
  Mover* m = g->AddComponent<Mover>();
  m->targetX = at.x;
  return m;
}
