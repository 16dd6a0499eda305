#include "ui/upgrade_ui.h"

#include <algorithm>

#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/log.h"
#include "localisation/loc_labels.h"
#include "truck/upgrade_manager.h"
#include "ui/currency_ui.h"
#include "ui/ui_bar.h"

namespace {
void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* g = object.get()) g->SetActive(shown);
}
// A number. A label that showed a row before ("Max") keeps the number through a change of
// language only when the number is set directly on its localised label.
void Write(const Ref<Text>& label, const std::string& text) {
  Text* t = label.get();
  if (!t) return;
  if (auto* localised = t->GetComponent<Tamsor::UILocLabelText>())
    localised->SetTextDirectly(text);
  else
    t->text = text;
}
void Write(const Ref<Text>& label, Tamsor::LocIDs row) {
  if (Text* t = label.get()) Tamsor::LocalisedLabel(*t).Set(row);
}
void WriteRowOrText(const Ref<Text>& label, const std::string& keyOrText) {
  if (Text* t = label.get()) Tamsor::ShowRowOrText(Tamsor::LocalisedLabel(*t), keyOrText);
}
}  // namespace

void UpgradeButtonAnim::PlayAnim(int type) {
  Animator* a = anim.get();
  if (!a) return;
  if (type == UpgradeManager::kLevelRose)
    a->SetTrigger("Upgrade");
  else if (type == UpgradeManager::kStepBought)
    a->SetTrigger("Press");
}

void UpgradeUI::Init(Upgrade& u) {
  M::canInteract = false;
  upgrade = &u;
  if (!initialised_) ++liveRows_;
  initialised_ = true;
  UpdateUI(u);
  if (CurrencyManager* cash = CurrencyManager::instance.get())
    cashChanged_ = cash->onCurrencyUpdated.Connect([this] { UpdateColour(); });
  if (UIBar* bar = upgradeBar.get()) u.subLevel.AddBar(bar);
}

void UpgradeUI::OnDestroy() {
  if (!initialised_) return;
  // Destroys are deferred: the rows of the previous page go after the next page's rows exist,
  // so the gate opens with the last live row, not with any row.
  if (--liveRows_ == 0) M::canInteract = true;
  cashChanged_.Disconnect();
  // The row's bar leaves the upgrade's sub-level by itself: a Resource drops bars that are gone.
  // The upgrade is not touched here, since a scene unloading may have freed it already.
}

void UpgradeUI::UpdateUI(Upgrade& u) {
  const UpgradeManager* manager = UpgradeManager::instance.get();
  const UpgradeData& data = u.upgradeData;
  if (Image* image = icon.get(); image && UpgradeUIIcons::lookup) {
    if (auto sprite = UpgradeUIIcons::lookup(data.icon)) image->sprite = std::move(sprite);
  }
  WriteRowOrText(nameText, Str("Upgrade_", ToName(u.upgradeType)));
  Write(costText, CurrencyUI::Format(manager ? manager->GetSubLevelCost(u) : 0));
  showUpgrade = u.subLevel.Current() == u.subLevel.max - 1;
  Write(actionText,
        showUpgrade ? Tamsor::LocIDs::Upgrade_Upgrade : Tamsor::LocIDs::Upgrade_Advance);
  Write(levelText, CurrencyUI::Format(u.level.Current()));
  if (!data.desc.empty()) {
    const int last = static_cast<int>(data.desc.size()) - 1;
    WriteRowOrText(descText, data.desc[static_cast<size_t>(std::clamp(u.Level(), 0, last))]);
  }
  const int steps = static_cast<int>(u.subLevel.max),
            bought = static_cast<int>(u.subLevel.Current());
  for (int i = 0; i < static_cast<int>(pips.size()); ++i)
    if (Image* pip = pips[static_cast<size_t>(i)].get()) {
      pip->gameObject().SetActive(i < steps);
      pip->color = i < bought ? pipLit : pipUnlit;
    }
  if (u.level.Current() == u.level.max) {
    Show(buyButton, false);
    Write(levelText, Tamsor::LocIDs::Upgrade_Max);
    Write(descText, Tamsor::LocIDs::Upgrade_Maxed);
    if (Image* b = bg.get()) {
      if (maxedBG) b->sprite = maxedBG;
      b->color = maxedColour;
    }
  }
  UpdateColour();
}

void UpgradeUI::UpdateColour() {
  const UpgradeManager* manager = UpgradeManager::instance.get();
  const CurrencyManager* cash = CurrencyManager::instance.get();
  canAfford_ = upgrade && manager && cash && cash->currency >= manager->GetSubLevelCost(*upgrade);
  Show(buyButtonInactive, !canAfford_);
  Show(buyButtonActive, canAfford_ && showUpgrade);
  Show(buyButtonAdvance, canAfford_ && !showUpgrade);
  if (Text* cost = costText.get()) cost->color = canAfford_ ? kAffordable : kUnaffordable;
}

void UpgradeUI::OnPressed() {
  UpgradeManager* manager = UpgradeManager::instance.get();
  if (!upgrade || !manager) return;
  const int result = manager->AttemptUpgradePurchase(upgrade->upgradeType, false);
  if (UpgradeButtonAnim* anim = buyButtonAnimScript.get()) anim->PlayAnim(result);
  UpdateUI(*upgrade);
}

void UpgradeUI::ShowAdAdvance() {
  Show(adAdvanceButton, true);
}
void UpgradeUI::HideAdAdvance() {
  Show(adAdvanceButton, false);
}
void UpgradeUI::PressedAdAdvance() {
  onAdAdvancePressed.Emit();
}
