// The catalogue cells of the upgrade menu's skins and hats pages, 300 x 300 canvas units each:
// a card with the item's icon and price, a lock over items not owned, a green "WORN" tag on the
// equipped one, and a card colour for affordable and unaffordable. The icons are painted here:
// a small truck in each skin's paint, and each hat on a cab roof.
#pragma once

#include <memory>
#include <string>

#include "content/prefabs/cosmetics.h"
#include "engine/ui_graphics.h"

class Scene;
class Transform;
class TruckSkinUI;
class TruckHatUI;

inline constexpr float kCosmeticCellSize = 300;

TruckSkinUI* BuildSkinCell(Scene& scene, Transform& parent);
TruckHatUI* BuildHatCell(Scene& scene, Transform& parent);
// Makes the cells find the painted icons ("skin_green", "hat_crown", ...) of `materials`.
void UseCosmeticIcons(const MaterialLibrary& materials);
