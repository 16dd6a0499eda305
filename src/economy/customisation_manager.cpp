/*
 * Loads the skin and hat catalogues, records what is owned and dresses the truck. Setup, run
 * through the manager hooks, fills the catalogues and then grants and equips the defaults. A
 * purchase or win goes through the matching PurchaseSucess method, which unlocks the menu cell and
 * records ownership; the Equip methods then check catalogue and ownership, change the truck and
 * move the selection mark. Skin ownership lives in the current GameStage and so follows the
 * current truck, while hat ownership lives in this manager.
 */
#include "economy/customisation_manager.h"

#include <algorithm>

#include "device/sfx_manager.h"
#include "core/level_manager.h"
#include "core/manager_hooks.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"

namespace {
// The sort is stable, so entries with equal sortingOrder keep their load order and the catalogue
// does not shuffle between runs with the same load order.
template <typename T>
void SortByOrder(std::vector<T>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const T& a, const T& b) { return a.sortingOrder < b.sortingOrder; });
}

// Points into the level manager's own stage, so unlocks and the equipped skin written through it
// are kept there. Null without a level manager.
GameStage* CurrentStage() {
  LevelManager* levels = LevelManager::instance.get();
  return levels ? &levels->CurrentGameStage() : nullptr;
}

// Cells come and go with the menu, so references that no longer resolve are skipped and null is a
// normal result; callers then just leave the cell update out.
template <typename Cell, typename Id>
Cell* FindCell(const std::vector<Ref<Cell>>& cells, Id id) {
  for (const Ref<Cell>& ref : cells)
    if (Cell* cell = ref.get(); cell && cell->ID == id) return cell;
  return nullptr;
}
}  // namespace

void CustomisationManager::Awake() {
  instance = this;
  // Setup is handed to the hooks instead of being called here because it works through
  // LevelManager::instance, which may not be set yet during this Awake.
  ManagerHooks::Register(ManagerHook::Cosmetics, *this, [this] { Setup(); });
}

void CustomisationManager::WarnOnce(const std::string& key, const std::string& text) {
  if (warned_.insert(key).second) LogWarning(text);
}

// [SECTION] Setup

void CustomisationManager::Setup() {
  // The order matters. Equipping looks the item up in the catalogue and then checks ownership, so
  // loading comes first and each grant precedes its equip; otherwise the defaults themselves would
  // be logged as unknown or not owned.
  LoadSkins();
  LoadHats();
  SkinPurchaseSucess(TruckSkinIDs::Green, false);
  EquipSkin(TruckSkinIDs::Green);
  HatPurchaseSucess(TruckHatIDs::None, false);
  EquipHat(TruckHatIDs::None);
}

void CustomisationManager::LoadSkins() {
  // Reloading destroys the old entries, so a pointer obtained from GetSkin must not be kept across
  // it.
  truckSkins.clear();
  auto resolve = [this](const std::string& name) -> std::shared_ptr<Material> {
    auto found = materials.find(name);
    return found == materials.end() ? nullptr : found->second;
  };
  for (TruckSkin& skin : Resources::LoadAll<TruckSkin>("Skins")) {
    skin.mainMat = resolve(skin.mainMatName);
    skin.cabMat = resolve(skin.cabMatName);
    if (!skin.mainMat || !skin.cabMat) {
      // Only one name is reported: the main material when it is missing, even if the cab material
      // is missing too.
      LogError(Str("Skins: skin ", ToName(skin.id), " names material '",
                   skin.mainMat ? skin.cabMatName : skin.mainMatName,
                   "', which the content does not have; the skin is not offered"));
      continue;
    }
    truckSkins.push_back(std::move(skin));
  }
  SortByOrder(truckSkins);
  // The catalogue's Tron entry prices and orders every truck's variant of it.
  if (NeonManager* neon = gameObject().GetComponent<NeonManager>()) {
    const auto tron = std::find_if(truckSkins.begin(), truckSkins.end(),
                                   [](const TruckSkin& s) { return s.id == TruckSkinIDs::Tron; });
    for (TruckSkin& variant : neon->neonSkins) {
      // Assigning through the base type copies only price, icon and order, so the variant keeps
      // its own authored materials.
      if (tron != truckSkins.end()) static_cast<TruckCosmetic&>(variant) = *tron;
      variant.id = TruckSkinIDs::Tron;
    }
  }
  if (!GetSkin(TruckSkinIDs::Green))
    LogError("Skins: no usable Green skin; the truck keeps its authored paint by default");
}

