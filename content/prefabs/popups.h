// The popup layer's windows (the chest, the prize track, the item reward) on the HUD's canvas,
// and the special bins' question on the bonus canvas. Call after the HUD and the menus, so the
// popups draw over them.
#pragma once

#include "engine/scene.h"

// The popup layer under "HUDCanvas": the Popups panel with its three windows, wired to the
// PanelManager and the UIManager.
void AddPopups(Scene& scene);

// The question canvas on `bonusCanvas`: the card with the question, the accept button's two
// looks and the decline button, with the "BonusEntry", "BonusClose" and "BonusOff" states.
void AuthorQuestionCanvas(Scene& scene, GameObject& bonusCanvas);
