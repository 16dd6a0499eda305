/*
 * Sorts the child objects by name into lists, then switches the crosses by their index.
 */
#include "street/sticker_manager.h"

void StickerManager::Setup() {
  stickers.clear();
  crosses.clear();
  for (Transform* child : transform().children()) {
    const std::string& name = child->gameObject().name();
    if (name.find("Sticker") != std::string::npos) stickers.push_back(&child->gameObject());
    if (name.find("Cross") != std::string::npos) crosses.push_back(&child->gameObject());
  }
}

void StickerManager::UpdateStickers(float clawLevel) {
  if (stickers.empty()) Setup();
  // At clawLevel 1, crosses 0 and 1 are hidden and cross 2 onwards is shown.
  for (size_t i = 0; i < crosses.size(); ++i)
    if (GameObject* cross = crosses[i].get())
      cross->SetActive(static_cast<float>(i) >= clawLevel + 1);
}
