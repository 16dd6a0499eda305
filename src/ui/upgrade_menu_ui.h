// The upgrade menu: a strip of tabs over one page. The tabs come from the current truck: every
// active UpgradeUILocator on its model is one tab (the locator object's name is the caption),
// so each truck brings its own set. A page shows the skin cells, the hat cells (owned hats
// first, in the order they were won) or a group of upgrade rows. Every opened page is built
// fresh, so it shows current prices and ownership.
//
// The menu is the panel UpgradeMenu: the HUD's upgrade button plays its "On" transition, which
// builds the menu (Init); the close button saves, plays "Off" and brings the HUD back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/types.h"
#include "engine/scene.h"
#include "engine/signal.h"
#include "engine/ui_graphics.h"
#include "engine/ui_text.h"

class Upgrade;
class UpgradeMenuUI;
class UpgradeUI;
class TruckSkinUI;
class TruckHatUI;
class ScrollRectScaler;
class TruckMenu;

enum class UpgradeTabIDs { skins = 0, hats = 1, upgrade = 2 };

// One tab of the menu, placed on a truck's model.
class UpgradeUILocator : public Component {
 public:
  std::vector<UpgradeTypes> upgradeTypes;  // the rows of the tab, in order
  std::shared_ptr<Sprite> icon;
  UpgradeTabIDs tabID = UpgradeTabIDs::upgrade;
};

// One tab button.
class UpgradeUISelector : public Component {
 public:
  void Init(const std::string& name, std::vector<Upgrade*> list, std::shared_ptr<Sprite> icon);
  void SelectTab(bool selected);
  void OnPressed();

  std::vector<Upgrade*> upgrades;
  Ref<UpgradeMenuUI> menu;  // the menu that made the tab
  Ref<Text> nameText;
  std::vector<Ref<Image>> icons;
  Ref<GameObject> active, inactive;
  UpgradeTabIDs tabID = UpgradeTabIDs::upgrade;
};

class UpgradeMenuUI : public Component {
 public:
  template <typename T>
  using Template = std::function<T*(Scene&, Transform& parent)>;

  // The first one created.
  static inline Ref<UpgradeMenuUI> instance;
  static constexpr int kGridColumns = 3;

  void Awake() override;

  // Rebuilds the tabs from the current truck's locators and opens the first.
  void Init();
  void OpenMenu(UpgradeUISelector& s);
  void ClearMenu();
  void Close();
  void OpenTruckUI(bool open);
  void ClosePressed();

  Template<UpgradeUISelector> upgradeSelectorPrefab;
  Template<TruckSkinUI> skinUiPrefab;
  Template<TruckHatUI> hatUiPrefab;
  Template<UpgradeUI> upgradePrefab;
  Ref<Transform> skinUiGrid, hatUiGrid, upgradeHolder, upgradeSelectHolder;
  std::vector<Ref<UpgradeUISelector>> upgradeSelectorUiList;
  std::vector<Ref<UpgradeUI>> upgradeUiList;
  // Every opened page hands its upgrade rows here (none for the skins and hats pages), so the
  // reward offers can mark the row of the upgrade they offer a free advance.
  Signal<const std::vector<Ref<UpgradeUI>>&> onUpgradeRowsShown;
  std::vector<Ref<TruckSkinUI>> truckSkinUIList;
  std::vector<Ref<TruckHatUI>> truckHatUIList;
  // The scrolling pages of the two grids, shown with their page and sized to rows x 3 cells.
  Ref<ScrollRectScaler> hatsScaler, skinsScaler;
  Ref<GameObject> hatWarning;
  Ref<TruckMenu> truckMenu;  // the truck choice sub-menu

 private:
  void ShowGrid(const Ref<ScrollRectScaler>& scaler, int count);
  void WarnOnce(const std::string& text);
  std::vector<std::string> warned_;
};
