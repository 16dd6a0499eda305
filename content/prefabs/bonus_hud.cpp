#include "content/prefabs/bonus_hud.h"

#include <string>
#include <utility>

#include "engine/log.h"
#include "engine/ui.h"
#include "street/bonus_money_display.h"
#include "street/frenzy_manager.h"
#include "ui/ui_bar.h"

namespace {
Transform* HudCanvas(Scene& scene) {
  GameObject* canvas = scene.Find("HUDCanvas");
  if (!canvas) LogError("The scene has no \"HUDCanvas\"; the frenzy and bonus HUD are missing");
  return canvas ? &canvas->transform() : nullptr;
}

Image* Plate(GameObject& g, std::shared_ptr<Sprite> sprite, const Color& color) {
  auto* image = g.AddComponent<Image>();
  image->sprite = std::move(sprite);
  image->type = Image::Type::Sliced;
  image->color = color;
  image->raycastTarget = false;
  return image;
}

Text* Label(Scene& scene, const char* name, Transform& parent, std::string content, float size,
            const Color& color, TextAnchor alignment) {
  RectTransform* rt = CreateUIObject(scene, name, &parent);
  rt->Stretch();
  auto* text = rt->gameObject().AddComponent<Text>();
  text->text = std::move(content);
  text->style.fontSize = size;
  text->style.bold = true;
  text->style.color = color;
  text->style.alignment = alignment;
  return text;
}
}  // namespace

void AddFrenzyBar(Scene& scene, FrenzyManager& frenzy) {
  Transform* canvas = HudCanvas(scene);
  if (!canvas) return;
  // Top right, opposite the cash: a purple frame with a yellow fill and the frenzy's reward.
  RectTransform* bar = CreateUIObject(scene, "FrenzyBar", canvas,
                                      {.anchorMin = {1, 1},
                                       .anchorMax = {1, 1},
                                       .pivot = {1, 1},
                                       .position = {-40, -40},
                                       .size = {520, 120}});
  Plate(bar->gameObject(), Sprites::RoundedRect(40), {0.32f, 0.10f, 0.42f, 0.85f});
  RectTransform* track = CreateUIObject(scene, "Track", &bar->transform(),
                                        {.anchorMin = {0, 0},
                                         .anchorMax = {1, 0},
                                         .pivot = {0.5f, 0},
                                         .position = {0, 16},
                                         .size = {-32, 34}});
  Plate(track->gameObject(), Sprites::RoundedRect(16), {0.12f, 0.04f, 0.16f, 1});
  RectTransform* fillRect = CreateUIObject(scene, "Fill", &track->transform());
  fillRect->Stretch();
  Image* fill = Plate(fillRect->gameObject(), nullptr, {1, 0.85f, 0.15f, 1});
  fill->type = Image::Type::Filled;
  fill->SetFillAmount(0);
  RectTransform* title = CreateUIObject(scene, "Title", &bar->transform(),
                                        {.anchorMin = {0, 1},
                                         .anchorMax = {1, 1},
                                         .pivot = {0.5f, 1},
                                         .position = {0, -6},
                                         .size = {-40, 70}});
  Label(scene, "FrenzyText", title->transform(), "FRENZY x2", 52, {1, 0.9f, 0.3f, 1},
        TextAnchor::MiddleLeft);
  Text* reward = Label(scene, "RewardText", title->transform(), "", 52, {1, 1, 1, 1},
                       TextAnchor::MiddleRight);
  auto* uiBar = bar->gameObject().AddComponent<UIBar>();
  uiBar->fillImage = fill;
  frenzy.frenzyBar = uiBar;
  frenzy.rewardText = reward;
  bar->gameObject().SetActive(false);  // shown while a frenzy runs
}

void AddBonusMoney(Scene& scene) {
  Transform* canvas = HudCanvas(scene);
  if (!canvas) return;
  RectTransform* root = CreateUIObject(scene, "BonusMoney", canvas,
                                       {.anchorMin = {0.5f, 1},
                                        .anchorMax = {0.5f, 1},
                                        .pivot = {0.5f, 1},
                                        .position = {0, -190},
                                        .size = {520, 190}});
  RectTransform* title = CreateUIObject(scene, "BonusText", &root->transform(),
                                        {.anchorMin = {0, 1},
                                         .anchorMax = {1, 1},
                                         .pivot = {0.5f, 1},
                                         .size = {0, 60}});
  Label(scene, "Label", title->transform(), "BONUS", 54, {1, 0.85f, 0.2f, 1},
        TextAnchor::MiddleCenter);
  RectTransform* content = CreateUIObject(scene, "Content", &root->transform(),
                                          {.anchorMin = {0, 0},
                                           .anchorMax = {1, 0},
                                           .pivot = {0.5f, 0},
                                           .size = {0, 120}});
  Plate(content->gameObject(), Sprites::RoundedRect(40), {0.05f, 0.08f, 0.25f, 0.8f});
  Label(scene, "TextDisplay", content->transform(), "", 80, {1, 1, 1, 1},
        TextAnchor::MiddleCenter);
  root->gameObject().AddComponent<BonusMoneyDisplay>();
}
