// The chest popup. Ready: "You've earnt $<award>", the confirm button collects twice (the
// chest's offer, granted at once) and the deny button once. Not ready: "Come back in" with the
// time left and both buttons off; only the back key closes it.
#pragma once

#include "ui/popup_manager.h"

class CollectChest : public Popup_Default {
 public:
  Ref<Text> messageText;
  Ref<GameObject> loadingIcon;

  bool ShowPopup() override;
  // Collect twice.
  void ConfirmAction() override;
  // Collect once.
  void CancelAction() override;
  void OnBackPressed();
  void CheckAdLoadStatus();
  void Update() override;

  // Shown or waiting in the popup queue: a second press of the chest adds no second popup.
  bool pending() const { return pending_; }

 private:
  bool pending_ = false;
};
