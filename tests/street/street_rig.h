// The street scene plus a test rig far from the kerb: a ground on the layer "Street", a hopper
// (an open box with a "TrashCollect" trigger inside, under a kinematic body standing in for the
// truck) and helpers to place bins and carry them along a scripted path.
#pragma once

#include <vector>

#include "content/content.h"
#include "content/prefabs/bins.h"
#include "content/scenes/scenes.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/physics.h"
#include "street/bin.h"
#include "street/trash.h"
#include "street/trash_collect.h"
#include "support/harness.h"
#include "truck/truck.h"

// Moves a kinematic body through keyframes of position and rotation, one pose per physics step.
class Carrier : public Component {
 public:
  struct Key {
    float time;  // seconds after Begin
    Vector3 position;
    Quaternion rotation;
  };
  void Begin(std::vector<Key> path) {
    keys = std::move(path);
    start = Time::fixedTime();
    running = true;
  }
  void FixedUpdate() override {
    if (!running || keys.empty()) return;
    const float t = static_cast<float>(Time::fixedTime() - start);
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    Vector3 p = keys[i].position;
    Quaternion q = keys[i].rotation;
    if (i + 1 < keys.size()) {
      const float u = Math::InverseLerp(keys[i].time, keys[i + 1].time, t);
      p = glm::mix(keys[i].position, keys[i + 1].position, u);
      q = glm::slerp(keys[i].rotation, keys[i + 1].rotation, u);
    }
    Rigidbody* body = GetComponent<Rigidbody>();
    body->MovePosition(p);
    body->MoveRotation(q);
  }
  std::vector<Key> keys;
  double start = 0;
  bool running = false;
};

class StreetRig {
 public:
  static constexpr float kRigX = 260;           // beyond the scene's road slab and kerbside bins
  static constexpr float kHopperFloorY = 1.0f;  // the hopper's inside: x, z within +-1
  static constexpr float kHopperRimY = 2.0f;

  TestGame game{{.registerContent = RegisterContent}};
  TrashCollect* hopper = nullptr;
  GameObject* truck = nullptr;

  StreetRig() {
    game.Build(
        [this](Scene& s) {
          BuildGarbageScene(s);
          if (!s.FindObjectOfType<CurrencyManager>())
            s.CreateObject("CurrencyManager")->AddComponent<CurrencyManager>();
          GameObject* ground = s.CreateObject("RigGround");
          ground->set_layer(LayerMask::NameToLayer("Street"));
          ground->transform().SetPosition({kRigX, -0.5f, 0});
          ground->AddComponent<BoxCollider>()->set_size({30, 1, 30});
          BuildHopper(s);
        },
        "Garbage");
    game.Step(2);  // the controller's setup
    // The street's own truck stands at the start of the street, far from the rig, and its
    // distance culling would switch the rig's bins off; the rig's hopper stands in for it.
    if (Truck* street = Truck::instance.get()) street->set_enabled(false);
  }

  CurrencyManager& cash() { return *CurrencyManager::instance; }
  Scene& scene() { return game.scene(); }

  // A bin of that kind at (kRigX + dx, 0, z), set up as the route generator would.
  Bin* PlaceBin(const BinDef& def, float dx, float z, int binType = 0, bool liftable = true) {
    GameObject* g = BuildBinAt(def, {kRigX + dx, 0, z});
    Bin* bin = g->GetComponent<Bin>();
    bin->Setup(binType, false);
    if (liftable) bin->MakeLiftable();
    M::conG->bins.push_back(bin);
    return bin;
  }

  // How many of `pieces` were collected.
  static int Collected(const std::vector<Ref<Trash>>& pieces) {
    int n = 0;
    for (const Ref<Trash>& t : pieces)
      if (t && t->collected) ++n;
    return n;
  }

 private:
  GameObject* BuildBinAt(const BinDef& def, const Vector3& at) {
    GameObject* g = nullptr;
    Prefab p{"RigBin", [&](Scene& s) { return g = BuildBin(s, def); }};
    game.scene().Instantiate(p, at, Quaternion(1, 0, 0, 0));
    return g;
  }

  void BuildHopper(Scene& s) {
    truck = s.CreateObject("TruckRig");
    truck->set_layer(LayerMask::NameToLayer("Truck"));
    truck->transform().SetPosition({kRigX, 0, 0});
    auto* body = truck->AddComponent<Rigidbody>();
    body->set_isKinematic(true);
    auto wall = [&](const char* name, const Vector3& c, const Vector3& size) {
      GameObject* g = s.CreateObject(name, &truck->transform());
      g->set_layer(truck->layer());
      g->transform().SetLocalPosition(c);
      g->AddComponent<BoxCollider>()->set_size(size);
    };
    wall("HopperFloor", {0, kHopperFloorY - 0.05f, 0}, {2.2f, 0.1f, 2.2f});
    wall("HopperFront", {0, 1.5f, -1.05f}, {2.2f, 1, 0.1f});
    wall("HopperBack", {0, 1.5f, 1.05f}, {2.2f, 1, 0.1f});
    wall("HopperLeft", {-1.05f, 1.5f, 0}, {0.1f, 1, 2});
    wall("HopperRight", {1.05f, 1.5f, 0}, {0.1f, 1, 2});
    GameObject* trigger = s.CreateObject("TrashCollect", &truck->transform());
    trigger->transform().SetLocalPosition({0, 1.35f, 0});
    auto* box = trigger->AddComponent<BoxCollider>();
    box->set_size({1.9f, 0.7f, 1.9f});
    box->set_isTrigger(true);
    hopper = trigger->AddComponent<TrashCollect>();
  }
};
