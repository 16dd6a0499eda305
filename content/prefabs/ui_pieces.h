#pragma once
// Small builders shared by the HUD's plates and counters: a bold label filling its parent and a
// sliced plate. Both take no touches, so nothing drawn with them ever steals a lever's finger.

#include <memory>
#include <string>

#include "engine/ui.h"
#include "localisation/loc_ids.h"
#include "localisation/loc_labels.h"

namespace ui_pieces {

Text* StretchedLabel(Scene& scene, const char* name, Transform& parent, std::string content,
                     float size, const Color& color, TextAnchor alignment);

Image* Plate(GameObject& g, std::shared_ptr<Sprite> sprite, const Color& color);

// Makes the text on `labelObject` (a Text or a ScreenText) show `row` in the current language.
// Safe inside a build: the label takes its text when it is first enabled, after the scene's
// LocManager (created before every screen) has loaded the table.
Tamsor::UILocLabelText* Localise(GameObject& labelObject, Tamsor::LocIDs row);

}  // namespace ui_pieces
