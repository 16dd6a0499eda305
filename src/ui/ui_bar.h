// UIBar: a fill bar bound to a value resource, such as the HUD's frenzy meter. The fill image
// shows current / max: at once when told so (a bar just attached), else sliding there at
// fillSpeed (fractions of the bar per second).
#pragma once

#include "economy/resource.h"
#include "engine/scene.h"
#include "engine/ui_graphics.h"

class UIBar : public EasyResources::ResourceBar {
 public:
  void UpdateBar(float current, float max, bool instant) override;
  void Update() override;

  Ref<Image> fillImage;  // authored, a Filled image
  float fillSpeed = 1.5f;
  float targetFill = 0;
};
