// The part of a catalogue cell that the cosmetics manager drives: its lock and its selection
// mark. The menu's cells derive from these, so the manager keeps them in step with ownership and
// selection without knowing the rest of the menu.
#pragma once

#include "core/types.h"
#include "engine/scene.h"

class CosmeticCell : public Component {
 public:
  Ref<GameObject> lockedHeirachy;   // the lock, shown while the item is not owned
  Ref<GameObject> selectedOverlay;  // the mark on the equipped item

  void ShowLock(bool shown) {
    if (GameObject* g = lockedHeirachy.get()) g->SetActive(shown);
  }
  void ShowSelected(bool shown) {
    if (GameObject* g = selectedOverlay.get()) g->SetActive(shown);
  }
};

class SkinCell : public CosmeticCell {
 public:
  TruckSkinIDs ID = TruckSkinIDs::Green;
};

class HatCell : public CosmeticCell {
 public:
  TruckHatIDs ID = TruckHatIDs::None;
};
