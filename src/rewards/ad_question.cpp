/*
 * Asks the player a yes-or-no question after a special bin and pays the reward on yes.
 * AteSpecialBin opens the dialog or queues the question, PressedOption settles it, and CloseDialog
 * then takes the next one from the queue. The flag open_ guards this cycle, while M::canInteract
 * is held false as long as a dialog is up. Setup must run first, since it finds the animator and
 * the menu items the dialog uses.
 */
#include "rewards/ad_question.h"

#include "core/registry.h"
#include "debug/debug_control.h"
#include "economy/currency_manager.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "rewards/ad_controller.h"
#include "street/frenzy_manager.h"
#include "ui/buttons.h"
#include "ui/currency_ui.h"
#include "ui/hud.h"
#include "ui/popup_texts.h"

namespace {
FrenzyManager* Frenzy() {
  CurrencyManager* cash = CurrencyManager::instance.get();
  return cash ? cash->frenzyManager.get() : nullptr;
}

void ActivateFrenzy() {
  if (FrenzyManager* frenzy = Frenzy())
    frenzy->ActivateFrenzy(true);
  else
    LogWarning("AdQuestion: no FrenzyManager beside the cash manager; no frenzy");
}

void PayBriefcase() {
  if (CurrencyManager* cash = CurrencyManager::instance.get()) {
    Log(Str("AdQuestion: reward paid, the briefcase's ", cash->GetBriefcaseAmount()));
    cash->BonusBriefcaseCash();
  } else
    LogWarning("AdQuestion: no CurrencyManager; the briefcase pays nothing");
}
}  // namespace

void AdQuestion::Setup() {
  if (!anim) anim = GetComponent<Animator>();
  // An assigned object is kept; the child lookup is only a fallback.
  if (!menuItems)
    if (Transform* items = transform().Find("MenuItems")) menuItems = &items->gameObject();
  if (GameObject* items = menuItems.get())
    items->SetActive(false);
  else
    LogError(Str("AdQuestion '", gameObject().name(), "': no child \"MenuItems\""));
  Play("BonusOff");
}

void AdQuestion::Play(const char* state) {
  if (Animator* a = anim.get())
    a->Play(state);
  else
    LogWarning(Str("AdQuestion: no Animator to play \"", state, "\""));
}

void AdQuestion::Update() {
  if (GameObject* loading = loadingIcon.get()) loading->SetActive(false);
  // Restores the yes button in any frame that finds it not interactable, so switching it off
  // elsewhere does not last.
  if (SuperButton* yes = yesButton.get(); yes && !yes->interactable) yes->SetInteractable(true);
}

void AdQuestion::AteSpecialBin(SpecialBinTypes specialType, bool TVisFree) {
  // With the debug switch on, the reward is paid at once, even while another question is open, and
  // nothing is queued.
  const bool skip = M::deb && M::deb->hideTVBriefaceBonusPopup;
  int question = 0;
  switch (specialType) {
    case SpecialBinTypes::Cash:
      if (skip) return PayBriefcase();
      question = kBriefcaseQuestion;
      break;
    case SpecialBinTypes::Frenzy:
      if (skip) return ActivateFrenzy();
      question = kFrenzyQuestion;
      break;
    default:
      return;
  }
  if (open_) {
    Log("AdQuestion: a special bin eaten while a question is open; it is asked next");
    waiting_.push_back({question, TVisFree});
    return;
  }
  // Only ever raises the flag; CloseDialog lowers it, so it must be cleared before the next
  // question is asked.
  if (TVisFree) isFree = true;
  questionIndex = question;
  OpenDialog();
}

void AdQuestion::OpenDialog() {
  open_ = true;
  M::canInteract = false;
  // Reads questionIndex and isFree, so both must be set before the dialog opens.
  SetText();
  if (GameObject* items = menuItems.get()) items->SetActive(true);
  if (FocusScope* f = focus.get()) f->set_enabled(true);
  Play("BonusEntry");
}

void AdQuestion::SetText() {
  std::string text;
  if (questionIndex == kBriefcaseQuestion) {
    CurrencyManager* cash = CurrencyManager::instance.get();
    const float amount = cash ? cash->SetBriefcaseAmount() : 0;
    text = popup_texts::Text("Question_Briefcase", {CurrencyUI::Format(amount)});
  } else if (questionIndex == kFrenzyQuestion) {
    text = popup_texts::Row("Question_Frenzy");
  }
  if (Text* display = textDisplay.get()) display->text = std::move(text);
  // Entry 1 is the look for a free reward. When free, only it shows; otherwise it hides and the
  // other entries show.
  for (size_t i = 0; i < yesButtons.size(); ++i)
    if (GameObject* look = yesButtons[i].get()) look->SetActive((i == 1) == isFree);
}

void AdQuestion::PressedOption(int o) {
  if (!open_) {
    Log("AdQuestion.PressedOption: no question is open; the press is ignored");
    return;
  }
  open_ = false;  // first: the answer counts once, whatever the reward does
  // Any other option is a refusal: nothing is paid and the dialog just closes.
  if (o == 1) {
    const bool free = isFree;
    if (questionIndex == kBriefcaseQuestion) {
      if (free) {
        // Recorded only when the free offer is accepted, so a refusal leaves the preference
        // untouched.
        Prefs::SetInt(prefkeys::kFirstFreeBriefcase, 1);
        PayBriefcase();
      } else if (AdController* ad = AdController::instance.get()) {
        ad->AdBriefcaseReward();
      } else {
        PayBriefcase();
      }
    } else if (questionIndex == kFrenzyQuestion) {
      if (free) {
        Prefs::SetInt(prefkeys::kFirstFreeFrenzy, 1);
        ActivateFrenzy();
      } else if (AdController* ad = AdController::instance.get()) {
        ad->TVReward();
      } else {
        ActivateFrenzy();
      }
    }
  }
  CloseDialog();
}

void AdQuestion::CloseDialog() {
  // Must be false before the queue is read, or AteSpecialBin would put the question straight back
  // in it.
  open_ = false;
  M::canInteract = true;
  if (FocusScope* f = focus.get()) f->set_enabled(false);
  Play("BonusClose");
  isFree = false;
  if (waiting_.empty()) return;
  // Copied, because pop_front destroys the element a reference would point to.
  const Pending next = waiting_.front();
  waiting_.pop_front();
  // Goes back through the normal entry, so the debug switch is checked again and canInteract turns
  // false once more if a dialog opens.
  AteSpecialBin(next.question == kBriefcaseQuestion ? SpecialBinTypes::Cash
                                                    : SpecialBinTypes::Frenzy,
                next.free);
}

void AdQuestion::PressedMoneyButton() {
  const UI_HUD* hud = UI_HUD::instance.get();
  const bool iconShown = hud && hud->cashIcon && hud->cashIcon->activeSelf();
  // A press counts only while the HUD's cash icon is showing and no dialog holds the interaction.
  if (!M::canInteract || !iconShown) return;
  if (AdController* ad = AdController::instance.get())
    ad->AdPrizeButton();
  else
    LogWarning("AdQuestion.PressedMoneyButton: no AdController; the prize track does not open");
}
