/*
 * Reads authored route levels and trucks from JSON, one overload per record type. The fields are
 * read first, the range checks follow only when that succeeded, and the reader's final state is
 * the result.
 */
#include "core/level_data.h"

#include "engine/json.h"

// A "note" field documents an asset for its authors; the game never reads it.

bool ReadJson(JsonReader& reader, LevelInfo& level) {
  reader.Required("index", level.index)
      .Required("levelName", level.levelName)
      .Optional("levelDescription", level.levelDescription)
      .Optional("icon", level.icon);
  if (reader.ok() && level.index < 0) reader.Fail("index", "must be 0 or more");
  return reader.ok();
}

bool ReadJson(JsonReader& reader, GameStageData& stage) {
  reader.Required("index", stage.index)
      .Required("stageCost", stage.stageCost)
      .Required("costMultiplier", stage.costMultiplier)
      .Required("incomeMultiplier", stage.incomeMultiplier)
      .Optional("icon", stage.icon);
  if (!reader.ok()) return false;
  // The chain reports at most one range error per truck. A price of 0 passes, but a multiplier of
  // 0 is refused.
  if (stage.index < 0)
    reader.Fail("index", "must be 0 or more");
  else if (stage.stageCost < 0)
    reader.Fail("stageCost", "must be 0 or more");
  else if (stage.costMultiplier <= 0)
    reader.Fail("costMultiplier", "must be above 0");
  else if (stage.incomeMultiplier <= 0)
    reader.Fail("incomeMultiplier", "must be above 0");
  return reader.ok();
}
