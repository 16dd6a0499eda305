/*
 * Builds and tears down the upgrade menu on demand. Init empties the menu, turns the locators on
 * the player's truck into tab buttons and opens the first; a press on a tab comes back to
 * OpenMenu, which clears the old page and builds the cells or rows for that tab's ID. Live cells
 * are held in the menu's own lists and, for skins and hats, in the cosmetics manager's too, so
 * ClearMenu has to take them out of both. Leaving goes through ClosePressed, which hands over to
 * the street controller.
 */
#include "ui/upgrade_menu_ui.h"

#include <algorithm>

#include "core/registry.h"
#include "economy/customisation_manager.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "localisation/loc_labels.h"
#include "truck/upgrade_manager.h"
#include "ui/panel.h"
#include "ui/scroll_widgets.h"
#include "ui/truck_cosmetic_ui.h"
#include "ui/truck_menu.h"
#include "ui/upgrade_ui.h"

namespace {
void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* g = object.get()) g->SetActive(shown);
}
void ShowScaler(const Ref<ScrollRectScaler>& scaler, bool shown) {
  if (ScrollRectScaler* s = scaler.get()) s->gameObject().SetActive(shown);
}

// Destroys the live objects of `list`, last to first, then empties it.
template <typename T>
void DestroyAll(std::vector<Ref<T>>& list) {
  // Compares first and decrements after, so an unsigned index works: a list of 3 visits 2, 1, 0
  // and an empty one skips the loop.
  for (size_t i = list.size(); i-- > 0;)
    if (T* item = list[i].get()) Destroy(&item->gameObject());
  list.clear();
}

// Removes `cell` from the cosmetics manager's live cells.
template <typename Base, typename Cell>
void Forget(std::vector<Ref<Base>>& live, Cell* cell) {
  std::erase_if(live, [cell](const Ref<Base>& r) { return r.get() == cell || !r; });
}
}  // namespace

// [SECTION] Tab buttons

void UpgradeUISelector::Init(const std::string& name, std::vector<Upgrade*> list,
                             std::shared_ptr<Sprite> icon) {
  upgrades = std::move(list);
  // The locator's name names the caption's row ("Tab_Skins").
  if (Text* t = nameText.get()) Tamsor::ShowRowOrText(Tamsor::LocalisedLabel(*t), name);
  for (const Ref<Image>& ref : icons)
    if (Image* image = ref.get()) image->sprite = icon;
}

void UpgradeUISelector::SelectTab(bool selected) {
  Show(active, selected);
  Show(inactive, !selected);
}

void UpgradeUISelector::OnPressed() {
  if (UpgradeMenuUI* m = menu.get()) m->OpenMenu(*this);
}

// [SECTION] Menu

void UpgradeMenuUI::Awake() {
  if (!instance) instance = this;
}

void UpgradeMenuUI::WarnOnce(const std::string& text) {
  if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
  warned_.push_back(text);
  LogWarning(text);
}

void UpgradeMenuUI::Init() {
  // Runs before the checks below, so a failed Init leaves an empty menu rather than the last
  // truck's tabs.
  Close();
  const UpgradeManager* upgrades = UpgradeManager::instance.get();
  // The player's truck carries the tag "Player"; its model is the current truck's alone.
  GameObject* truck = gameObject().scene().FindWithTag("Player");
  if (!truck) {
    LogError("UpgradeMenuUI.Init: no truck (tag \"Player\"); the menu has no tabs");
    return;
  }
  Transform* holder = upgradeSelectHolder.get();
  if (!upgradeSelectorPrefab || !holder) {
    LogError("UpgradeMenuUI.Init: no tab template or tab holder; the menu has no tabs");
    return;
  }
  Scene& scene = gameObject().scene();
  for (UpgradeUILocator* locator : truck->GetComponentsInChildren<UpgradeUILocator>(false)) {
    UpgradeUISelector* tab = upgradeSelectorPrefab(scene, *holder);
    if (!tab) continue;
    std::vector<Upgrade*> list;
    for (UpgradeTypes type : locator->upgradeTypes) {
      // With no upgrade manager every type falls to the warning, and the tab is still made, with
      // an empty list.
      if (Upgrade* u = upgrades ? upgrades->GetUpgrade(type) : nullptr)
        list.push_back(u);
      else
        LogWarning(Str("UpgradeMenuUI: the truck has no ", ToName(type), " upgrade; tab '",
                       locator->gameObject().name(), "' shows it not"));
    }
    tab->Init(locator->gameObject().name(), std::move(list), locator->icon);
    // OpenMenu picks the page by tabID, so it has to be set before the first tab is opened below.
    tab->tabID = locator->tabID;
    tab->menu = this;
    upgradeSelectorUiList.push_back(tab);
  }
  if (upgradeSelectorUiList.empty()) {
    LogError("UpgradeMenuUI.Init: the truck's model has no UpgradeUILocator; the menu is empty");
    return;
  }
  OpenMenu(*upgradeSelectorUiList.front());
  OpenTruckUI(false);
}

