/*
 * Adds up the bonus money and shows it as text, with an animation on each change. Start blanks the
 * display, and Setup, a moment later, either keeps the object for a level that uses it or removes
 * it.
 */
#include "street/bonus_money_display.h"

#include <cmath>
#include <cstdio>

#include "core/registry.h"
#include "engine/log.h"

void BonusMoneyDisplay::Start() {
  Transform* text = transform().Find("Content/TextDisplay");
  costDisplay = text ? text->gameObject().GetComponent<Text>() : nullptr;
  if (costDisplay)
    costDisplay->text.clear();
  else
    LogError("BonusMoneyDisplay: no Text on \"Content/TextDisplay\"; the total is not shown");
  if (Transform* title = transform().Find("BonusText")) title->gameObject().SetActive(false);
  Invoke(
      "Setup", [this] { Setup(); }, 0.1f);
}

void BonusMoneyDisplay::Setup() {
  // With no controller registered the level is None, so the object is removed as well.
  const BonusLevel level = M::street() ? M::street()->CurrentBonusLevel() : BonusLevel::None;
  if (level != BonusLevel::BasketBall && level != BonusLevel::Balls) {
    Destroy(&gameObject());
    return;
  }
  if (Transform* title = transform().Find("BonusText")) title->gameObject().SetActive(true);
  anim = GetComponent<Animator>();
  UpdateDisplay();
}

void BonusMoneyDisplay::AddValue(float valueToAdd) {
  // A change before Setup is not lost: Play does nothing until `anim` is set, but the total is
  // kept.
  runningValue += valueToAdd;
  Play("BMUp");
  UpdateDisplay();
}

void BonusMoneyDisplay::FinishAnimation() {
  UpdateDisplay();
  Play("BMFinish");
}

void BonusMoneyDisplay::UpdateDisplay() {
  if (costDisplay) costDisplay->text = Format(runningValue);
}

std::string BonusMoneyDisplay::Format(float amount) {
  char buffer[48];
  // Whole amounts avoid %g, which keeps six significant digits: 1234567 gives $1234567, not
  // $1.23457e+06. 12.5 gives $12.5, and a negative zero is printed as $0.
  if (std::isfinite(amount) && amount == std::round(amount) && std::abs(amount) < 1e9f)
    std::snprintf(buffer, sizeof buffer, "$%.0f", amount == 0 ? 0.0 : static_cast<double>(amount));
  else
    std::snprintf(buffer, sizeof buffer, "$%g", static_cast<double>(amount));
  return buffer;
}

void BonusMoneyDisplay::Play(const char* state) {
  if (anim) anim->Play(state);
}
