// The cannot-lift probe: the first time the claw touches the bin, a bin that cannot be lifted
// shows the controller's message popup; either way the probe then switches its collider off, so
// it fires once per bin.
#pragma once

#include "engine/scene.h"

class Bin;

class BinStatus : public Component {
 public:
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;

  Ref<Bin> bin;            // found on the ancestors at creation
  bool activated = false;  // never set: switching the collider off makes the probe one-shot
};
