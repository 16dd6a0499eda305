// UpgradeUI: one row of an upgrade page: icon, name, the price of the next step, the level and
// its description, the sub-level progress bar and the buy button. The button's look says what
// the next step does: "ADVANCE" (one step inside the level), "UPGRADE" (the step that completes
// the level), or the unaffordable look; a maxed upgrade shows "Max" and hides the button.
//
// While any row exists the registry's input gate (canInteract) is closed, so the levers rest
// under the menu; the last row destroyed opens it again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/upgrade.h"
#include "engine/animation.h"
#include "engine/scene.h"
#include "engine/signal.h"
#include "engine/ui_graphics.h"
#include "engine/ui_text.h"

class UIBar;

// The icons of the upgrade rows by the sprite name of the upgrade's data; set by the content. A
// name it does not know keeps the row's authored icon.
struct UpgradeUIIcons {
  static inline std::function<std::shared_ptr<Sprite>(const std::string&)> lookup;
};

// The buy button's feedback: "Upgrade" for a level completed, "Press" for one step, nothing
// for a refused purchase.
class UpgradeButtonAnim : public Component {
 public:
  void Awake() override { anim = GetComponent<Animator>(); }
  void PlayAnim(int type);

  Ref<Animator> anim;
};

class UpgradeUI : public Component {
 public:
  static constexpr Color kAffordable{1, 1, 1, 1};
  static constexpr Color kUnaffordable{0.95f, 0.2f, 0.15f, 1};

  void OnDestroy() override;

  void Init(Upgrade& u);
  void UpdateUI(Upgrade& u);
  void UpdateColour();
  void OnPressed();
  bool canAfford() const { return canAfford_; }
  void ShowAdAdvance();
  void HideAdAdvance();
  void PressedAdAdvance();

  Upgrade* upgrade = nullptr;  // owned by the truck's stage, which outlives the menu's rows
  Ref<Image> icon;
  Ref<Text> costText, nameText, actionText, levelText, descText;
  Ref<GameObject> buyButton;
  Ref<UpgradeButtonAnim> buyButtonAnimScript;
  Ref<GameObject> buyButtonActive, buyButtonInactive, buyButtonAdvance;
  Ref<Image> bg;
  std::shared_ptr<Sprite> maxedBG;
  Color maxedColour{0.75f, 0.78f, 0.82f, 1};
  Ref<UIBar> upgradeBar;
  bool showUpgrade = false;
  Ref<GameObject> adAdvanceButton;
  Signal<> onAdAdvancePressed;  // the free-advance mark was pressed; the reward offers answer
  // One pip per purchase step of the level, lit for the steps bought; pips past the upgrade's
  // step count are hidden.
  std::vector<Ref<Image>> pips;
  Color pipLit{1, 1, 1, 1}, pipUnlit{0.45f, 0.48f, 0.56f, 1};

 private:
  ScopedConnection cashChanged_;
  bool canAfford_ = false;
  bool initialised_ = false;
  static inline int liveRows_ = 0;  // rows initialised and not yet destroyed
};
