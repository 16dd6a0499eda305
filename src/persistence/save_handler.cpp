/*
 * Moves progress between the save text and the live managers. Loading parses and checks the text,
 * then applies it directly or through the version upgrade, while carried_, unmatchedStages_ and
 * unknownHats_ keep what the managers cannot hold. Saving runs the other way: BuildRecord starts
 * from carried_ and lets each manager that exists overwrite its own fields. The loaded_ flag holds
 * back saving until a load was tried, and clearingJson holds it back after the files were deleted
 * on purpose.
 */
#include "persistence/save_handler.h"

#include <algorithm>
#include <optional>

#include "core/level_manager.h"
#include "core/manager_hooks.h"
#include "core/preference_keys.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "economy/customisation_manager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "persistence/save_system.h"

namespace {
constexpr const char* kNoHat = "None";

// Adds the skin only when it is absent, so repeated loads and the extra calls for Green leave no
// duplicates in the list that is saved.
void MarkSkinOwned(GameStage& stage, TruckSkinIDs skin) {
  if (std::find(stage.skinsUnlocked.begin(), stage.skinsUnlocked.end(), skin) ==
      stage.skinsUnlocked.end())
    stage.skinsUnlocked.push_back(skin);
}

// A saved highest route beyond the routes this build has would be written back forever and
// shown as unlocked; it is brought down to the last route.
void KeepToAuthoredRoutes(const LevelManager& levels, GameStage& stage) {
  // The size becomes an int before the subtraction, because an unsigned 0 - 1 would wrap to a huge
  // number; with no routes at all the last index is then 0.
  const int last = std::max(static_cast<int>(levels.levels.size()) - 1, 0);
  if (stage.maxRouteLevel <= last) return;
  LogWarning(Str("SaveHandler: truck ", stage.gameStageData.index, "'s saved highest route ",
                 stage.maxRouteLevel, " is beyond the last route; using ", last));
  stage.maxRouteLevel = last;
}

// The saved route to drive, kept to those the current truck has unlocked: driving a route
// raises the truck's highest route to it, which would unlock routes for free.
int UnlockedRoute(LevelManager& levels, int saved) {
  // Reads the current truck, so the stage must be selected and its highest route already limited
  // before this is called.
  const int unlocked = levels.CurrentGameStage().maxRouteLevel;
  if (saved <= unlocked) return saved;
  LogWarning(Str("SaveHandler: the saved route ", saved, " is not unlocked on truck ",
                 levels.currentStage, "; driving route ", unlocked));
  return unlocked;
}

std::vector<std::string> SkinNames(const std::vector<TruckSkinIDs>& skins) {
  std::vector<std::string> names;
  for (TruckSkinIDs skin : skins) names.emplace_back(ToName(skin));
  return names;
}
}  // namespace

void SaveHandler::Awake() {
  instance = this;
  ManagerHooks::Register(ManagerHook::SaveLoad, *this, [this] { Init(); });
  // The flag is read when the hook runs, not when it is registered, so a clear requested later
  // still stops the save.
  ManagerHooks::Register(ManagerHook::SaveBeforeReload, *this, [this] { Save(!clearingJson); });
}

void SaveHandler::OnApplicationPause(bool paused) {
  if (paused) SaveAtPauseOrQuit();
}

void SaveHandler::OnApplicationQuit() {
  SaveAtPauseOrQuit();
}

void SaveHandler::SaveAtPauseOrQuit() {
  if (!clearingJson) SaveToJson();
  clearingJson = false;
}

StreetController* SaveHandler::Controller() {
  return M::street();
}

void SaveHandler::Init() {
  Log("Save Handler.Start");
  SaveSystem::Init();
  Load();
}

void SaveHandler::Load() {
  carried_ = SavedData{};
  unmatchedStages_.clear();
  // Set before the text is read, so the early returns below count as loaded too; otherwise a new
  // player, who has no file yet, could never save.
  loaded_ = true;

  std::optional<std::string> text = SaveSystem::Load();
  if (!text || text->empty()) {
    Log("Failed to load From JSON (save file string was null or empty");
    return;
  }
  std::string error;
  std::optional<Json> json = ParseJson(*text, &error, kSaveJsonLimits);
  if (!json || !IsSaveRecord(*json, &error)) {
    LogError(
        Str("SaveHandler: the save is not a record (", error, "); starting from the defaults"));
    return;
  }
  const SavedData data = SavedDataFromJson(*json);
  // Only a lower version is upgraded; an equal or higher one is applied as it stands.
  if (data.dataVersion < dataVersion) {
    HandleUpgrade(data);
  } else {
    LoadCurrentVersionData(data);
  }
  Log("Loaded From JSON");
}

