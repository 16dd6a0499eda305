// The truck's paint skins and hats: the skin materials the Skins assets name (with painted
// leopard, flame and neon-grid textures), the per-truck neon variants, and the hat models the
// Hats assets name, each a prefab that sits on the cab roof (its origin on the roof, y up).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render.h"

class Engine;
struct TruckSkin;

// Named materials of every skin: "<Skin>Body" and "<Skin>Cab".
using MaterialLibrary = std::map<std::string, std::shared_ptr<Material>, std::less<>>;
MaterialLibrary SkinMaterials();
// One Tron variant per truck (stage index order), each its own neon colour, from `materials`.
std::vector<TruckSkin> NeonSkins(const MaterialLibrary& materials);
// Registers the hat prefabs "Hat_Cap" ... "Hat_Banana".
void RegisterHatPrefabs(Engine& engine);