void CustomisationManager::LoadHats() {
  truckHats.clear();
  const Engine* engine = Engine::Current();
  for (TruckHat& hat : Resources::LoadAll<TruckHat>("Hats")) {
    if (hat.id != TruckHatIDs::None) {
      const Prefab* model = engine ? engine->FindPrefab(hat.hatPrefabName) : nullptr;
      if (!model) {
        LogError(Str("Hats: hat ", ToName(hat.id), " names the model '", hat.hatPrefabName,
                     "', which the content does not have; the hat is not offered"));
        continue;
      }
      hat.hatPrefab = *model;
    }
    truckHats.push_back(std::move(hat));
  }
  SortByOrder(truckHats);
}

// [SECTION] Skins

const TruckSkin* CustomisationManager::GetSkin(TruckSkinIDs id) const {
  if (id == TruckSkinIDs::Tron) {
    const NeonManager* neon = gameObject().GetComponent<NeonManager>();
    const LevelManager* levels = LevelManager::instance.get();
    const int stage = levels ? levels->currentStage : 0;
    // A stage without a variant falls through to the catalogue's own Tron entry: with two
    // variants, stages 0 and 1 use them and stage 2 does not.
    if (neon && stage >= 0 && stage < static_cast<int>(neon->neonSkins.size()))
      return &neon->neonSkins[stage];
  }
  for (const TruckSkin& skin : truckSkins)
    if (skin.id == id) return &skin;
  return nullptr;
}

SkinCell* CustomisationManager::GetSkinUI(TruckSkinIDs id) const {
  return FindCell(truckSkinsUI, id);
}

bool CustomisationManager::OwnsSkin(TruckSkinIDs id) const {
  const GameStage* stage = CurrentStage();
  return stage && std::find(stage->skinsUnlocked.begin(), stage->skinsUnlocked.end(), id) !=
                      stage->skinsUnlocked.end();
}

void CustomisationManager::SkinPurchaseSucess(TruckSkinIDs id, bool fx) {
  if (SkinCell* cell = GetSkinUI(id)) cell->ShowLock(false);
  // The ownership test keeps skinsUnlocked free of duplicates when a skin is granted again, as
  // Setup does with Green. Without a stage nothing is recorded.
  if (GameStage* stage = CurrentStage(); stage && !OwnsSkin(id)) stage->skinsUnlocked.push_back(id);
  if (fx)
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlayUpgradeSound();
}

void CustomisationManager::EquipSkin(TruckSkinIDs id) {
  // The mark comes off the old cell while selectedSkin still names it. Equipping the same skin
  // again simply turns it off and back on.
  if (SkinCell* cell = GetSkinUI(selectedSkin)) cell->ShowSelected(false);
  GameStage* stage = CurrentStage();
  TruckSkinIDs worn = id;
  TruckSkinIDs choice = id;  // what the truck keeps as its skin
  if (!GetSkin(id)) {
    // Kept as the truck's choice, so a build that has the skin shows it again.
    LogWarning(
        Str("CustomisationManager: no skin ", ToName(id), " in the catalogue; wearing Green"));
    worn = TruckSkinIDs::Green;
  } else if (!OwnsSkin(id)) {
    LogWarning(Str("CustomisationManager: the current truck does not own skin ", ToName(id),
                   "; wearing Green"));
    // Unlike the missing skin above, an unowned one is not remembered: both the look and the
    // stage's stored choice become Green.
    worn = choice = TruckSkinIDs::Green;
  }
  if (const TruckSkin* skin = GetSkin(worn)) ApplySkin(*skin);
  // Follows what is worn, not the stored choice, so the selection mark matches the visible paint.
  selectedSkin = worn;
  if (stage) stage->currentSkin = choice;
  if (SkinCell* cell = GetSkinUI(selectedSkin)) cell->ShowSelected(true);
}