void UpgradeMenuUI::OpenMenu(UpgradeUISelector& s) {
  if (StreetController* street = M::street()) street->SetMenuOpen(true);
  for (const Ref<UpgradeUISelector>& ref : upgradeSelectorUiList)
    if (UpgradeUISelector* tab = ref.get()) tab->SelectTab(tab == &s);
  // The old page goes first: the lists filled below must hold the new page alone, as the signal at
  // the end passes one of them on.
  ClearMenu();
  ShowScaler(hatsScaler, false);
  ShowScaler(skinsScaler, false);
  Show(hatWarning, false);

  Scene& scene = gameObject().scene();
  CustomisationManager* cosmetics = CustomisationManager::instance.get();
  switch (s.tabID) {
    case UpgradeTabIDs::skins: {
      if (!cosmetics || !skinUiPrefab || !skinUiGrid) break;
      // Both scalers were hidden above; this turns on only the one for this page, and a menu
      // without it still gets its cells.
      ShowGrid(skinsScaler, static_cast<int>(cosmetics->truckSkins.size()));
      for (const TruckSkin& skin : cosmetics->truckSkins) {
        TruckSkinUI* cell = skinUiPrefab(scene, *skinUiGrid);
        if (!cell) continue;
        cell->Init(*cosmetics->GetSkin(skin.id));
        truckSkinUIList.push_back(cell);
        cosmetics->truckSkinsUI.push_back(cell);
      }
      break;
    }
    case UpgradeTabIDs::hats: {
      if (!cosmetics || !hatUiPrefab || !hatUiGrid) break;
      ShowGrid(hatsScaler, static_cast<int>(cosmetics->truckHats.size()));
      auto add = [&](const TruckHat& hat) {
        TruckHatUI* cell = hatUiPrefab(scene, *hatUiGrid);
        if (!cell) return;
        cell->Init(hat);
        truckHatUIList.push_back(cell);
        cosmetics->truckHatsUI.push_back(cell);
      };
      // Owned hats first, in the order they were won; then the others in catalogue order.
      for (TruckHatIDs id : cosmetics->unlockedHats)
        if (const TruckHat* hat = cosmetics->GetHat(id)) add(*hat);
      // OwnsHat leaves out those already added: with a catalogue of A, B, C and unlocked C then A,
      // the cells come as C, A, B.
      for (const TruckHat& hat : cosmetics->truckHats)
        if (!cosmetics->OwnsHat(hat.id)) add(hat);
      break;
    }
    case UpgradeTabIDs::upgrade:
      if (!upgradePrefab || !upgradeHolder) break;
      for (Upgrade* u : s.upgrades) {
        UpgradeUI* row = upgradePrefab(scene, *upgradeHolder);
        if (!row) continue;
        row->Init(*u);
        upgradeUiList.push_back(row);
      }
      break;
  }
  // Reached by every case, also those that broke off early; their row list is empty since
  // ClearMenu, so listeners are told of no rows.
  onUpgradeRowsShown.Emit(upgradeUiList);
}

// Rows = count / 3, whole-number division, as the page is sized.
void UpgradeMenuUI::ShowGrid(const Ref<ScrollRectScaler>& scaler, int count) {
  ScrollRectScaler* s = scaler.get();
  if (!s) return;
  s->gameObject().SetActive(true);
  s->Init(static_cast<float>(count / kGridColumns), kGridColumns);
}

void UpgradeMenuUI::ClearMenu() {
  for (size_t i = upgradeUiList.size(); i-- > 0;)
    if (UpgradeUI* row = upgradeUiList[i].get()) Destroy(&row->gameObject());
  upgradeUiList.clear();
  CustomisationManager* cosmetics = CustomisationManager::instance.get();
  for (size_t i = truckSkinUIList.size(); i-- > 0;)
    if (TruckSkinUI* cell = truckSkinUIList[i].get()) {
      // Taken out at once because Destroy is deferred: the dying cell would otherwise stay in the
      // manager's list while the next page is built.
      if (cosmetics) Forget(cosmetics->truckSkinsUI, static_cast<SkinCell*>(cell));
      Destroy(&cell->gameObject());
    }
  truckSkinUIList.clear();
  for (size_t i = truckHatUIList.size(); i-- > 0;)
    if (TruckHatUI* cell = truckHatUIList[i].get()) {
      if (cosmetics) Forget(cosmetics->truckHatsUI, static_cast<HatCell*>(cell));
      Destroy(&cell->gameObject());
    }
  truckHatUIList.clear();
}

// Leaves the street's menu-open state alone; OpenMenu sets it and ClosePressed resets it.
void UpgradeMenuUI::Close() {
  ClearMenu();
  DestroyAll(upgradeSelectorUiList);
}

void UpgradeMenuUI::OpenTruckUI(bool open) {
  TruckMenu* menu = truckMenu.get();
  if (!menu) {
    // Warns only for a request to open: Init asks for a close each time, and that needs no warning
    // when there is no truck menu.
    if (open) WarnOnce("UpgradeMenuUI: the menu has no truck menu; the truck button does nothing");
    return;
  }
  if (open)
    menu->OpenTruckMenu();
  else
    menu->CloseTruckMenu();
}

// The tabs and page are not cleared here; the next Init does that through Close before it builds
// new ones.
void UpgradeMenuUI::ClosePressed() {
  StreetController* street = M::street();
  if (!street) {
    LogWarning("UpgradeMenuUI.ClosePressed: no street controller; the menu just hides");
    gameObject().SetActive(false);
    return;
  }
  street->SetMenuOpen(false);
  street->ClosedUpgradeMenu();
}
