// A ground shadow that follows its target over the ground plane at its own fixed height.
#pragma once

#include "engine/scene.h"

class Shadow : public Component {
 public:
  void Update() override;

  Ref<Transform> target;
};
