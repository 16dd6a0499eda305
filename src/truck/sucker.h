// Sucker: an attachment bought as an upgrade that pulls flying rubbish toward itself. It acts on
// rubbish inside its trigger that is higher than the sucker and more than 0.5 m from it.
#pragma once

#include "engine/math.h"
#include "engine/physics.h"
#include "engine/scene.h"

class Sucker : public Component {
 public:
  void Start() override { Setup(); }
  void Setup();
  void OnTriggerStay(Collider& other) override;
  bool CheckCanSuck(const Vector3& rubbishPos) const;

  float pullForce = 10;  // the upgrade sets 20..150, or 0 while not bought
  int trashLayer = -1;   // "Rubbish"
};
