// The game's own popups over the popup layer. Popup_Default is the base of the chest popup, the
// prize track and the item reward: each show builds a request from the popup's authored rows
// with its ConfirmAction and CancelAction as the buttons' callbacks, and hands it to the layer.
// PopupManager finds the three beneath it and gives the rest of the game the way to them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/signal.h"
#include "ui/popup_window.h"

class Image;
class SuperButton;
class Text;
struct Sprite;
struct TruckCosmetic;

class Popup_Default : public Component {
 public:
  std::string Title;    // row of the title
  std::string Message;  // row of the message
  std::vector<std::string> confirmLocIDs{std::string()};
  PopupIDs popupID = PopupIDs::Default;
  std::vector<PopupMessageBase::Callback> confirm;  // built at each show
  PopupMessageBase::Callback cancel;                // built at each show
  std::vector<std::string> messageSubstrings;
  std::vector<std::string> confirmSubstrings;
  Ref<SuperButton> confirmButton;
  Ref<SuperButton> denyButton;

  virtual void CancelAction() {}
  virtual void ConfirmAction() {}
  // Queues this popup on the layer; true.
  virtual bool ShowPopup();
};

// Announces a won hat or the prize track's final cash prize.
class Popup_ItemReward : public Popup_Default {
 public:
  Ref<Image> itemIcon;
  std::shared_ptr<Sprite> cashRewardSprite;
  Ref<Text> message;
  Ref<Text> message2;

  void Init(const TruckCosmetic& cosmetic);
  void InitCashReward(int amount);
  bool ShowPopup() override;
  void ConfirmAction() override;
};

class PopupManager : public Component {
 public:
  Ref<Popup_Default> collectChest;
  Ref<Popup_Default> prizeMenu;
  Ref<Popup_ItemReward> itemReward;

  Popup_Default* CollectChest() const { return collectChest.get(); }
  Popup_Default* PrizeMenu() const { return prizeMenu.get(); }
  Popup_ItemReward* ItemReward() const { return itemReward.get(); }

  // Finds the three popups beneath it, inactive ones included, by the window each shows.
  void Init();
  // From the first frame on, every newly won hat is announced through the item reward.
  void Start() override;
  void OnDestroy() override;

 private:
  void AnnounceHat(TruckHatIDs id);
  ScopedConnection hatWon_;
};
