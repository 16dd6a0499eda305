#pragma once
// Small builders shared by the HUD's plates and counters: a bold label filling its parent and a
// sliced plate. Both take no touches, so nothing drawn with them ever steals a lever's finger.

#include <memory>
#include <string>

#include "engine/ui.h"

namespace ui_pieces {

Text* StretchedLabel(Scene& scene, const char* name, Transform& parent, std::string content,
                     float size, const Color& color, TextAnchor alignment);

Image* Plate(GameObject& g, std::shared_ptr<Sprite> sprite, const Color& color);

}  // namespace ui_pieces
