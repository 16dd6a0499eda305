// The prize track: three prizes collected one after another, two cash prizes and a third that is
// a larger cash prize or, often, a hat the player does not own yet. The HUD's cash button opens
// it and grants the first prize at once; the track's accept button grants the next; after the
// third the track closes. Closing it early forfeits the rest; the next opening draws a new track.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/types.h"
#include "ui/popup_manager.h"

class Animator;
class Image;
class Text;
struct Sprite;

enum class PrizeType { Cash = 0, TruckHat = 1 };

struct Prize {
  PrizeType prizeType = PrizeType::Cash;
  TruckHatIDs truckHatId = TruckHatIDs::None;
  float value = 0;  // cash amount
};

// One slot of the track: its icon, the claimed look and the amount.
class PrizeDisplay : public Component {
 public:
  Ref<Image> prizeIcon;            // the child "PrizeIcon"
  Ref<GameObject> claimedDisplay;  // the child "BackgroundClaimed"
  Ref<Text> costDisplay;           // the child "CostDisplay"
  std::shared_ptr<Sprite> defaultIcon;

  void Awake() override;
  void UpdateDisplay(std::shared_ptr<Sprite> icon, float value, bool isClaimed, bool showValue);

 private:
  void FindParts();
  bool found_ = false;
};

class PrizeMenu : public Popup_Default {
 public:
  static constexpr int kPrizes = 3;

  std::array<Prize, kPrizes> prizes{};
  std::vector<Ref<PrizeDisplay>> prizeDisplays;  // one per slot, under the child "Display"
  std::array<Ref<Animator>, kPrizes> nodes;      // states "Idle" (claimed) and "Off"
  int progressCount = 0;                         // prizes collected on this track, 0..3
  Ref<GameObject> watchButton;                   // the accept button's object
  Ref<GameObject> loadingIcon;
  Ref<Text> limitedTimeText;
  std::shared_ptr<Sprite> cashIcon, hatIcon, mysteryIcon;  // authored; not applied by code

  void Awake() override;
  bool ShowPopup() override;
  // Grants the next prize of the track; past the third, nothing (with a warning).
  void GetPrize();
  void GeneratePrizes();
  void CheckForHatReward();
  void UpdateDisplay();
  void UpdatePrizeDisplays();
  // The accept button: the next prize through the reward-offer controller.
  void ConfirmAction() override;
  void CancelAction() override;
  void UpdateLimitedTimeText(bool show);
  void Update() override;

 private:
  void FindParts();
  bool found_ = false;
};
