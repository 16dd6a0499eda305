/*
 * Drives the route map: filling pages, turning them, and showing on each route's button whether it
 * can be driven or bought. PNL_Map owns `page`; SetPage fills the incoming page from it and
 * UpdatePage the page on screen, each through LevelUI::Init, which in turn sets up the route
 * button. Opening the panel jumps to the current route and closes the shared input gate, and Close
 * opens it again.
 */
#include "ui/map_ui.h"

#include <algorithm>

#include "core/level_manager.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "localisation/loc_labels.h"
#include "localisation/loc_manager.h"
#include "ui/currency_ui.h"
#include "ui/panel.h"
#include "ui/truck_menu.h"
#include "ui/warn_once.h"

void ShowLocalisedOr(Text& text, std::string_view key, const std::string& fallback) {
  // Both outcomes go through the same label component, so a reused page can switch between a table
  // row and plain text.
  Tamsor::UILocLabelText& label = Tamsor::LocalisedLabel(text);
  if (const std::optional<Tamsor::LocIDs> row = Tamsor::ParseLocID(key))
    label.Set(*row);
  else
    label.SetTextDirectly(fallback);
}

namespace {
void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* g = object.get()) g->SetActive(shown);
}
}  // namespace

// [SECTION] Route button

void LevelProgressButton::Setup(const LevelInfo& info) {
  levelInfo = info;
  const CurrencyManager* cash = CurrencyManager::instance.get();
  if (Text* cost = costText.get())
    cost->text = "$" + CurrencyUI::Format(cash ? cash->GetRouteCost(info.index) : 0);
  // Pages are refilled on every turn, so this runs repeatedly on one button; the old connection
  // goes before a new one is made.
  cashChanged_.Disconnect();
  if (CurrencyManager* c = CurrencyManager::instance.get())
    cashChanged_ = c->onCurrencyUpdated.Connect([this] { UpdateDisplay(); });
  UpdateDisplay();
}

void LevelProgressButton::UpdateDisplay() {
  StreetController* street = M::street();
  const LevelManager* levels = LevelManager::instance.get();
  if (!street || !levels) return;
  // All five looks go off first, so a look from the route shown before cannot stay on beside the
  // new one.
  for (const Ref<GameObject>* look : {&Locked, &Unlocked, &Current, &active, &inactive})
    Show(*look, false);
  const int r = levelInfo.index;
  // The highest unlocked index. With 2, routes 0 to 2 can be driven, route 3 is for sale and 4
  // onwards is locked.
  const int max = LevelManager::instance->CurrentGameStage().maxRouteLevel;
  if (r != max + 1) {
    if (r > max + 1)
      Show(Locked, true);
    else if (r == levels->currentLevel)
      Show(Current, true);
    else
      Show(Unlocked, true);
    return;
  }
  const CurrencyManager* cash = CurrencyManager::instance.get();
  // A balance equal to the price is enough; without a cash manager nothing is affordable.
  const bool affordable = cash && cash->GetRouteCost(r) <= cash->currency;
  if (Text* tinted = routeCostText.get()) tinted->color = affordable ? kAffordable : kUnaffordable;
  Show(active, affordable);
  Show(inactive, !affordable);
}

void LevelProgressButton::OnPressed() {
  if (StreetController* street = M::street())
    street->PressedNextRouteButton(levelInfo.index);
  else
    LogWarning("LevelProgressButton.OnPressed: no street controller; the route stays as it is");
  // The subscription covers balance changes only, so the looks are also brought up to date after
  // the press.
  UpdateDisplay();
}

// [SECTION] Route page

void LevelUI::Init(const LevelInfo& info) {
  levelInfo = info;
  const std::string row = "Route_" + std::to_string(info.index);
  if (Text* t = nameText.get()) ShowLocalisedOr(*t, row + "_Name", info.levelName);
  if (Text* t = descriptionText.get()) ShowLocalisedOr(*t, row + "_Desc", info.levelDescription);
  if (LevelProgressButton* b = button.get()) b->Setup(info);
  Image* image = icon.get();
  if (!image) return;
  // An unset lookup is treated like an unknown name, because calling an empty std::function
  // throws.
  std::shared_ptr<Sprite> sprite = icons ? icons(info.icon) : nullptr;
  if (!sprite) {
    WarnOnce("LevelUI: no picture named '" + info.icon + "'; the page keeps its placeholder");
    return;
  }
  image->sprite = std::move(sprite);
  image->color = {1, 1, 1, 1};
}

