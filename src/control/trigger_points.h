// Trigger points placed in street blocks. Each reports the truck's progress to the street
// controller once: when an object on the physics layer "Truck" first enters it. Colliders on
// other layers are ignored and do not use the trigger up.
//
// Each needs a trigger collider on its own object; the truck's body supplies the rigid body.
#pragma once

#include <string_view>

#include "engine/scene.h"

class ControlGarbage;

// Shared rule of the three points: fires once, for the truck only.
class TriggerPoint : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;

  bool activated = false;

 protected:
  virtual void Report(ControlGarbage& controller) = 0;
  virtual std::string_view Kind() const = 0;
};

// Crossing it builds the next block and moves the truck's rear limit.
class MidPoint final : public TriggerPoint {
 protected:
  void Report(ControlGarbage& controller) override;
  std::string_view Kind() const override { return "MidPoint"; }
};

// Crossing it saves the game.
class IntersectionPoint final : public TriggerPoint {
 protected:
  void Report(ControlGarbage& controller) override;
  std::string_view Kind() const override { return "IntersectionPoint"; }
};

// The tutorial's steps: the object named "TutPoint1" is step 1, "TutPoint2" step 2.
class TutPoint final : public TriggerPoint {
 public:
  void Start() override;

  int order = 0;

 protected:
  void Report(ControlGarbage& controller) override;
  std::string_view Kind() const override { return "TutPoint"; }
};

// The finish line of a level: a collider tagged "Player" entering it logs "Level Complete!" and
// raises LevelComplete on the event bus, every time.
class LevelCompleteTrigger final : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};

// Points its object straight down (world Euler angles 90, 0, 0) at creation.
class InputCamAlign final : public Component {
 public:
  void Awake() override;
};
