/*
 * Places, fills and removes short-lived words in the world. UIPopup schedules its own destruction
 * in Start, so its Update only turns it to the camera, while SetupMoney writes the amount.
 * TextPopup copies its settings to the label in Start, then rises, fades and counts its own time
 * in Update until it destroys itself.
 */
#include "ui/popups.h"

#include "core/registry.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "localisation/loc_labels.h"
#include "street/frenzy_manager.h"
#include "ui/currency_ui.h"

namespace {
// The popups' own draws (praise word, sideways jitter): a look that must not shift the game's
// generator, so a seeded run plays the same street with or without popups.
RandomGenerator& PopupRandom() {
  static RandomGenerator generator(0x9e3779b9u);
  return generator;
}

Transform* GameCamera() {
  if (M::cam) return &M::cam->transform();
  Camera* main = Camera::main();
  return main ? &main->transform() : nullptr;
}
}  // namespace

// A missing link on the way to the frenzy manager counts as no frenzy.
bool FrenzyRunning() {
  const CurrencyManager* cash = CurrencyManager::instance.get();
  const FrenzyManager* frenzy = cash ? cash->frenzyManager.get() : nullptr;
  return frenzy && frenzy->frenzyMode;
}

void UIPopup::Start() {
  // Forward points away from the viewer, so subtracting it brings the label nearer. Without a
  // camera it stays where it was made.
  if (Transform* cam = GameCamera())
    transform().SetPosition(transform().position() - kTowardsCamera * cam->forward());
  if (good) {
    static constexpr Tamsor::LocIDs kPraise[] = {
        Tamsor::LocIDs::Popup_Nice, Tamsor::LocIDs::Popup_Great, Tamsor::LocIDs::Popup_Amazing};
    Transform* child = transform().Find("Text");
    ::Text* label = child ? child->gameObject().GetComponentInChildren<::Text>(true) : nullptr;
    if (label)
      Tamsor::LocalisedLabel(*label).Set(kPraise[PopupRandom().Range(0, 3)]);
    else
      LogWarning(Str("UIPopup '", gameObject().name(), "': no child \"Text\" for the praise"));
  }
  scene().Destroy(&gameObject(), kLifetime);
}

void UIPopup::Update() {
  if (Transform* cam = GameCamera()) transform().SetRotation(cam->rotation());
}

void UIPopup::SetupMoney(float value) {
  transform().SetPosition(transform().position() + Vector3(PopupRandom().Range(-1.f, 1.f), 0, 0));
  if (!textDisplay) {
    LogWarning(Str("UIPopup '", gameObject().name(), "': no text to write the amount into"));
    return;
  }
  textDisplay->text = "$" + CurrencyUI::Format(value);
  const bool bonus = M::street() && M::street()->CurrentBonusLevel() != BonusLevel::None;
  // A penalty or a zero amount keeps the label's own colour, even during a frenzy or bonus run.
  if (value > 0 && (bonus || FrenzyRunning())) textDisplay->color = kFrenzyColor;
}

void TextPopup::Start() {
  // The leading :: is needed because the string member Text hides the class of that name here.
  _textObj = gameObject().GetComponentInChildren<::Text>(true);
  if (!_textObj) {
    LogWarning(Str("TextPopup '", gameObject().name(), "': no label among its children"));
    return;
  }
  _textObj->color = TextColour;
  _fade = TextColour;
  _textObj->text = Text;
}

void TextPopup::Update() {
  if (Camera* main = Camera::main()) transform().SetRotation(main->transform().rotation());
  transform().SetPosition(transform().position() + Vector3(0, Speed, 0));
  if (_textObj) {
    Color c = _fade;
    // Scales the starting alpha kept in _fade, not the label's already faded one: after 0.5 of 2
    // seconds an alpha of 1 becomes 0.75. A lifetime of 0 avoids the division, and the popup is
    // destroyed in this same update.
    c.a = Seconds > 0 ? _fade.a * (1 - _timer / Seconds) : 0;
    _textObj->color = c;
  }
  _timer += Time::deltaTime();
  if (_timer >= Seconds) scene().Destroy(&gameObject());
}
