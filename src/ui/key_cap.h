// KeyCap: a small key-cap label that tells a desktop player which key (or controller control)
// works the thing it sits by: a lever, a HUD button. It shows while the player's latest press
// was not a touch (so on a desktop from the start, and again after a key once a touch screen
// was used), with the controller's names while a controller is connected, the keys' otherwise.
#pragma once

#include <string>

#include "engine/scene.h"

class Text;

class KeyCap : public Component {
 public:
  Ref<GameObject> cap;  // the plate and its label, a child: shown and hidden
  Ref<Text> label;
  std::string keys;     // e.g. "W/S"
  std::string gamepad;  // e.g. "LS"

  void Update() override;
};
