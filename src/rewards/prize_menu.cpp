/*
 * Draws a track of three prizes when the popup opens and pays them out in order. progressCount is
 * the position on the track: GetPrize pays the prize at that index, raises it and redraws, and the
 * claimed looks, nodes and watch button all follow from it. Accepting goes through AdController
 * where the scene has one. CancelAction serves both an early close and the end of the track,
 * resetting the position and giving control back to the player.
 */
#include "rewards/prize_menu.h"

#include <cmath>
#include <string>

#include "core/registry.h"
#include "debug/debug_control.h"
#include "device/sfx_manager.h"
#include "economy/currency_manager.h"
#include "economy/customisation_manager.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "rewards/ad_controller.h"
#include "rewards/chest_control.h"
#include "ui/buttons.h"
#include "ui/canvas_switching.h"
#include "ui/panel.h"

// [SECTION] PrizeDisplay

void PrizeDisplay::Awake() {
  FindParts();
}

void PrizeDisplay::FindParts() {
  if (found_) return;
  // Set before the search, so a slot with missing children warns once and is not searched again.
  found_ = true;
  Transform& t = transform();
  if (Transform* icon = t.Find("PrizeIcon")) prizeIcon = icon->gameObject().GetComponent<Image>();
  if (Transform* claimed = t.Find("BackgroundClaimed")) claimedDisplay = &claimed->gameObject();
  if (Transform* cost = t.Find("CostDisplay")) costDisplay = cost->gameObject().GetComponent<Text>();
  if (Image* icon = prizeIcon.get()) defaultIcon = icon->sprite;
  if (!prizeIcon || !claimedDisplay || !costDisplay)
    LogWarning(Str("PrizeDisplay '", gameObject().name(),
                   "': needs the children \"PrizeIcon\", \"BackgroundClaimed\" and \"CostDisplay\""));
}

void PrizeDisplay::UpdateDisplay(std::shared_ptr<Sprite> icon, float value, bool isClaimed,
                                 bool showValue) {
  // Repeated here so that a slot can be filled before its Awake has run; found_ makes the second
  // call free.
  FindParts();
  // A null icon leaves the current sprite in place, which is what UpdatePrizeDisplays relies on.
  if (Image* image = prizeIcon.get(); image && icon) image->sprite = std::move(icon);
  if (GameObject* claimed = claimedDisplay.get()) claimed->SetActive(isClaimed);
  if (Text* cost = costDisplay.get()) {
    const float shown = std::round(value);
    // The amount is rounded to whole dollars, so 37.5 reads "$38". An amount of exactly 0, as a
    // hat prize has, gives an empty label.
    cost->text = showValue && value != 0 ? "$" + std::to_string(static_cast<long long>(shown)) : "";
  }
}

// [SECTION] PrizeMenu

void PrizeMenu::Awake() {
  FindParts();
}

void PrizeMenu::FindParts() {
  if (found_) return;
  found_ = true;
  prizeDisplays.clear();
  Transform* display = transform().Find("Display");
  if (!display) {
    LogWarning(Str("PrizeMenu '", gameObject().name(), "': no child \"Display\"; no prizes shown"));
    return;
  }
  // Slots are collected in child order and matched to prizes by index, so the order of the
  // children under "Display" decides which slot shows which prize. The names are matched by
  // substring, so numbered names are found too.
  for (Transform* child : display->children()) {
    const std::string& name = child->gameObject().name();
    if (name.find("PrizeDisplay") != std::string::npos) {
      if (PrizeDisplay* d = child->gameObject().GetComponent<PrizeDisplay>())
        prizeDisplays.emplace_back(d);
    } else if (name.find("WatchButton") != std::string::npos) {
      watchButton = &child->gameObject();
    }
  }
}

bool PrizeMenu::ShowPopup() {
  FindParts();
  M::canInteract = false;
  Popup_Default::ShowPopup();
  // Reset before the redraw below, which would otherwise show slots of the new track as claimed.
  progressCount = 0;
  GeneratePrizes();
  UpdateDisplay();
  return true;
}

void PrizeMenu::GeneratePrizes() {
  const CurrencyManager* cash = CurrencyManager::instance.get();
  const float a = cash ? cash->GetMoneyButtonAmount() : 0;
  // With a = 40 the track pays 40, 50 and 60. The hat check runs afterwards because it may replace
  // the third entry.
  prizes = {Prize{PrizeType::Cash, TruckHatIDs::None, a},
            Prize{PrizeType::Cash, TruckHatIDs::None, a + 10},
            Prize{PrizeType::Cash, TruckHatIDs::None, 1.5f * a}};
  CheckForHatReward();
}

