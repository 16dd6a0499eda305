// BonusPoint: the finish line of a bonus level. Half a second after the scene starts it
// removes itself from an ordinary street, and the parts this bonus level does without: its
// child "Walls" everywhere but Balls, its child "LineMesh" in BasketBall too. The first time the
// truck enters its trigger the bonus run finishes; it fires once however often the truck
// enters.
#pragma once

#include "engine/physics.h"
#include "engine/scene.h"

class BonusPoint : public Component {
 public:
  void Start() override;
  void Setup();
  void OnTriggerEnter(Collider& other) override;

  bool activated = false;

 private:
  bool repeatLogged_ = false;
};
