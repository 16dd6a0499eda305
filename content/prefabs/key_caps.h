// The key caps beside the levers and the HUD's buttons, for players at a keyboard or a game
// controller (see ui/key_cap.h).
#pragma once

class Scene;

// Each lever's cap rides on the lever's own base, so it stays by its lever wherever the panel
// lays the levers out.
void AddLeverKeyCaps(Scene& scene);
// Caps on the pause, upgrade and map buttons.
void AddHudKeyCaps(Scene& scene);
