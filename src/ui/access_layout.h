// AccessLayout: the player's accessibility settings made visible on the street. It sets the UI's
// text scale from the text size, and lays out the left-handed layout: the lever panel's pieces
// mirrored across the panel (the claw lever on the left, the drive lever on the right) and the
// HUD's buttons mirrored to the other edge, so the buttons played with during a run stay by the
// hand that is free of the claw. The claw lever is mirrored too, so it opens toward the screen's
// edge in both layouts; every handle still follows the finger, and the keys push it the way
// they point. It follows every change of the settings at once.
#pragma once

#include <vector>

#include "engine/scene.h"
#include "engine/signal.h"
#include "engine/ui.h"

class AccessLayout : public Component {
 public:
  Ref<Transform> leverPanel;  // its children stand across its local y
  Ref<RectTransform> hud;     // its children are mirrored left to right

  void Awake() override;
  // Applies the stored settings now.
  void Apply();

 private:
  // A piece as authored, for the right-handed layout.
  struct Pose {
    Ref<Transform> transform;
    Vector3 position;
    Quaternion rotation;
  };
  struct LeverPiece : Pose {
    // What rides on a sideways lever's base beside its handle (a key cap): turned back round
    // with the base, so it keeps its place and reads upright.
    std::vector<Pose> riders;
  };
  struct HudPiece {
    Ref<RectTransform> rect;
    Vector2 anchorMin, anchorMax, pivot, position;
  };
  void Record();

  std::vector<LeverPiece> leverPieces_;
  std::vector<HudPiece> hudPieces_;
  ScopedConnection changed_;
};
