// The trigger volume filling the inside of a bin: keeps the bin's list of pieces still inside.
// Exits during its first second are ignored, so rubbish settling at spawn is not counted as
// spilt; entries count from the first frame.
#pragma once

#include "engine/scene.h"

class Bin;

class EmptyChecker : public Component {
 public:
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void MakeActive() { active = true; }

  Ref<Bin> bin;  // assigned by Bin.Setup
  bool active = false;
};
