// The truck's hopper: a trigger on the truck's child "TrashCollect". Rubbish entering it is
// collected once, rides along as a child of the truck and joins the destroy list; a bin whose
// grab handle enters it is eaten; the bin's own body touching it costs nothing.
//
// Invariant: after an append has finished the destroy list holds at most trashLimit entries.
#pragma once

#include <vector>

#include "engine/scene.h"

class TrashCollect : public Component {
 public:
  static constexpr int trashLimit = 20;
  static constexpr int trashRemovalFraction = 2;

  // Called by the truck at its setup.
  void Setup();
  void OnTriggerEnter(Collider& other) override;
  // Appends `object`; past the limit the oldest half of the limit is destroyed (entries already
  // destroyed elsewhere are skipped).
  void AddToDestroyList(GameObject* object);

  int trashLayer = -1;
  int binGrabLayer = -1;
  int binLayer = -1;
  Ref<Component> conGarbage;                 // the street controller at setup (M::controller)
  std::vector<Ref<GameObject>> destroyList;  // oldest first

 private:
  void EatBin(GameObject& handle);
  bool setUp_ = false;
};