void PrizeMenu::CheckForHatReward() {
  // Saturates: a count stored by hand at the top must not wrap into the first-tracks range.
  const int n = std::max(Prefs::GetInt(prefkeys::kFirstTimeHat, 0), 0);
  Prefs::SetInt(prefkeys::kFirstTimeHat, n < std::numeric_limits<int>::max() ? n + 1 : n);
  const int r = Random::Range(0, 100);
  const bool always = M::deb && M::deb->alwaysHatPrize;
  // n is the count before this track was added, so the first three tracks (n = 0, 1, 2) try for a
  // hat whatever r is; from the fourth on, r must be below 51 unless the debug switch forces it.
  if (n < 3 || r < 51 || always) {
    const CustomisationManager* cosmetics = CustomisationManager::instance.get();
    const TruckHatIDs hat = cosmetics ? cosmetics->RandomNewHat() : TruckHatIDs::None;
    // When no hat can be offered, the cash prize set by GeneratePrizes stays in the third place.
    if (hat != TruckHatIDs::None) prizes[2] = Prize{PrizeType::TruckHat, hat, 0};
  }
  UpdateLimitedTimeText(false);
}

void PrizeMenu::UpdateLimitedTimeText(bool /*show*/) {
  if (Text* text = limitedTimeText.get()) text->text.clear();
}

void PrizeMenu::UpdateDisplay() {
  UpdatePrizeDisplays();
  if (GameObject* watch = watchButton.get()) watch->SetActive(progressCount < kPrizes);
  // Nodes below progressCount count as claimed: after one prize, node 0 plays "Idle" and nodes 1
  // and 2 play "Off".
  for (int i = 0; i < kPrizes; ++i)
    if (Animator* node = nodes[static_cast<size_t>(i)].get())
      node->Play(i < progressCount ? "Idle" : "Off");
}

void PrizeMenu::UpdatePrizeDisplays() {
  // Stops at the shorter list, so a scene with fewer slots still works. The third slot hides its
  // amount, whether it holds cash or a hat.
  for (size_t i = 0; i < prizeDisplays.size() && i < prizes.size(); ++i)
    if (PrizeDisplay* d = prizeDisplays[i].get())
      d->UpdateDisplay(nullptr, prizes[i].value, static_cast<int>(i) < progressCount,
                       i != kPrizes - 1);
}

void PrizeMenu::GetPrize() {
  // Guards the array access below, since progressCount is public and is used directly as the
  // index.
  if (progressCount < 0 || progressCount >= kPrizes) {
    LogWarning(Str("PrizeMenu.GetPrize: the track is past its end (", progressCount,
                   " of 3 taken); nothing granted"));
    return;
  }
  // A copy, because its type is still needed after CancelAction has set progressCount back to 0.
  const Prize prize = prizes[static_cast<size_t>(progressCount)];
  if (prize.prizeType == PrizeType::TruckHat) {
    if (CustomisationManager* cosmetics = CustomisationManager::instance.get())
      cosmetics->HatPurchaseSucess(prize.truckHatId, false);
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlayUnlockSound();
  } else if (CurrencyManager* cash = CurrencyManager::instance.get()) {
    Log(Str("PrizeMenu: reward paid, prize ", progressCount + 1, " of the track: ", prize.value));
    cash->BonusAdCash(prize.value);
  }
  ++progressCount;
  UpdateDisplay();
  if (progressCount < kPrizes) return;
  const float last = prizes[kPrizes - 1].value;
  // CancelAction disables the Popups screen, so it runs before the reward popup is shown, not
  // after.
  CancelAction();
  if (prize.prizeType != PrizeType::Cash) return;
  ::PopupManager* popups = UIManager::PopupManager();
  if (Popup_ItemReward* reward = popups ? popups->ItemReward() : nullptr) {
    reward->ShowPopup();
    reward->InitCashReward(static_cast<int>(last));
  }
}

void PrizeMenu::ConfirmAction() {
  // Without a controller the prize is granted directly, so the track can still advance.
  if (AdController* ad = AdController::instance.get())
    ad->AdPrizeButton();
  else
    GetPrize();
}

void PrizeMenu::CancelAction() {
  M::canInteract = true;
  progressCount = 0;
  if (PanelManager* panels = PanelManager::Instance.get()) panels->DisableScreen(PanelID::Popups);
}

void PrizeMenu::Update() {
  const AdController* ad = AdController::instance.get();
  const bool ready = ad && ad->CheckRewardAdReady();
  if (SuperButton* b = confirmButton.get()) b->SetInteractable(ready);
  if (GameObject* loading = loadingIcon.get()) loading->SetActive(!ready);
}
