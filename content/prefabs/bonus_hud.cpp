#include "content/prefabs/bonus_hud.h"

#include <string>
#include <utility>

#include "content/prefabs/hud.h"
#include "content/prefabs/ui_pieces.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "street/bonus_money_display.h"
#include "street/frenzy_manager.h"
#include "ui/hud.h"
#include "ui/ui_bar.h"

using ui_pieces::Localise;
using ui_pieces::Plate;
using ui_pieces::StretchedLabel;

namespace {
Transform* HudCanvas(Scene& scene) {
  GameObject* canvas = scene.Find("HUDCanvas");
  if (!canvas) LogError("The scene has no \"HUDCanvas\"; the frenzy and bonus HUD are missing");
  return canvas ? &canvas->transform() : nullptr;
}

}  // namespace

void AddFrenzyBar(Scene& scene, FrenzyManager& frenzy) {
  GameObject* hudPanel = scene.Find("HUDCanvas/HUD");
  if (!hudPanel) {
    LogError("The scene has no HUD panel \"HUDCanvas/HUD\"; the frenzy bar is missing");
    return;
  }
  // Under the cash counter, the same width: a purple frame with a yellow fill and the frenzy's
  // reward.
  RectTransform* bar = CreateUIObject(scene, "FrenzyBar", &hudPanel->transform(),
                                      {.anchorMin = {0, 1},
                                       .anchorMax = {0, 1},
                                       .pivot = {0, 1},
                                       .position = {hud_style::kMargin, -hud_style::kMargin - 140},
                                       .size = {420, 120}});
  Plate(bar->gameObject(), Sprites::RoundedRect(40), {0.32f, 0.10f, 0.42f, 0.85f});
  RectTransform* track = CreateUIObject(scene, "Track", &bar->transform(),
                                        {.anchorMin = {0, 0},
                                         .anchorMax = {1, 0},
                                         .pivot = {0.5f, 0},
                                         .position = {0, 16},
                                         .size = {-32, 34}});
  Plate(track->gameObject(), Sprites::RoundedRect(16), {0.12f, 0.04f, 0.16f, 1});
  auto fillOf = [&](const char* name, const Color& color) {
    RectTransform* rt = CreateUIObject(scene, name, &track->transform());
    rt->Stretch();
    Image* image = Plate(rt->gameObject(), nullptr, color);
    image->type = Image::Type::Filled;
    image->SetFillAmount(0);
    return image;
  };
  RectTransform* title = CreateUIObject(scene, "Title", &bar->transform(),
                                        {.anchorMin = {0, 1},
                                         .anchorMax = {1, 1},
                                         .pivot = {0.5f, 1},
                                         .position = {0, -6},
                                         .size = {-40, 70}});
  Text* frenzyText = StretchedLabel(scene, "FrenzyText", title->transform(), "", 52,
                                    {1, 0.9f, 0.3f, 1}, TextAnchor::MiddleLeft);
  Localise(frenzyText->gameObject(), Tamsor::LocIDs::Frenzy_Title);
  Text* reward = StretchedLabel(scene, "RewardText", title->transform(), "", 52, {1, 1, 1, 1},
                                TextAnchor::MiddleRight);
  auto* uiBar = bar->gameObject().AddComponent<UIBar>();
  uiBar->backing = bar->gameObject().GetComponent<Image>();
  // A gain slides the fill; the pale decay fill trails a drop (the meter emptying at the end).
  uiBar->decay = fillOf("Decay", {1, 0.97f, 0.75f, 0.55f});
  uiBar->fill = fillOf("Fill", {1, 0.85f, 0.15f, 1});
  uiBar->useDecay = true;
  uiBar->fillSpeed = 0.25f;
  uiBar->decayDelay = 0.3f;
  uiBar->decaySpeed = 0.4f;

  // The states the frenzy plays: "Entry" pops the bar in, "Hide" shrinks it away, "Fill" pulses
  // it when the meter is full. Real time, so it finishes under the full meter's pause.
  bar->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
  auto* anim = bar->gameObject().AddComponent<Animator>();
  anim->updateMode = AnimatorUpdateMode::UnscaledTime;
  auto entry = ScaleClip("Entry", AnimationCurve{{0, 0.6f}, {0.2f, 1.08f}, {0.3f, 1}}, 0.3f);
  entry->Curve("", AnimProperty::Alpha, 0, AnimationCurve::Linear(0, 0, 0.15f, 1));
  auto hide = ScaleClip("Hide", AnimationCurve::EaseInOut(0, 1, 0.25f, 0.6f), 0.25f);
  hide->Curve("", AnimProperty::Alpha, 0, AnimationCurve::Linear(0, 1, 0.25f, 0));
  anim->AddState("Idle", std::make_shared<AnimationClip>("Idle", 0));
  anim->AddState("Entry", entry);
  anim->AddState("Hide", hide);
  anim->AddState("Fill",
                 ScaleClip("Fill", AnimationCurve{{0, 1}, {0.15f, 1.15f}, {0.5f, 1}}, 0.5f));
  anim->AddExitTransition("Entry", "Idle");
  anim->AddExitTransition("Fill", "Idle");

  frenzy.frenzyBar = uiBar;
  frenzy.frenzyBarAnim = anim;
  frenzy.rewardText = reward;
  if (auto* hud = hudPanel->GetComponent<UI_HUD>()) hud->frenzyBar = uiBar;
  bar->gameObject().SetActive(false);  // shown while a frenzy runs
}

void AddBonusMoney(Scene& scene) {
  Transform* canvas = HudCanvas(scene);
  if (!canvas) return;
  RectTransform* root = CreateUIObject(scene, "BonusMoney", canvas,
                                       {.anchorMin = {0.5f, 1},
                                        .anchorMax = {0.5f, 1},
                                        .pivot = {0.5f, 1},
                                        .position = {90, -330},
                                        .size = {520, 190}});
  RectTransform* title = CreateUIObject(
      scene, "BonusText", &root->transform(),
      {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 60}});
  Text* bonus = StretchedLabel(scene, "Label", title->transform(), "", 54, {1, 0.85f, 0.2f, 1},
                               TextAnchor::MiddleCenter);
  Localise(bonus->gameObject(), Tamsor::LocIDs::Bonus_Title);
  RectTransform* content = CreateUIObject(
      scene, "Content", &root->transform(),
      {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .size = {0, 120}});
  Plate(content->gameObject(), Sprites::RoundedRect(40), {0.05f, 0.08f, 0.25f, 0.8f});
  StretchedLabel(scene, "TextDisplay", content->transform(), "", 80, {1, 1, 1, 1},
                 TextAnchor::MiddleCenter);
  root->gameObject().AddComponent<BonusMoneyDisplay>();
}
