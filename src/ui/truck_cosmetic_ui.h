// The catalogue cells of the skins and hats pages: the item's icon and price, a lock while it
// is not owned, a mark on the equipped one, and an affordable or unaffordable look that follows
// the cash balance (for owned items too). The cosmetics manager switches lock and mark while the
// cells are shown; the cells set them once at Init. The press is bound to the cell's button.
//
// TruckSkinUI buys or equips a skin; TruckHatUI equips an owned hat (hats are not sold);
// TruckCosmeticUI is the same cell for any entry and does nothing when pressed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "economy/cosmetic_cell.h"
#include "economy/truck_cosmetic.h"
#include "engine/signal.h"
#include "engine/ui_graphics.h"
#include "engine/ui_text.h"

// The icons the cells show, by the sprite name an asset gives; set by the content. A name it
// does not know keeps the cell's authored placeholder.
using CosmeticIconLookup = std::function<std::shared_ptr<Sprite>(const std::string& name)>;

template <typename Cell>
class CosmeticCellUI : public Cell {
 public:
  static inline CosmeticIconLookup icons;
  static constexpr Color kAffordable{1, 1, 1, 1};
  static constexpr Color kUnaffordable{0.95f, 0.2f, 0.15f, 1};

  Ref<Image> icon;
  Ref<Text> priceText;
  Ref<GameObject> active, inactive;  // the affordable and unaffordable looks

  // Follows the balance from the first frame on.
  void Start() override;
  void OnDestroy() override { subscription_.Disconnect(); }

  void UpdateDisplay();
  void OnCurrencyChanged() { UpdateDisplay(); }

 protected:
  virtual const TruckCosmetic* Entry() const = 0;
  void ShowIcon(const std::string& name);
  void ShowPrice();

 private:
  ScopedConnection subscription_;
};

class TruckSkinUI : public CosmeticCellUI<SkinCell> {
 public:
  void Init(const TruckSkin& entry);
  void OnPressed();
  const TruckSkin& Skin() const { return skin; }

  TruckSkin skin;

 protected:
  const TruckCosmetic* Entry() const override { return &skin; }
};

class TruckHatUI : public CosmeticCellUI<HatCell> {
 public:
  void Init(const TruckHat& entry);
  void OnPressed();
  const TruckHat& Hat() const { return hat; }

  TruckHat hat;

 protected:
  const TruckCosmetic* Entry() const override { return &hat; }
};

class TruckCosmeticUI : public CosmeticCellUI<CosmeticCell> {
 public:
  void Init(const TruckCosmetic& entry);
  void OnPressed() {}
  const TruckCosmetic& Cosmetic() const { return cosmetic; }

  TruckCosmetic cosmetic;

 protected:
  const TruckCosmetic* Entry() const override { return &cosmetic; }
};
