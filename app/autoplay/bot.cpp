#include "autoplay/bot.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "content/prefabs/truck.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "economy/customisation_manager.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "rewards/ad_question.h"
#include "street/bin.h"
#include "street/frenzy_manager.h"
#include "truck/auto_pilot.h"
#include "truck/bin_grab.h"
#include "truck/claw_joints.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/truck.h"
#include "truck/truck_run.h"
#include "truck/upgrade_manager.h"
#include "ui/buttons.h"
#include "ui/hud.h"
#include "ui/map_ui.h"
#include "ui/panel.h"
#include "ui/popup_window.h"
#include "ui/truck_cosmetic_ui.h"
#include "ui/upgrade_menu_ui.h"
#include "ui/upgrade_ui.h"

namespace {
constexpr double kFrameSeconds = 1.0 / 60;
constexpr float kTruckDrag = 1.25f;       // the truck rolls to a stop: it coasts |v| / drag
constexpr float kLevelTolerance = 0.25f;  // claw to bin along the street, metres
constexpr float kBinSearchAhead = 14;     // metres ahead of the claw a bin is driven to
constexpr int kMostBuysPerVisit = 12;

bool Shown(const GameObject* g) {
  return g && g->activeInHierarchy();
}

CurrencyManager* Cash() {
  return CurrencyManager::instance.get();
}
float Balance() {
  return Cash() ? Cash()->currency : 0;
}

bool Affordable(const Upgrade& u) {
  const UpgradeManager* up = UpgradeManager::instance.get();
  return up && !u.IsMaxed() && up->GetSubLevelCost(u) <= Balance();
}

bool AnyUpgradeAffordable() {
  const UpgradeManager* up = UpgradeManager::instance.get();
  if (!up) return false;
  return std::any_of(up->upgrades.begin(), up->upgrades.end(),
                     [](const std::shared_ptr<Upgrade>& u) { return Affordable(*u); });
}

bool SkinAffordable(const TruckSkin& skin) {
  const CustomisationManager* c = CustomisationManager::instance.get();
  return c && !c->OwnsSkin(skin.id) && static_cast<float>(skin.cost()) <= Balance();
}

int Rank(UpgradeTypes type) {
  switch (type) {
    case UpgradeTypes::ClawArm:
      return 0;
    case UpgradeTypes::Birds:
      return 1;
    case UpgradeTypes::MagnetArm:
      return 2;
    case UpgradeTypes::Speed:
      return 3;
    default:
      return 4;
  }
}

// The popup window on screen, or null.
PopupWindowContainer* ShownPopupWindow() {
  const PanelManager* panels = PanelManager::Instance.get();
  if (!panels || !panels->IsScreenEnabled(PanelID::Popups) || !panels->popupController)
    return nullptr;
  for (PopupWindowContainer* w :
       panels->popupController->gameObject().GetComponentsInChildren<PopupWindowContainer>())
    return w;
  return nullptr;
}

Vector2 CentreOf(const GameObject& ui) {
  const RectTransform* rect = ui.GetComponent<RectTransform>();
  if (!rect) return {0, 0};
  const ScreenRect r = rect->ScreenBounds();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

// The bin the claw should work next: the nearest one it can lift on the bin line, level with
// the lowered claw or ahead of it.
Bin* NextBin(const Truck& truck) {
  const Vector3 claw = truck.transform().TransformPoint({kTruckArmX, 0, kTruckClawReach});
  if (!M::conG) return nullptr;
  Bin* best = nullptr;
  float bestAhead = kBinSearchAhead;
  for (const Ref<Bin>& ref : M::conG->bins) {
    Bin* bin = ref.get();
    if (!bin || !bin->gameObject().activeInHierarchy() || !bin->IsLiftable) continue;
    if (!bin->gameObject().GetComponentInChildren<BinGrab>()) continue;  // its handle is gone
    const Vector3 p = bin->transform().position();
    const float ahead = claw.x - p.x;  // forward is toward smaller x
    if (std::abs(p.z - claw.z) > 1.2f || ahead < -kLevelTolerance || ahead > bestAhead) continue;
    if (p.y < -1) continue;  // fell off the street
    best = bin;
    bestAhead = ahead;
  }
  return best;
}
}  // namespace

double Bot::Seconds() const {
  return frame_ * kFrameSeconds;
}

void Bot::NewLaunch() {
  steps_.clear();
  down_ = false;
  stepFrame_ = 0;
  stuckFrames_ = 0;
  menuDone_ = false;
  frenzyBefore_ = false;
}

// [SECTION] Gestures

void Bot::Tap(Vector2 at) {
  steps_.push_back({Step::Op::Down, at});
  steps_.push_back({Step::Op::Wait, {}, 2});
  steps_.push_back({Step::Op::Up});
  Wait(8);  // the button's press shows before the next gesture
}

void Bot::TapObject(const GameObject& ui) {
  Tap(CentreOf(ui));
}

void Bot::Drag(Vector2 from, Vector2 by, int frames, int hold) {
  steps_.push_back({Step::Op::Down, from});
  steps_.push_back({Step::Op::Move, from + by, std::max(frames, 1)});
  if (hold > 0) steps_.push_back({Step::Op::Wait, {}, hold});
  steps_.push_back({Step::Op::Up});
}

void Bot::Wait(int frames, std::function<bool()> until) {
  steps_.push_back({Step::Op::Wait, {}, frames, std::move(until)});
}

void Bot::Lever(int index, Vector2 by, int frames, int hold) {
  LeverControl* levers = truck_run::Levers();
  const Camera* camera = Camera::main();
  if (!levers || !camera || !levers->levers[index]) return;
  const Vector3 p = camera->WorldToScreenPoint(levers->levers[index]->transform().position());
  Drag({p.x, p.y}, by, frames, hold);
}

void Bot::DriveWhile(float direction, int frames, std::function<bool()> until) {
  LeverControl* levers = truck_run::Levers();
  const Camera* camera = Camera::main();
  if (!levers || !camera || !levers->levers[LeverControl::kDrive]) return;
  const Vector3 p =
      camera->WorldToScreenPoint(levers->levers[LeverControl::kDrive]->transform().position());
  steps_.push_back({Step::Op::Down, {p.x, p.y}});
  steps_.push_back({Step::Op::Move, {p.x, p.y + direction * 400}, 6});
  steps_.push_back({Step::Op::Wait, {}, frames, std::move(until)});
  steps_.push_back({Step::Op::Up});
}

void Bot::Run(Engine& engine) {
  if (steps_.empty()) return;
  InputService& input = engine.input();
  Step& s = steps_.front();
  switch (s.op) {
    case Step::Op::Down:
      finger_ = s.at;
      input.FingerDown(0, finger_);
      down_ = true;
      steps_.pop_front();
      return;
    case Step::Op::Move: {
      if (stepFrame_ == 0) moveFrom_ = finger_;
      ++stepFrame_;
      const float t = static_cast<float>(stepFrame_) / static_cast<float>(s.frames);
      finger_ = moveFrom_ + (s.at - moveFrom_) * t;
      input.FingerMove(0, finger_);
      break;
    }
    case Step::Op::Wait:
      ++stepFrame_;
      if (s.until && s.until()) stepFrame_ = s.frames;
      break;
    case Step::Op::Up:
      input.FingerUp(0, finger_);
      down_ = false;
      steps_.pop_front();
      return;
  }
  if (stepFrame_ >= s.frames) {
    stepFrame_ = 0;
    steps_.pop_front();
  }
}

// [SECTION] Plans

void Bot::BeforeFrame(Engine& engine) {
  ++frame_;
  const CurrencyManager* cash = Cash();
  const bool frenzy = cash && cash->frenzyManager && cash->frenzyManager->frenzyMode;
  if (frenzy && !frenzyBefore_) ++counts_.frenzies;
  frenzyBefore_ = frenzy;
  if (steps_.empty()) Plan(engine);
  Run(engine);
}

void Bot::Plan(Engine& engine) {
  Scene& scene = engine.scene();
  const InputService& input = engine.input();
  const Vector2 centre{input.screenWidth() * 0.5f, input.screenHeight() * 0.5f};
  if (GameObject* pause = scene.Find("PauseScreen"); Shown(pause)) {
    Wait(Between(30, 150));
    // A tap on the dimmed screen resumes, away from the sound settings on its card.
    Transform* hint = pause->transform().Find("Dim/Card/Hint");
    Tap(hint && !Chance(0.1) ? CentreOf(hint->gameObject())
                             : Vector2{centre.x, input.screenHeight() * 0.95f});
    return;
  }
  if (PNL_Map* map = scene.FindObjectOfType<PNL_Map>()) {
    PlanMap(*map);
    return;
  }
  if (UpgradeMenuUI* menu = scene.FindObjectOfType<UpgradeMenuUI>()) {
    PlanMenu(*menu);
    return;
  }
  if (!M::conG || !Truck::instance || !truck_run::Levers()) {
    Wait(10);
    return;
  }
  if (AdQuestion* question = M::bon.get(); question && question->IsOpen()) {
    // A special bin's question: mostly taken, now and then turned down.
    Wait(Between(20, 90));
    const char* answer =
        Chance(0.8) ? "MenuItems/Card/Paper/YesButton" : "MenuItems/Card/Paper/NoButton";
    if (Transform* button = question->transform().Find(answer)) TapObject(button->gameObject());
    return;
  }
  if (PopupWindowContainer* window = ShownPopupWindow()) {
    // A popup: one of its live buttons, the first (collect, next prize, OK) most often.
    Wait(Between(20, 90));
    std::vector<SuperButton*> live;
    for (SuperButton* b : window->gameObject().GetComponentsInChildren<SuperButton>())
      if (b->interactable) live.push_back(b);
    if (!live.empty()) {
      const int pick = Chance(0.7) ? 0 : Between(0, static_cast<int>(live.size()) - 1);
      TapObject(live[static_cast<size_t>(pick)]->gameObject());
    }
    return;
  }
  if (!M::canInteract) {
    // A cutscene, a dialog or a popup owns the screen: a player taps on after a while.
    if ((stuckFrames_ += 30) > 180) {
      stuckFrames_ = 0;
      Tap(centre);
    }
    Wait(30);
    return;
  }
  stuckFrames_ = 0;
  if (!PlanStreet()) Wait(10);
}

int Bot::StepsOwned() {
  int steps = 0;
  if (const UpgradeManager* up = UpgradeManager::instance.get())
    for (const std::shared_ptr<Upgrade>& u : up->upgrades)
      steps += static_cast<int>(u->level.Current() * u->subLevel.max + u->subLevel.Current());
  return steps;
}

void Bot::PlanMenu(UpgradeMenuUI& menu) {
  // What the last taps bought, as the levels show it.
  const int owned = StepsOwned();
  if (stepsOwned_ >= 0 && owned > stepsOwned_) counts_.upgradesBought += owned - stepsOwned_;
  stepsOwned_ = owned;
  // One tap per plan: a row's buy button, another tab, a skin, and at last the close button.
  if (!menuDone_) {
    std::vector<UpgradeUI*> rows;
    for (const Ref<UpgradeUI>& row : menu.upgradeUiList)
      if (row && row->upgrade && Shown(&row->gameObject()) && row->buyButton &&
          Affordable(*row->upgrade))
        rows.push_back(row.get());
    // The upgrade it wants most of all those it can pay for: the claw's top level brings the
    // automatic mode, then the birds and the magnet.
    const Upgrade* wanted = nullptr;
    if (const UpgradeManager* up = UpgradeManager::instance.get())
      for (const std::shared_ptr<Upgrade>& u : up->upgrades)
        if (Affordable(*u) && (!wanted || Rank(u->upgradeType) < Rank(wanted->upgradeType)))
          wanted = u.get();
    if (buysThisVisit_ < kMostBuysPerVisit && wanted) {
      auto shown = std::find_if(rows.begin(), rows.end(),
                                [wanted](const UpgradeUI* r) { return r->upgrade == wanted; });
      UpgradeUI* row = shown != rows.end() && Chance(0.85) ? *shown
                       : rows.empty()                      ? nullptr
                                      : rows[Between(0, static_cast<int>(rows.size()) - 1)];
      if (shown == rows.end())
        for (const Ref<UpgradeUISelector>& tab : menu.upgradeSelectorUiList)
          if (tab && std::count(tab->upgrades.begin(), tab->upgrades.end(), wanted) &&
              tabsTried_.insert(tab.get()).second) {
            TapObject(tab->gameObject());
            return;
          }
      if (row) {
        TapObject(*row->buyButton);
        Wait(20);  // the buttons lock for a moment after a press
        ++buysThisVisit_;
        return;
      }
    }
    // Another tab with something to buy.
    for (const Ref<UpgradeUISelector>& tab : menu.upgradeSelectorUiList) {
      if (!tab || !tabsTried_.insert(tab.get()).second) continue;
      const bool skins = tab->tabID == UpgradeTabIDs::skins;
      const bool worth = skins ? Chance(0.3)
                               : std::any_of(tab->upgrades.begin(), tab->upgrades.end(),
                                             [](const Upgrade* u) { return u && Affordable(*u); });
      if (!worth || tab->tabID == UpgradeTabIDs::hats) continue;
      TapObject(tab->gameObject());
      return;
    }
    for (const Ref<TruckSkinUI>& cell : menu.truckSkinUIList)
      if (cell && Shown(&cell->gameObject()) && SkinAffordable(cell->Skin())) {
        TapObject(cell->gameObject());
        ++counts_.skinsBought;
        menuDone_ = true;
        return;
      }
    menuDone_ = true;
  }
  Transform* close = menu.transform().Find("Card/CloseButton");
  if (!close) {
    LogError("autoplay: the upgrade menu has no Card/CloseButton; the bot cannot leave it");
    Wait(60);
    return;
  }
  TapObject(close->gameObject());
  Wait(30);
}

void Bot::PlanMap(PNL_Map& map) {
  const LevelProgressButton* route = map.levelUI ? map.levelUI->button.get() : nullptr;
  if (route && Shown(route->active.get()) && !Shown(route->Unlocked.get()) &&
      !Shown(route->Current.get())) {
    ++counts_.routesBought;  // the price is covered: buy it
    TapObject(route->gameObject());
    Wait(20);
    return;
  }
  if (route && Shown(route->Unlocked.get()) && !Shown(route->Current.get()) && Chance(0.5)) {
    ++counts_.routesDriven;  // drive it: the run ends and the new route loads
    TapObject(route->gameObject());
    Wait(60);
    return;
  }
  if (mapPages_ < 5 && Shown(map.next.get())) {
    ++mapPages_;
    TapObject(*map.next);
    Wait(30);
    return;
  }
  mapPages_ = 0;
  if (Transform* close = map.transform().Find("Card/CloseButton")) {
    TapObject(close->gameObject());
    Wait(30);
    return;
  }
  LogError("autoplay: the map has no Card/CloseButton; the bot cannot leave it");
  Wait(60);
}

bool Bot::PlanStreet() {
  Scene& scene = Truck::instance->scene();
  const InputService& input = InputService::Get();
  const UpgradeManager* up = UpgradeManager::instance.get();
  const AutoPilot* pilot = Truck::instance->autoPilot.get();
  const bool autoOn = pilot && pilot->Active();
  auto due = [&](const char* what) { return Seconds() >= nextTime_[what]; };
  auto later = [&](const char* what, int from, int to) {
    nextTime_[what] = Seconds() + Between(from, to);
  };

  // What a player would also press: the ready chest and the lit cash offer, now and then.
  const UI_HUD* hud = UI_HUD::instance.get();
  if (due("offers") && hud) {
    later("offers", 20, 60);
    const ReadyNotifier* chestReady =
        hud->timedChest ? hud->timedChest->GetComponent<ReadyNotifier>() : nullptr;
    if (chestReady && chestReady->IsShowing() && Shown(hud->timedChest.get())) {
      TapObject(*hud->timedChest);
      return true;
    }
    if (hud->cashIcon && hud->cashIcon->activeSelf() && hud->cashRewardButton) {
      TapObject(hud->cashRewardButton->gameObject());
      return true;
    }
  }

  if (Chance(0.01)) {
    // Clumsy: a tap anywhere, or a flick of a lever.
    ++counts_.clumsyTouches;
    if (Chance(0.5))
      Tap({static_cast<float>(Between(0, input.screenWidth())),
           static_cast<float>(Between(0, input.screenHeight()))});
    else
      Lever(Between(0, 2),
            {static_cast<float>(Between(-300, 300)), static_cast<float>(Between(-300, 300))},
            Between(2, 10), Between(0, 30));
    return true;
  }
  if (due("pause")) {
    later("pause", 50, 110);
    if (GameObject* pause = scene.Find("PauseButton"); Shown(pause)) {
      ++counts_.pauses;
      TapObject(*pause);
      return true;
    }
  }
  if (due("map")) {
    // Routes mostly once the claw's automatic mode is had: a player saves up for the claw first.
    later("map", 40, 100);
    GameObject* button = scene.Find("MapButton");
    if (hud && hud->mapReadyIndicator && hud->mapReadyIndicator->IsShowing() && Shown(button) &&
        (up && up->IsAutoAvailable() ? true : Chance(0.15))) {
      mapPages_ = 0;
      TapObject(*button);
      Wait(30);
      return true;
    }
  }
  if (due("menu") && (AnyUpgradeAffordable() || Chance(0.1))) {
    later("menu", 20, 45);
    if (hud && Shown(hud->UpgradeButton.get())) {
      ++counts_.menuVisits;
      menuDone_ = false;
      buysThisVisit_ = 0;
      stepsOwned_ = StepsOwned();
      tabsTried_.clear();
      TapObject(*hud->UpgradeButton);
      Wait(30);
      return true;
    }
  }
  GameObject* autoButton = scene.Find("AutoButton");
  if (Shown(autoButton) && up) {
    if (!autoOn && due("autoOn")) {
      later("autoOff", 60, 150);
      ++counts_.autoToggles;
      TapObject(*autoButton);
      return true;
    }
    if (autoOn && due("autoOff")) {
      later("autoOn", 15, 60);
      ++counts_.autoToggles;
      TapObject(*autoButton);
      return true;
    }
  }
  if (autoOn) {
    Wait(30);  // the pilot works the truck
    return true;
  }
  if (M::conG->bonusLevel == BonusLevel::BasketBall) {
    PlanBasketBall();
    return true;
  }
  PlanBinWork();
  return true;
}

void Bot::PlanBinWork() {
  Truck& truck = *Truck::instance;
  if (!truck.arm || !truck.arm->ClawTransform || !truck.body()) return;
  const Transform& claw = *truck.arm->ClawTransform;  // level with the grip along the street
  Bin* bin = NextBin(truck);
  if (!bin) {
    DriveWhile(1, Between(40, 120), {});
    return;
  }
  const Ref<Bin> target = bin;
  const Rigidbody* body = truck.body();
  auto gap = [&claw, target] {
    return target ? claw.position().x - target->transform().position().x : 0.0f;
  };
  auto stopped = [body] { return std::abs(body->velocity().x) < 0.05f; };
  if (std::abs(gap()) > kLevelTolerance) {
    // Drive up to it, letting go where the truck coasts to a stop level with it.
    const float direction = gap() > 0 ? 1.0f : -1.0f;
    DriveWhile(direction, 10 * 60, [gap, body, direction] {
      const float coast = std::abs(body->velocity().x) / kTruckDrag;
      return direction * gap() < coast + 0.05f;
    });
    Wait(4 * 60, stopped);
    return;
  }
  // The magnet lifts a TV up and lets it fall into the hopper: a frenzy. The claw takes the rest.
  const bool special = bin->binType == Bin::kSpecialBinType;
  const bool magnet = truck.armType == ArmType::Magnet;
  const char* wanted = special && Chance(0.8) ? "ArmButtonMagnet" : "ArmButtonClaw";
  if (GameObject* button = truck.scene().Find(wanted);
      Shown(button) && magnet != (wanted[9] == 'M')) {
    ++counts_.armSwitches;
    TapObject(*button);
    return;
  }
  ++counts_.binsWorked;
  const bool tv = special && !magnet && Chance(0.7);
  Lever(LeverControl::kArm, {0, -500});  // lower
  Wait(90);
  Lever(LeverControl::kClaw, {-500, 0});  // close
  Wait(60);
  Lever(LeverControl::kArm, {0, 500}, 150, 20);  // up slowly, tipping over the hopper
  Wait(150);
  if (tv) {
    ++counts_.tvsTipped;
    Lever(LeverControl::kClaw, {500, 0});  // let go over the hopper: a frenzy
    Wait(120);
    return;
  }
  Lever(LeverControl::kArm, {0, -500});  // back to the kerb
  Wait(100);
  Lever(LeverControl::kClaw, {500, 0});
  Wait(40);
  Lever(LeverControl::kArm, {0, 500});  // clear of the bins to drive on
  Wait(60);
}

void Bot::PlanBasketBall() {
  Lever(LeverControl::kArm, {0, 500});  // under the chute
  Wait(Between(120, 240));
  Lever(LeverControl::kArm, {0, -500}, 3, 5);  // the flick
  Wait(120);
}
