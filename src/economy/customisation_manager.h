// CustomisationManager: the truck's paint skins and hats. Skins are bought with cash and owned
// per truck (each GameStage keeps its owned skins and its equipped one); hats are owned once for
// the whole game, won rather than bought, and one is worn by every truck. The manager loads the
// catalogues, applies the equipped skin and hat to the truck and keeps the menu's live cells in
// step with ownership and selection.
//
// Invariants: after Setup the current truck owns Green and None is owned; ownership only grows;
// `unlockedHats` holds no duplicates; cash is taken only by a purchase that made a skin owned,
// so a second press on a bought skin costs nothing.
//
// Bad input never leaves the truck undressed: a skin or hat without a catalogue entry, or one
// that is not owned, is logged and the default (Green, None) is worn instead. Catalogue entries
// whose materials or model are missing are logged and left out of the catalogue.
//
// A newly won hat is announced through onHatWon (the item reward popup listens from above).
// Not built yet, a warning once per run when it would act: the analytics purchase event.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/types.h"
#include "economy/cosmetic_cell.h"
#include "economy/truck_cosmetic.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/signal.h"

// The per-truck variants of the Tron skin, one per stage index, on the manager's object. Their
// materials are authored; price, icon and order come from the catalogue's Tron entry.
class NeonManager : public Component {
 public:
  std::vector<TruckSkin> neonSkins;
};

class CustomisationManager : public Component {
 public:
  // The latest one created.
  static inline Ref<CustomisationManager> instance;

  void Awake() override;

  // Loads and sorts the catalogues, then grants and equips Green and None.
  void Setup();
  // Buys and equips `id` on the current truck when it is not owned and the balance covers it.
  // True when it was bought.
  bool AttemptSkinPurchase(TruckSkinIDs id);
  void SkinPurchaseSucess(TruckSkinIDs id, bool fx);
  void EquipSkin(TruckSkinIDs id);
  void HatPurchaseSucess(TruckHatIDs id, bool fx);
  void EquipHat(TruckHatIDs id);

  // For Tron, the current truck's variant; otherwise the first catalogue entry of `id`; or null.
  const TruckSkin* GetSkin(TruckSkinIDs id) const;
  const TruckHat* GetHat(TruckHatIDs id) const;
  SkinCell* GetSkinUI(TruckSkinIDs id) const;
  HatCell* GetHatUI(TruckHatIDs id) const;
  // A hat not owned yet, drawn uniformly in catalogue order; None when every hat is owned.
  TruckHatIDs RandomNewHat() const;

  bool OwnsSkin(TruckSkinIDs id) const;  // on the current truck
  bool OwnsHat(TruckHatIDs id) const;

  const TruckSkin* SelectedSkin() const { return GetSkin(selectedSkin); }
  const TruckHat* SelectedHat() const { return GetHat(selectedHat); }
  TruckSkinIDs selectedSkinID() const { return selectedSkin; }
  TruckHatIDs selectedHatID() const { return selectedHat; }

  // The content's skin materials by name; the Skins assets name theirs from this library.
  std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;

  std::vector<TruckSkin> truckSkins;        // sorted by sortingOrder
  std::vector<TruckHat> truckHats;          // sorted by sortingOrder
  std::vector<Ref<SkinCell>> truckSkinsUI;  // the cells the menu shows now
  std::vector<Ref<HatCell>> truckHatsUI;
  std::vector<TruckHatIDs> unlockedHats;  // in the order they were obtained
  // A hat of the catalogue (not None) became owned through HatPurchaseSucess.
  Signal<TruckHatIDs> onHatWon;

 private:
  void LoadSkins();
  void LoadHats();
  void ApplySkin(const TruckSkin& skin);
  void WarnOnce(const std::string& key, const std::string& text);

  TruckSkinIDs selectedSkin = TruckSkinIDs::Green;
  TruckHatIDs selectedHat = TruckHatIDs::None;
  std::set<std::string> warned_;
};
