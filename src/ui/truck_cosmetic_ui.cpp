/*
 * Fills the catalogue cells and handles their presses. Each Init copies its entry into the cell,
 * then the shared template draws icon, price and affordability from it through Entry(). After
 * Start, a balance change runs UpdateDisplay again, while lock and mark are left alone.
 */
#include "ui/truck_cosmetic_ui.h"

#include "economy/currency_manager.h"
#include "economy/customisation_manager.h"
#include "engine/log.h"

namespace {
void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* g = object.get()) g->SetActive(shown);
}
}  // namespace

template <typename Cell>
void CosmeticCellUI<Cell>::Start() {
  if (CurrencyManager* cash = CurrencyManager::instance.get())
    subscription_ = cash->onCurrencyUpdated.Connect([this] { OnCurrencyChanged(); });
}

// Without an entry or a currency manager the cell looks unaffordable. A balance equal to the cost
// is enough.
template <typename Cell>
void CosmeticCellUI<Cell>::UpdateDisplay() {
  const TruckCosmetic* entry = Entry();
  const CurrencyManager* cash = CurrencyManager::instance.get();
  const bool affordable = entry && cash && cash->currency >= static_cast<float>(entry->cost());
  if (Text* price = priceText.get()) price->color = affordable ? kAffordable : kUnaffordable;
  Show(inactive, !affordable);
  Show(active, affordable);
}

template <typename Cell>
void CosmeticCellUI<Cell>::ShowIcon(const std::string& name) {
  Image* image = icon.get();
  if (!image || !icons) return;
  // An unknown name leaves both sprite and colour untouched; a found one also resets the tint to
  // white so that the picture shows in its own colours.
  if (std::shared_ptr<Sprite> sprite = icons(name)) {
    image->sprite = std::move(sprite);
    image->color = {1, 1, 1, 1};
  }
}

template <typename Cell>
void CosmeticCellUI<Cell>::ShowPrice() {
  if (Text* price = priceText.get()) price->text = std::to_string(Entry()->cost());
}

// The template's bodies live in this source file, so each cell base in use must be instantiated
// here. A new kind of cell needs its own line.
template class CosmeticCellUI<SkinCell>;
template class CosmeticCellUI<HatCell>;
template class CosmeticCellUI<CosmeticCell>;

void TruckSkinUI::Init(const TruckSkin& entry) {
  // The entry must be stored first: ShowPrice and UpdateDisplay read it back through Entry().
  skin = entry;
  ID = entry.id;
  ShowIcon(entry.icon);
  const CustomisationManager* m = CustomisationManager::instance.get();
  ShowLock(!m || !m->OwnsSkin(ID));
  ShowPrice();
  ShowSelected(m && m->selectedSkinID() == ID);
  UpdateDisplay();
}

// One button serves both cases: an owned skin is equipped, any other goes to the manager as a
// purchase attempt.
void TruckSkinUI::OnPressed() {
  CustomisationManager* m = CustomisationManager::instance.get();
  if (!m) return;
  if (m->OwnsSkin(ID))
    m->EquipSkin(ID);
  else
    m->AttemptSkinPurchase(ID);
}

void TruckHatUI::Init(const TruckHat& entry) {
  hat = entry;
  ID = entry.id;
  const CustomisationManager* m = CustomisationManager::instance.get();
  const bool owned = m && m->OwnsHat(ID);
  // A hat not won yet keeps the placeholder, so the catalogue does not give it away.
  if (owned) ShowIcon(entry.icon);
  ShowLock(!owned);
  ShowPrice();
  ShowSelected(m && m->selectedHatID() == ID);
  UpdateDisplay();
}

// A hat that is not owned ignores the press.
void TruckHatUI::OnPressed() {
  CustomisationManager* m = CustomisationManager::instance.get();
  if (m && m->OwnsHat(ID)) m->EquipHat(ID);
}

void TruckCosmeticUI::Init(const TruckCosmetic& entry) {
  cosmetic = entry;
  ShowIcon(entry.icon);
  ShowPrice();
  UpdateDisplay();
}