// [SECTION] Map panel

int PNL_Map::RouteCount() const {
  const LevelManager* levels = LevelManager::instance.get();
  return levels ? static_cast<int>(levels->levels.size()) : 0;
}

void PNL_Map::ShowCurrentRoute() {
  if (!LevelManager::instance) {
    LogError("PNL_Map: no LevelManager in the scene; the map shows no routes");
    return;
  }
  // SetPage must come first: it clamps `page`, which UpdatePage then reads for the page on screen.
  SetPage(LevelManager::instance->currentLevel);
  UpdatePage();
}

void PNL_Map::Start() {
  ShowCurrentRoute();
}

void PNL_Map::OnEnable() {
  ShowCurrentRoute();  // an opening also ends a turn cut short by a closing
  if (LevelManager* levels = LevelManager::instance.get())
    if (Text* t = progressText.get())
      t->text = std::to_string(levels->CurrentGameStage().maxRouteLevel + 1) + "/5";
  // Only a map that found the gate open takes charge of it, so Close does not open a gate that
  // other code had closed.
  if (M::canInteract) {
    M::canInteract = false;
    closedGate_ = true;
  }
}

void PNL_Map::SetPage(int index) {
  const int count = RouteCount();
  if (count == 0) return;
  // With five routes a request for 7 becomes page 4, which hides the `next` arrow.
  page = std::clamp(index, 0, count - 1);
  if (LevelUI* incoming = nextUI.get()) incoming->Init(LevelManager::instance->GetLevelInfo(page));
  Show(prev, page != 0);
  Show(next, page != count - 1);
}

void PNL_Map::UpdatePage() {
  if (RouteCount() == 0) return;
  turning_ = false;
  if (LevelUI* shown = levelUI.get()) shown->Init(LevelManager::instance->GetLevelInfo(page));
  onPageShown.Emit(page);
}

void PNL_Map::NextPage(bool back) {
  const int target = page + (back ? -1 : 1);
  if (target < 0 || target >= RouteCount()) return;
  Animator* scroll = scrollAnimator.get();
  // A turn started during another would fill the pages out of step with the animation.
  if (turning_ || (scroll && !scroll->IsInState(kScrollRestState))) return;
  // Runs while `page` still holds the old route, so listeners hear that route before the turn. It
  // also clears `turning_`, so the flag can be set only after it.
  UpdatePage();
  page = target;
  if (scroll) {
    scroll->SetTrigger(back ? kScrollBack : kScrollForward);
    turning_ = true;  // until the animation's end calls UpdatePage
  }
  SetPage(page);
  // Without an animation nothing calls back at its end: the page turns at once.
  if (!scroll) UpdatePage();
}

void PNL_Map::OpenTruckUI(bool open) {
  TruckMenu* menu = truckMenu.get();
  if (!menu) {
    LogWarning("PNL_Map.OpenTruckUI: the map has no truck menu");
    return;
  }
  if (open)
    menu->OpenTruckMenu();
  else
    menu->CloseTruckMenu();
}

void PNL_Map::Close() {
  OpenTruckUI(false);
  if (Panel* panel = GetComponent<Panel>()) panel->Transition(Panel::offTransitionName);
  if (PanelManager* panels = PanelManager::Instance.get()) panels->Transition(PanelID::HUD);
  // Clearing the flag afterwards keeps a second Close from opening the gate again.
  if (closedGate_) M::canInteract = true;
  closedGate_ = false;
}

// [SECTION] HUD button

void MapButton::OnPressed() {
  Log("button on pressed");
  if (PanelManager* panels = PanelManager::Instance.get())
    panels->Transition(PanelID::Map);
  else
    LogWarning("MapButton.OnPressed: no PanelManager; the map does not open");
}
