// The truck menu: one row (TruckUI) per truck with its income factor, its route progress, its
// picture and a TruckBuyButton that buys it, switches to it or marks it as the one driven. The
// menu's child "Content" holds what is seen; the rows are found beneath the menu in hierarchy
// order when it opens, so row i shows truck i. TruckMenuButton opens it, with a badge while the
// second truck is affordable and not yet owned.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/game_stage.h"
#include "engine/scene.h"
#include "engine/signal.h"
#include "engine/ui_graphics.h"
#include "engine/ui_text.h"
#include "ui/map_ui.h"

class ReadyNotifier;
class TruckBuyButton;

class TruckUI : public Component {
 public:
  static inline MapIconLookup icons;

  int stage = 0;  // the truck shown: its position among the LevelManager's stages
  Ref<Text> MultiplierText, Stagestext;
  Ref<TruckBuyButton> button;
  Ref<Image> truckImage;

  void Init(const GameStage& stage);
};

class TruckBuyButton : public Component {
 public:
  static constexpr Color kAffordable{1, 1, 1, 1};
  static constexpr Color kUnaffordable{0.95f, 0.2f, 0.15f, 1};
  static constexpr const char* kBuyText = "BUY";

  int truckIndex = 0;
  Ref<Text> description, costText;
  // The looks: buy (affordable), buy (not affordable), the truck driven, a truck owned.
  Ref<GameObject> buyAfford, buyCantAfford, current, use;
  Ref<GameObject> moneyIcon;  // the money sign beside the price

  void Init(const GameStage& stage);
  void Show();
  // The first truck always counts as owned, whatever its stored flag.
  bool CheckUnlocked() const;
  bool CheckCanAfford() const;
  void Pressed();

  void TurnOffButtons();
  // The description's row (its English text when the table lacks it) in the given colour.
  void ShowDescription(std::string_view row, const Color& colour);
  void HideDescription();
  void SetCost(int cost, const Color& colour);
  void HideCost();

 private:
  int StageCost() const;
};

class TruckMenu : public Component {
 public:
  std::vector<Ref<TruckUI>> truckUI;  // collected at every opening

  // The first frame: the menu starts closed.
  void Start() override { Reset(); }
  // The J key opens the menu too.
  void Update() override;

  void OpenTruckMenu();
  void CloseTruckMenu();
  void Reset() { CloseTruckMenu(); }
  bool IsOpen() const;

 private:
  GameObject* Content() const;
};

class TruckMenuButton : public Component {
 public:
  Ref<ReadyNotifier> readyNotifier;

  void OnEnable() override;
  void OnDisable() override { cashChanged_.Disconnect(); }
  void Refresh();

 private:
  ScopedConnection cashChanged_;
};
