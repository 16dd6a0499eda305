// The stickers on a truck body that show the claw arm's upgrade level: each level hides one
// more cross. The stickers themselves are never switched.
#pragma once

#include <vector>

#include "engine/scene.h"

class StickerManager : public Component {
 public:
  // Collects the direct children whose names contain "Sticker" and "Cross", in child order.
  void Setup();
  // Shows cross i exactly when i >= clawLevel + 1.
  void UpdateStickers(float clawLevel);

  std::vector<Ref<GameObject>> stickers;
  std::vector<Ref<GameObject>> crosses;
};
