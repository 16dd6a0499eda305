// The HUD's anchored layout at window sizes from a postage stamp to a 4K monitor: every control a
// player must reach lies wholly on the screen and no two overlap, in the street and on the pause
// screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "engine/ui.h"
#include "support/harness.h"
#include "support/opening.h"

namespace {
const char* const kControls[] = {
    "HUDCanvas/HUD/CashPlate",       "HUDCanvas/HUD/PauseButton", "HUDCanvas/HUD/UpgradeButton",
    "HUDCanvas/HUD/MapButton",       "HUDCanvas/HUD/FrenzyBar",   "HUDCanvas/HUD/ArmButtonClaw",
    "HUDCanvas/HUD/ArmButtonMagnet", "HUDCanvas/HUD/AutoButton",
};

bool Inside(const ScreenRect& r, int w, int h) {
  const float e = 0.5f;
  return r.width > 0 && r.height > 0 && r.x >= -e && r.y >= -e && r.x + r.width <= w + e &&
         r.y + r.height <= h + e;
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(HudLayout, EveryControlStaysOnScreenAndApartAtAnyWindowSize) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{540, 960}, {1080, 1920}, {1280, 720}, {1920, 1080},
                        {200, 200}, {3840, 2160}, {720, 1280}};
  TestGame game({.registerContent = RegisterContent});
  ASSERT_TRUE(game.Load("Garbage"));
  PlayOpening(game);
  game.StepSeconds(1.2);
  // Show everything that can be shown at once: the frenzy bar and the arm and auto buttons.
  std::vector<RectTransform*> controls;
  GameObject* hud = game.scene().Find("HUDCanvas/HUD");
  ASSERT_NE(hud, nullptr);
  for (const char* path : kControls) {
    // Hidden controls are not found by a scene search; their paths are walked from the panel.
    Transform* t =
        hud->transform().Find(std::string(path).substr(std::string("HUDCanvas/HUD/").size()));
    GameObject* g = t ? &t->gameObject() : nullptr;
    ASSERT_NE(g, nullptr) << path;
    g->SetActive(true);
    controls.push_back(g->GetComponent<RectTransform>());
  }
  UIService& ui = EnsureUIService(game.engine());
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    game.engine().input().SetScreenSize(s.w, s.h);
    ui.UpdateLayout();
    for (size_t i = 0; i < controls.size(); ++i) {
      const ScreenRect r = controls[i]->ScreenBounds();
      EXPECT_TRUE(Inside(r, s.w, s.h)) << kControls[i] << " at " << r.x << ", " << r.y << " size "
                                       << r.width << " x " << r.height;
      for (size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(Overlap(r, controls[j]->ScreenBounds()))
            << kControls[i] << " overlaps " << kControls[j];
    }
  }

  // The pause screen's card and its resume hint, at the extremes.
  M::conG->Pause();
  game.Step();
  GameObject* card = game.scene().Find("PauseScreen/Dim/Card");
  ASSERT_NE(card, nullptr);
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    game.engine().input().SetScreenSize(s.w, s.h);
    ui.UpdateLayout();
    EXPECT_TRUE(Inside(card->GetComponent<RectTransform>()->ScreenBounds(), s.w, s.h));
  }
  M::conG->Unpause();
}
}  // namespace
