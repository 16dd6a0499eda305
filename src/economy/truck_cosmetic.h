// The catalogue entries of the truck's looks: paint skins (resource folder "Skins") and hats
// (resource folder "Hats"), one JSON file each. Materials and hat models are authored in the
// content and named by the asset; the cosmetics manager resolves the names at its setup.
#pragma once

#include <memory>
#include <string>

#include "core/types.h"
#include "engine/render.h"
#include "engine/scene.h"

class JsonReader;

struct TruckCosmetic {
  int baseCost = 0;      // price on a truck whose cost factor is 1
  std::string icon;      // sprite name of the catalogue cell
  int sortingOrder = 0;  // catalogue order, ascending

  // baseCost times the current truck's costMultiplier, the factor truncated to a whole number
  // first (x2.7 prices like x2). Without a LevelManager the factor is 1.
  int cost() const;
};

struct TruckSkin : TruckCosmetic {
  TruckSkinIDs id = TruckSkinIDs::Green;
  std::string mainMatName, cabMatName;        // as authored
  std::shared_ptr<Material> mainMat, cabMat;  // the truck body's and the cab's
};

struct TruckHat : TruckCosmetic {
  TruckHatIDs id = TruckHatIDs::None;
  std::string hatPrefabName;  // as authored; empty for None
  Prefab hatPrefab;           // placed on the truck's hat mount
};

bool ReadJson(JsonReader& reader, TruckSkin& skin);
bool ReadJson(JsonReader& reader, TruckHat& hat);