void CustomisationManager::ApplySkin(const TruckSkin& skin) {
  if (TruckEffects* truck = M::truckEffects()) truck->Paint(skin.mainMat, skin.cabMat);
}

bool CustomisationManager::AttemptSkinPurchase(TruckSkinIDs id) {
  // Each refusal comes before the first change, so a failed attempt leaves cash, ownership and
  // look as they were.
  if (OwnsSkin(id)) return false;
  const TruckSkin* skin = GetSkin(id);
  if (!skin) {
    LogWarning(Str("CustomisationManager: skin ", ToName(id), " is not for sale; nothing bought"));
    return false;
  }
  CurrencyManager* cash = CurrencyManager::instance.get();
  if (!cash || !CurrentStage()) return false;
  const int cost = skin->cost();
  // An exact balance is enough: at a cost of 500, 499 is refused and 500 buys the skin and leaves
  // 0.
  if (cash->currency < static_cast<float>(cost)) return false;
  // Ownership is recorded before equipping, since EquipSkin would replace an unowned skin with
  // Green.
  SkinPurchaseSucess(id, true);
  EquipSkin(id);
  WarnOnce("analytics", "CustomisationManager: no analytics yet; skin purchases are not reported");
  // AddCurrency has no floor at 0, so this relies on the balance check above.
  cash->AddCurrency(-static_cast<float>(cost));
  return true;
}

// [SECTION] Hats

const TruckHat* CustomisationManager::GetHat(TruckHatIDs id) const {
  for (const TruckHat& hat : truckHats)
    if (hat.id == id) return &hat;
  return nullptr;
}

HatCell* CustomisationManager::GetHatUI(TruckHatIDs id) const {
  return FindCell(truckHatsUI, id);
}

bool CustomisationManager::OwnsHat(TruckHatIDs id) const {
  return std::find(unlockedHats.begin(), unlockedHats.end(), id) != unlockedHats.end();
}

void CustomisationManager::HatPurchaseSucess(TruckHatIDs id, bool fx) {
  if (HatCell* cell = GetHatUI(id)) cell->ShowLock(false);
  if (!OwnsHat(id)) {
    // Recorded before the signal and the equip, so listeners already see the hat as owned and
    // EquipHat accepts it. Winning an owned hat again skips this block, though fx still plays the
    // sound.
    unlockedHats.push_back(id);
    if (id != TruckHatIDs::None && GetHat(id)) onHatWon.Emit(id);
    // A newly won hat is worn at once by a truck that wears none.
    if (selectedHat == TruckHatIDs::None && id != TruckHatIDs::None) EquipHat(id);
  }
  if (fx)
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlayUpgradeSound();
}

void CustomisationManager::EquipHat(TruckHatIDs id) {
  if (HatCell* cell = GetHatUI(selectedHat)) cell->ShowSelected(false);
  TruckHatIDs worn = id;
  // None needs no catalogue entry, but it still has to pass the ownership test below, which is why
  // Setup grants it.
  if (id != TruckHatIDs::None && !GetHat(id)) {
    LogWarning(Str("CustomisationManager: no hat ", ToName(id), " in the catalogue; wearing none"));
    worn = TruckHatIDs::None;
  } else if (!OwnsHat(id)) {
    LogWarning(Str("CustomisationManager: hat ", ToName(id), " is not owned; wearing none"));
    worn = TruckHatIDs::None;
  }
  if (TruckEffects* truck = M::truckEffects()) truck->EquipHat(worn);
  selectedHat = worn;
  if (HatCell* cell = GetHatUI(selectedHat)) cell->ShowSelected(true);
}

TruckHatIDs CustomisationManager::RandomNewHat() const {
  std::vector<TruckHatIDs> left;
  // Setup makes None owned, so after it None is never a candidate and returning it means that no
  // hat is left.
  for (const TruckHat& hat : truckHats)
    if (!OwnsHat(hat.id)) left.push_back(hat.id);
  if (left.empty()) return TruckHatIDs::None;
  return left[static_cast<size_t>(Random::Range(0, static_cast<int>(left.size())))];
}
