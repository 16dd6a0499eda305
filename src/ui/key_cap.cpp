/*
 * Each frame, matches a key-cap label to the latest input device, writing visibility and text only
 * when they differ.
 */
#include "ui/key_cap.h"

#include "engine/input.h"
#include "engine/ui.h"

void KeyCap::Update() {
  GameObject* plate = cap.get();
  if (!plate) return;
  const bool show = !Input::touchedLast();
  if (plate->activeSelf() != show) plate->SetActive(show);
  if (Text* text = label.get()) {
    const std::string& wanted = Input::gamepadConnected() ? gamepad : keys;
    if (text->text != wanted) text->text = wanted;
  }
}
