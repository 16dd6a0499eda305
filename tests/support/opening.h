// The street's opening played the way a player plays it: wait for the dialog box, tap through
// its lines (a tap while a line types shows it whole, the next moves on) and wait until the
// levers are live. Tests that start a run call it after loading the street, and after every
// reload that brings the opening back.
#pragma once

#include "control/control_garbage.h"
#include "core/registry.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "rewards/collect_chest.h"
#include "story/dialog.h"
#include "support/harness.h"
#include "ui/canvas_switching.h"
#include "ui/popup_manager.h"

namespace opening {

// The dialog box on screen, or null.
inline Dialog* ShownDialog(TestGame& game) {
  Dialog* d = game.scene().FindObjectOfType<Dialog>(true);
  return d && d->gameObject().activeInHierarchy() ? d : nullptr;
}

// The chest popup the opening brings up when the chest is ready, or null while it is not shown.
inline CollectChest* ShownChestPopup() {
  PopupManager* popups = UIManager::PopupManager();
  auto* chest = popups ? dynamic_cast<CollectChest*>(popups->CollectChest()) : nullptr;
  return chest && chest->gameObject().activeInHierarchy() ? chest : nullptr;
}

// Taps the popup's close cross, the way a player who came to drive puts the chest off.
inline void CloseChestPopup(TestGame& game, CollectChest& chest) {
  Transform* close = chest.transform().Find("Card/Paper/CloseButton");
  if (!close) return;
  const ScreenRect r = close->gameObject().GetComponent<RectTransform>()->ScreenBounds();
  Finger(game, 7).Tap({r.x + r.width / 2, r.y + r.height / 2});
  game.StepSeconds(0.6);
}

}  // namespace opening

// True once the input gate opened with no dialog up (and the camera settled), within
// `maxSeconds` of game time. A ready chest's popup, which a returning player's opening brings
// up, is closed unanswered, so the chest stays ready and no cash changes.
inline bool PlayOpening(TestGame& game, double maxSeconds = 60) {
  Finger finger(game, 7);
  const Vector2 middle{Screen::width() * 0.5f, Screen::height() * 0.5f};
  const int maxFrames = static_cast<int>(maxSeconds * 60);
  for (int frame = 0; frame < maxFrames; ++frame) {
    const bool talking = opening::ShownDialog(game) != nullptr;
    if (M::canInteract && !talking) {
      // The camera's slow glide from the opening's view runs 3 s more; the levers on the screen
      // move with it, so a test's gestures wait for it to end.
      game.StepSeconds(0);
      return true;
    }
    if (talking) {
      finger.Tap(middle);
      ++frame;
    } else if (CollectChest* chest = opening::ShownChestPopup()) {
      opening::CloseChestPopup(game, *chest);
      frame += 36;
    } else {
      game.Step();
    }
  }
  return false;
}

// A player past the tutorial: a tutorial run ends the way driving over its second point ends it
// (hints gone, the whole HUD up). Outside a tutorial run nothing changes.
inline void PassTutorial() {
  if (M::street() && M::street()->InTutorial()) M::conG->CrossedTutPoint(2);
}
