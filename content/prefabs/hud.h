// The street screen's UI: the HUD panel (cash, pause, upgrade and map buttons with their badges,
// the arm and auto buttons; the frenzy bar joins it, see bonus_hud.h) under the PanelManager's
// canvas, the pause screen, and the templates of the popups over the street (money, penalty, the
// bins' cannot-lift message).
//
// Layout: one overlay canvas scaled from 1080 x 1920, blending width and height, so it reads the
// same in a portrait phone and a landscape desktop window. Every widget is anchored to a corner
// or an edge of the screen and sized in canvas units; the smallest canvas any window gives is
// about 1080 units a side, and the widgets of one edge fit in that.
#pragma once

#include <memory>

#include "engine/animation.h"
#include "engine/scene.h"

// Colours and sizes shared by the HUD's widgets.
namespace hud_style {
inline constexpr Color kPlate{0.08f, 0.12f, 0.10f, 0.78f};
inline constexpr Color kButton{0.16f, 0.56f, 0.32f, 1};
inline constexpr Color kButtonDark{0.10f, 0.34f, 0.20f, 1};
inline constexpr Color kAccent{1, 0.78f, 0.16f, 1};
inline constexpr Color kBadge{0.92f, 0.20f, 0.18f, 1};
inline constexpr Color kText{1, 1, 1, 1};
inline constexpr Color kPenalty{1, 0.36f, 0.30f, 1};
inline constexpr float kMargin = 40;
inline constexpr float kButtonSize = 150;
}  // namespace hud_style

// Builds the UI canvas with the PanelManager, UIManager and the HUD panel, the pause screen
// (wired to the controller), and gives the cash manager, the controller and the upgrades their
// templates and buttons. Call after the controller, the cash manager and the upgrades exist.
void AddHud(Scene& scene);

// A clip scaling x and y of the animator's object along `curve`.
std::shared_ptr<AnimationClip> ScaleClip(const char* name, AnimationCurve curve, float length);

// The popup templates, also for tests.
Prefab MoneyPopupPrefab();
Prefab PenaltyPopupPrefab();
Prefab CannotLiftPopupPrefab();
