// The map: the panel Map pages through the current truck's routes one at a time. Each page
// (LevelUI) shows the route's name, description and picture and its LevelProgressButton, which
// travels to an unlocked route or buys the next locked one. MapButton is the HUD's button that
// opens the map.
//
// Two pages take part in a page turn: `levelUI` is on screen and `nextUI` scrolls in. NextPage
// fills the page on screen with the route it showed, moves `page`, fills the incoming page with
// the new route and fires the scroll animation ("Scroll_Up" forward, "Scroll_Down" back); the
// animation's end calls UpdatePage (through ScrollAnimCalback) so the page on screen shows the
// new route when the animation snaps back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/level_data.h"
#include "engine/scene.h"
#include "engine/signal.h"
#include "engine/ui_graphics.h"
#include "engine/ui_text.h"

class Animator;
class TruckMenu;

// Shows the row named `key` on `text` through its localised label, so it follows a change of
// language; `fallback`, set directly, when the table has no such row.
void ShowLocalisedOr(Text& text, std::string_view key, const std::string& fallback);

// A picture by the sprite name an asset gives ("route_2", "truck_1"); set by the content. A
// name it does not know keeps the image's authored placeholder.
using MapIconLookup = std::function<std::shared_ptr<Sprite>(const std::string& name)>;

// The button of one route page. Its looks: `Current` (the route being driven), `Unlocked` (can
// be travelled to), `Locked` (beyond the next one), and on the next route to buy the price with
// `active` (affordable) or `inactive` (not). It follows the balance while it exists.
class LevelProgressButton : public Component {
 public:
  static constexpr Color kAffordable{1, 1, 1, 1};
  static constexpr Color kUnaffordable{0.95f, 0.2f, 0.15f, 1};

  Ref<GameObject> active, inactive;
  Ref<GameObject> Unlocked, Locked, Current;
  Ref<Text> routeCostText;  // tinted by affordability
  Ref<Text> costText;       // the price, "$" and the amount
  LevelInfo levelInfo;

  void Setup(const LevelInfo& info);
  void UpdateDisplay();
  void OnPressed();
  void OnDestroy() override { cashChanged_.Disconnect(); }

 private:
  ScopedConnection cashChanged_;
};

// One route page. The route's name and description are the table's rows "Route_<index>_Name"
// and "Route_<index>_Desc" where it has them, else the asset's texts.
class LevelUI : public Component {
 public:
  static inline MapIconLookup icons;

  Ref<Text> nameText, descriptionText;
  LevelInfo levelInfo;
  Ref<LevelProgressButton> button;
  Ref<Image> icon;

  void Init(const LevelInfo& info);
};

class PNL_Map : public Component {
 public:
  static constexpr const char* kScrollForward = "Scroll_Up";
  static constexpr const char* kScrollBack = "Scroll_Down";
  static constexpr const char* kScrollRestState = "Idle";

  int page = 0;  // the route shown
  Ref<GameObject> prev, next;
  Ref<TruckMenu> truckMenu;
  Ref<LevelUI> levelUI;  // on screen
  Ref<LevelUI> nextUI;   // scrolled in
  Ref<Animator> scrollAnimator;
  Ref<Text> progressText;  // the current truck's unlocked routes, "3/5"
  // Told the route shown after every page change, for the content's own marks (a pin on the
  // street map).
  Signal<int> onPageShown;

  void Start() override;
  // Every opening starts at the route being driven. The map owns the screen while it is open:
  // the input gate stays closed until Close.
  void OnEnable() override;

  // One page forward, or back; nothing at either end or while a page turn still runs.
  void NextPage(bool back);
  void UpdatePage();
  void SetPage(int index);
  void OpenTruckUI(bool open);
  // The close button: the map plays "Off", the HUD comes back and the levers work again.
  void Close();

 private:
  int RouteCount() const;
  void ShowCurrentRoute();
  bool turning_ = false;     // a page turn was started and its end has not come yet
  bool closedGate_ = false;  // this map closed the input gate and opens it again on Close
};

// The HUD's map button.
class MapButton : public Component {
 public:
  void OnPressed();
};
