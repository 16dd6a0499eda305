// The HUD pieces of the frenzy and the bonus levels: the frenzy meter bar with its reward text
// (shown while a frenzy runs) and the bonus total "BonusMoney" (kept only in the Balls and
// BasketBall bonus levels). The bar joins the HUD panel under the cash counter, the total hangs
// on "HUDCanvas" beside it; call after AddHud.
#pragma once

class FrenzyManager;
class Scene;

void AddFrenzyBar(Scene& scene, FrenzyManager& frenzy);
void AddBonusMoney(Scene& scene);
