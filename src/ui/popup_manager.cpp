/*
 * Turns a popup's authored fields into a request for the popup layer, and announces newly won hats
 * in the item reward window. PopupManager::Init has to run before a hat is won, because it fills
 * the references that AnnounceHat reads. Start connects to the hat signal and OnDestroy
 * disconnects. A win goes from that signal to AnnounceHat, which queues the request and then
 * writes icon and labels straight into the window.
 */
#include "ui/popup_manager.h"

#include "core/registry.h"
#include "economy/customisation_manager.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "ui/panel.h"
#include "ui/popup_texts.h"
#include "ui/truck_cosmetic_ui.h"

bool Popup_Default::ShowPopup() {
  Ref<Popup_Default> self = this;
  // The list holds one callback, so only confirm button 0 reaches ConfirmAction. It captures a Ref
  // that is checked on use, because the request may wait in the queue for a long time.
  confirm = {[self] {
    if (Popup_Default* p = self.get()) p->ConfirmAction();
  }};
  cancel = [self] {
    if (Popup_Default* p = self.get()) p->CancelAction();
  };
  if (PopupMessageBase* layer = PopupLayer("Popup_Default.ShowPopup"))
    layer->PopupOrQueue(PopupMessageBase::PopupInfo(Title, {}, Message, confirmLocIDs, popupID,
                                                    messageSubstrings, confirm,
                                                    confirmSubstrings, cancel));
  return true;
}

// [SECTION] Popup_ItemReward

void Popup_ItemReward::Init(const TruckCosmetic& cosmetic) {
  if (Image* icon = itemIcon.get()) {
    const auto& icons = CosmeticCellUI<HatCell>::icons;
    // An unset lookup and an unknown icon name both end as null here, and the sprite already on
    // the image is kept.
    if (std::shared_ptr<Sprite> sprite = icons ? icons(cosmetic.icon) : nullptr) {
      icon->sprite = std::move(sprite);
    } else {
      LogWarning(Str("Popup_ItemReward: no icon \"", cosmetic.icon, "\"; the last one stays"));
    }
  }
  if (Text* m = message.get()) m->text = popup_texts::Row("Reward_Hat");
  if (Text* m = message2.get()) m->text = popup_texts::Row("Reward_HatWhere");
}

void Popup_ItemReward::InitCashReward(int amount) {
  if (Image* icon = itemIcon.get(); icon && cashRewardSprite) icon->sprite = cashRewardSprite;
  if (Text* m = message.get()) m->text = "$" + std::to_string(amount);
  if (Text* m = message2.get()) m->text = popup_texts::Row("Reward_Cash");
}

bool Popup_ItemReward::ShowPopup() {
  Popup_Default::ShowPopup();
  return true;
}

// The layer runs this before it looks for the next request, so a queued popup asks for the panel
// again right after it is switched off here.
void Popup_ItemReward::ConfirmAction() {
  M::canInteract = true;
  if (PanelManager* panels = PanelManager::Instance.get()) panels->DisableScreen(PanelID::Popups);
}

// [SECTION] PopupManager

void PopupManager::Init() {
  for (Popup_Default* popup : gameObject().GetComponentsInChildren<Popup_Default>(true)) {
    switch (popup->popupID) {
      case PopupIDs::CollectChest:
        collectChest = popup;
        break;
      case PopupIDs::CashPrize:
        prizeMenu = popup;
        break;
      case PopupIDs::ItemReward:
        // A popup with the right id but another type becomes null and is reported as missing
        // below.
        itemReward = dynamic_cast<Popup_ItemReward*>(popup);
        break;
      default:
        break;
    }
  }
  if (!collectChest || !prizeMenu || !itemReward)
    LogWarning(Str("PopupManager: missing beneath '", gameObject().name(), "':",
                   collectChest ? "" : " the chest popup", prizeMenu ? "" : " the prize track",
                   itemReward ? "" : " the item reward"));
}

void PopupManager::Start() {
  if (CustomisationManager* cosmetics = CustomisationManager::instance.get())
    hatWon_ = cosmetics->onHatWon.Connect([this](TruckHatIDs id) { AnnounceHat(id); });
}

void PopupManager::OnDestroy() {
  hatWon_.Disconnect();
}

void PopupManager::AnnounceHat(TruckHatIDs id) {
  Popup_ItemReward* reward = itemReward.get();
  const CustomisationManager* cosmetics = CustomisationManager::instance.get();
  const TruckHat* hat = cosmetics ? cosmetics->GetHat(id) : nullptr;
  if (!reward || !hat) return;
  // Shown first and filled right after: the request is only queued, the labels are the window's.
  reward->ShowPopup();
  reward->Init(*hat);
}
