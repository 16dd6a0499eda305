// The save handler: builds the save record from the live managers, writes it through
// SaveSystem, and applies a loaded record to them (upgrading records of version 0).
//
// It takes two places of the street controller: SaveLoad (Init, during the first-frame setup,
// after the stages exist and before the truck, HUD and upgrades read them) and SaveBeforeReload.
// It also saves when the application is paused (not when it resumes) and when it quits.
//
// Invariants:
// - Nothing is written before the save was loaded in this run, so an early pause or quit never
//   replaces the player's progress with a fresh start.
// - Progress the running game does not hold is written back as it was loaded: saved stages
//   that match no live truck, saved upgrades without an asset (kept by their stage), saved hat
//   names this build does not know, and (in a scene without cosmetics) the hats.
#pragma once

#include <string>
#include <vector>

#include "core/game_stage.h"
#include "core/street_controller.h"
#include "engine/scene.h"
#include "persistence/saved_data.h"

// What ClearProgress deletes. The member Json names the save files; being scoped it never
// clashes with the JSON type of the same name, which the shadowing warning cannot tell.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class CleanPorgressTypes { None = 0, All = 1, Json = 2, Playerprefs = 3 };
#pragma GCC diagnostic pop

class SaveHandler : public Component {
 public:
  using SavedData = ::SavedData;

  // The latest SaveHandler created; a later one replaces an earlier one.
  static inline Ref<SaveHandler> instance;

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Once per run, from the controller's setup: makes sure the folder exists, then loads.
  void Init();
  // Applies the save file (or its backup); without one the game keeps its defaults.
  void Load();
  // Writes the save when `json` is true; false does nothing.
  void Save(bool json);
  void SaveToJson();
  // For the debug menu: None saves and reloads; All deletes the preference keys and both files;
  // Json deletes the files only; Playerprefs deletes the keys and saves the files again. Each
  // reloads the scene; All and Json reload without saving.
  void ClearProgress(CleanPorgressTypes type);

  // The record of the live game, as SaveToJson writes it.
  SavedData BuildRecord() const;

  int dataVersion = kSaveDataVersion;  // the version this build writes and expects
  // A clear is in progress: the next pause or quit writes nothing (once).
  bool clearingJson = false;

 private:
  void LoadCurrentVersionData(const SavedData& data);
  void HandleUpgrade(const SavedData& data);
  // The carried owned and worn hats into the cosmetics manager, None owned and worn at least.
  void LoadHats();
  void ApplyCurrencyAndTutorial(const SavedData& data);
  void SaveAtPauseOrQuit();
  static StreetController* Controller();

  bool loaded_ = false;
  // The loaded record, as applied: written back for whatever no live manager holds.
  SavedData carried_;
  std::vector<SerializedGameStage> unmatchedStages_;
  std::vector<std::string> unknownHats_;
};
