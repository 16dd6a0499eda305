// Removes its object `timeToDestroy` seconds of game time after its first frame, or at once when
// the game is reset while it is enabled. Used for throw-away sound objects and effects.
#pragma once

#include "core/event_manager.h"
#include "engine/scene.h"
#include "engine/sequence.h"

class DestroyObjectSoon : public Component {
 public:
  float timeToDestroy = 3;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Sequence DestroyRoutine();
  EventCallback onReset_{*this, [this] { scene().Destroy(&gameObject()); }};
};