void SaveHandler::LoadCurrentVersionData(const SavedData& data) {
  // The whole record is carried first, so a field whose manager is absent in this scene still has
  // its loaded value at the next save.
  carried_ = data;
  LevelManager* levels = LevelManager::instance.get();
  for (const SerializedGameStage& saved : data.gameStages) {
    bool matched = false;
    if (levels) {
      for (GameStage& stage : levels->gameStages) {
        if (stage.gameStageData.index != saved.index) continue;
        stage.LoadGameStage(saved);
        matched = true;
      }
    }
    if (!matched) {
      LogWarning(Str("SaveHandler: the saved truck ", saved.index,
                     " matches no truck of this build; its progress is kept in the file"));
      unmatchedStages_.push_back(saved);
    }
  }

  // The owned hats without empty names, and the hat None owned.
  std::vector<std::string>& hats = carried_.ownedTruckHats;
  // These corrections go to carried_ because LoadHats reads the hats from there, and because
  // without a cosmetics manager carried_ is what gets written back.
  std::erase(hats, std::string());
  if (std::find(hats.begin(), hats.end(), kNoHat) == hats.end()) hats.emplace_back(kNoHat);
  if (carried_.equippedHat.empty()) carried_.equippedHat = kNoHat;
  LoadHats();
  if (levels) {
    // The order matters: limit every truck's highest route, select the truck, then check the route
    // against that truck. With 10 routes, a saved highest route of 12 becomes 9, and a saved
    // current route of 12 is then driven as 9.
    for (GameStage& stage : levels->gameStages) KeepToAuthoredRoutes(*levels, stage);
    levels->SetStageLevel(data.currentGameStage);
    levels->SetRouteLevel(UnlockedRoute(*levels, data.currentRouteLevel));
    MarkSkinOwned(levels->CurrentGameStage(), TruckSkinIDs::Green);
  }
  if (CurrencyManager* cash = CurrencyManager::instance.get())
    cash->SetFirstChest(data.firstChestCollected);
  ApplyCurrencyAndTutorial(data);
}

void SaveHandler::LoadHats() {
  CustomisationManager* cosmetics = CustomisationManager::instance.get();
  if (!cosmetics) return;  // the names stay carried and are written back as they were
  cosmetics->unlockedHats.clear();
  unknownHats_.clear();
  for (const std::string& name : carried_.ownedTruckHats) {
    std::optional<TruckHatIDs> hat = TruckHatFromName(name);
    if (!hat) {
      LogWarning(Str("SaveHandler: the saved hat '", name,
                     "' is not a hat of this build; it is kept in the file"));
      // Kept by name, since there is no ID for it; BuildRecord adds these names after the hats
      // that are owned live.
      unknownHats_.push_back(name);
    } else if (!cosmetics->OwnsHat(*hat)) {
      cosmetics->unlockedHats.push_back(*hat);
    }
  }
  cosmetics->HatPurchaseSucess(TruckHatIDs::None, false);
  // None goes on first, so a worn name that this build does not know leaves the truck without a
  // hat, while a known one replaces it below.
  cosmetics->EquipHat(TruckHatIDs::None);
  if (std::optional<TruckHatIDs> worn = TruckHatFromName(carried_.equippedHat)) {
    cosmetics->EquipHat(*worn);
  } else {
    LogWarning(Str("SaveHandler: the saved hat worn, '", carried_.equippedHat,
                   "', is not a hat of this build; wearing none"));
  }
}

// Load has just emptied carried_, so only the fields copied here survive from the old record. The
// old format had one set of upgrades, skins and routes: the upgrades go to stage 0, the skins and
// the highest route to the current stage.
void SaveHandler::HandleUpgrade(const SavedData& data) {
  // Hats, the first-chest flag and the current truck are not taken from an old record.
  carried_.currency = data.currency;
  carried_.tutorialComplete = data.tutorialComplete;
  carried_.equippedHat = kNoHat;

  if (LevelManager* levels = LevelManager::instance.get()) {
    levels->GetStage(0).LoadUpgrades(data.upgrades);
    GameStage& current = levels->CurrentGameStage();
    for (const std::string& name : data.ownedTruckSkins) {
      if (std::optional<TruckSkinIDs> skin = TruckSkinFromName(name)) {
        MarkSkinOwned(current, *skin);
      } else if (!name.empty()) {
        LogWarning(Str("SaveHandler: the old save's skin '", name, "' is not a skin; skipped"));
      }
    }
    // The equipped skin is looked up in the preferences store, not in the record, and falls back
    // to Green when the key is absent.
    const std::string equipped = Prefs::GetString(prefkeys::kEquippedSkin, "Green");
    if (std::optional<TruckSkinIDs> skin = TruckSkinFromName(equipped)) {
      current.currentSkin = *skin;
    } else {
      LogWarning(
          Str("SaveHandler: the old equipped skin '", equipped, "' is not a skin; wearing Green"));
      current.currentSkin = TruckSkinIDs::Green;
    }
    MarkSkinOwned(current, TruckSkinIDs::Green);
    // Must come before UnlockedRoute, which compares the saved route with this value.
    current.maxRouteLevel = data.maxRouteLevel;
    KeepToAuthoredRoutes(*levels, current);
    levels->SetRouteLevel(UnlockedRoute(*levels, data.currentRouteLevel));
  } else {
    // With no level manager, BuildRecord leaves this field alone, so the route reaches the next
    // save through carried_.
    carried_.currentRouteLevel = data.currentRouteLevel;
  }
  ApplyCurrencyAndTutorial(data);
  Log(Str("SaveHandler: upgraded a version-", data.dataVersion,
          " save; the next save writes version ", dataVersion));
}

