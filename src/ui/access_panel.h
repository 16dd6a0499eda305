// The pause screen's accessibility page: two-handed touch play and the left-handed layout on or
// off, and the text size in three steps (AccessSettings); stored and applied at once. The labels
// show the stored values whenever the page is shown.
#pragma once

#include "engine/scene.h"

namespace Tamsor {
class UILocLabelText;
}

class AccessPanel : public Component {
 public:
  Ref<Tamsor::UILocLabelText> twoHandedValue;   // "On" / "Off"
  Ref<Tamsor::UILocLabelText> leftHandedValue;  // "On" / "Off"
  Ref<Tamsor::UILocLabelText> textSizeValue;    // "Normal", "Large", "Largest"

  void ToggleTwoHanded();
  void ToggleLeftHanded();
  // Normal, Large, Largest, then Normal again.
  void NextTextSize();
  void Refresh();

  void OnEnable() override { Refresh(); }
};
