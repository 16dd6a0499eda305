// The save record: one JSON object, written compactly with its keys in a fixed order, read
// back field by field.
//
// A text is a save only when it is recognisably one (IsSaveRecord): its version is a known
// whole number (a record without one is version 0 only with the fields version 0 wrote), each
// saved truck has its own whole-number index, and not every field is of the wrong type. Anything
// else is not taken for a fresh game: the save files keep it aside and try the backup.
//
// Within a recognised record, reading is forgiving, so one bad field never costs the rest of
// the progress: a missing key takes its empty value (0, false, empty text, empty list)
// silently; a field of the wrong type or out of range takes that same empty value with a
// warning naming the field; a bad entry of a list is skipped with a warning naming it. Whole
// numbers may be written as 3.0.
#pragma once

#include <string>
#include <vector>

#include "core/game_stage.h"
#include "engine/json.h"

struct SavedData {
  int dataVersion = 0;                      // 1 is current; a record without the key is version 0
  int maxRouteLevel = 0;                    // version 0 only: highest unlocked route
  std::vector<SerializedUpgrade> upgrades;  // version 0 only: the first truck's upgrades
  std::vector<SerializedGameStage> gameStages;
  int currentRouteLevel = 0;
  int currentGameStage = 0;
  std::vector<std::string> ownedTruckSkins;  // version 0 only: owned skin names
  std::vector<std::string> ownedTruckHats;
  std::string equippedHat;  // "None" when no hat is equipped
  float currency = 0;
  bool tutorialComplete = false;
  bool firstChestCollected = false;

  // The saved stage at list position `index`; the last one past the end; null with none.
  const SerializedGameStage* GetGameStage(int index) const;
};

inline constexpr int kSaveDataVersion = 1;  // the version this build writes

// Bounds on a save file: a real one is a few kilobytes and four levels deep.
inline constexpr size_t kMaxSaveBytes = 1 << 20;
inline constexpr JsonLimits kSaveJsonLimits{.maxDepth = 16, .maxValues = 100'000};

// Whether `record` is recognisably a save (see above); if not, `why` says what gave it away.
bool IsSaveRecord(const Json& record, std::string* why);

Json ToJson(const SavedData& data);
// `record` must be a JSON object; see the reading rules above.
SavedData SavedDataFromJson(const Json& record);