void SaveHandler::ApplyCurrencyAndTutorial(const SavedData& data) {
  if (CurrencyManager* cash = CurrencyManager::instance.get()) {
    cash->currency = RoundCash(data.currency);
    // Emitted after the assignment, so listeners that read the currency see the loaded amount.
    cash->onCurrencyUpdated.Emit();
  }
  if (StreetController* controller = Controller())
    controller->SetTutorialComplete(data.tutorialComplete);
}

void SaveHandler::Save(bool json) {
  if (json) SaveToJson();
}

// A manager that is absent leaves the carried values in place, which is why each list is cleared
// only inside the branch that refills it.
SavedData SaveHandler::BuildRecord() const {
  SavedData d = carried_;
  d.dataVersion = dataVersion;
  // Version-0 fields are written empty: their content now lives in the stages.
  d.maxRouteLevel = 0;
  d.upgrades.clear();
  d.ownedTruckSkins.clear();

  if (const LevelManager* levels = LevelManager::instance.get()) {
    d.gameStages.clear();
    for (const GameStage& stage : levels->gameStages) {
      d.gameStages.push_back(SerializedGameStage{
          .index = stage.gameStageData.index,
          .maxRoute = stage.maxRouteLevel,
          .upgrades = stage.SerializeUpgrades(),
          .isUnlocked = stage.isUnlocked,
          .skinsUnlocked = SkinNames(stage.skinsUnlocked),
          .currentSkin = std::string(ToName(stage.currentSkin)),
      });
    }
    // If the file held trucks 0, 1 and 5 and this build has 0 and 1, those two are written from
    // the live stages and 5 as it was loaded. Without a level manager the carried list already
    // holds all three, so adding here outside the branch would double them.
    d.gameStages.insert(d.gameStages.end(), unmatchedStages_.begin(), unmatchedStages_.end());
    d.currentRouteLevel = levels->currentLevel;
    d.currentGameStage = levels->currentStage;
  }
  if (const CurrencyManager* cash = CurrencyManager::instance.get()) {
    d.currency = cash->currency;
    d.firstChestCollected = cash->firstChestCollected;
  }
  if (const StreetController* controller = Controller())
    d.tutorialComplete = controller->TutorialComplete();
  if (const CustomisationManager* cosmetics = CustomisationManager::instance.get()) {
    d.ownedTruckHats.clear();
    for (TruckHatIDs hat : cosmetics->unlockedHats) d.ownedTruckHats.emplace_back(ToName(hat));
    d.ownedTruckHats.insert(d.ownedTruckHats.end(), unknownHats_.begin(), unknownHats_.end());
    d.equippedHat = std::string(ToName(cosmetics->selectedHatID()));
  }
  // Covers a record that got no hat name from either the load or the cosmetics manager.
  if (d.equippedHat.empty()) d.equippedHat = kNoHat;
  return d;
}

void SaveHandler::SaveToJson() {
  if (!loaded_) {
    LogWarning(
        "SaveHandler: the save was not loaded in this run yet; nothing written, so the stored "
        "progress stays");
    return;
  }
  if (SaveSystem::Save(ToJson(BuildRecord()).dump())) Log("Saved To JSON");
}

void SaveHandler::ClearProgress(CleanPorgressTypes type) {
  // A flag left from an earlier clear would also block the saves of the None and Playerprefs
  // cases.
  clearingJson = false;
  switch (type) {
    case CleanPorgressTypes::All:
      // The managers still hold the old progress in memory; without the flag, the save before the
      // reload or a pause would write the deleted files again.
      clearingJson = true;
      Prefs::DeleteAll();
      SaveSystem::Clear();
      break;
    case CleanPorgressTypes::Json:
      clearingJson = true;
      SaveSystem::Clear();
      break;
    case CleanPorgressTypes::Playerprefs:
      Prefs::DeleteAll();
      SaveToJson();
      break;
    default:
      SaveToJson();
      break;
  }
  SceneManager::LoadScene(SceneManager::ActiveSceneName());
}
