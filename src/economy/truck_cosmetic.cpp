/*
 * Prices catalogue entries and reads them from JSON. Both readers take their own names first, then
 * the shared fields through ReadCosmetic, and convert the id text last, so a failure in the
 * earlier fields returns before the id is judged.
 */
#include "economy/truck_cosmetic.h"

#include <cmath>

#include "core/level_manager.h"
#include "engine/json.h"
#include "engine/log.h"

int TruckCosmetic::cost() const {
  float factor = 1;
  if (LevelManager* levels = LevelManager::instance.get())
    factor = std::trunc(levels->CurrentGameStage().gameStageData.costMultiplier);
  // With the factor cut to a whole number the price stays an exact multiple of the base: 250 at
  // x2.7 costs 500, not 675.
  return baseCost * static_cast<int>(factor);
}

namespace {
bool ReadCosmetic(JsonReader& reader, TruckCosmetic& c) {
  reader.Required("baseCost", c.baseCost)
      .Optional("icon", c.icon)
      .Optional("sortingOrder", c.sortingOrder);
  if (reader.ok() && c.baseCost < 0) reader.Fail("baseCost", "is negative");
  return reader.ok();
}
}  // namespace

bool ReadJson(JsonReader& reader, TruckSkin& skin) {
  std::string id;
  reader.Required("id", id)
      .Required("mainMat", skin.mainMatName)
      .Required("cabMat", skin.cabMatName);
  if (!ReadCosmetic(reader, skin)) return false;
  if (std::optional<TruckSkinIDs> parsed = TruckSkinFromName(id))
    skin.id = *parsed;
  else
    reader.Fail("id", Str("'", id, "' is not a skin"));
  return reader.ok();
}

bool ReadJson(JsonReader& reader, TruckHat& hat) {
  std::string id;
  reader.Required("id", id).Optional("hatPrefab", hat.hatPrefabName);
  if (!ReadCosmetic(reader, hat)) return false;
  if (std::optional<TruckHatIDs> parsed = TruckHatFromName(id))
    hat.id = *parsed;
  else
    reader.Fail("id", Str("'", id, "' is not a hat"));
  // Must follow the id conversion, because None alone may omit the model.
  if (reader.ok() && hat.id != TruckHatIDs::None && hat.hatPrefabName.empty())
    reader.Fail("hatPrefab", "is missing; every hat but None has a model");
  return reader.ok();
}
