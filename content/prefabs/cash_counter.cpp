#include "content/prefabs/cash_counter.h"

#include <string>
#include <utility>

#include "engine/ui.h"
#include "ui/currency_ui.h"

namespace {
// A label filling `parent`, centred; the counter never takes touches from the levers.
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

Image* Fill(GameObject& g, std::shared_ptr<Sprite> sprite, const Color& color) {
  auto* image = g.AddComponent<Image>();
  image->sprite = std::move(sprite);
  image->type = Image::Type::Sliced;
  image->color = color;
  image->raycastTarget = false;
  return image;
}
}  // namespace

void AddCashCounter(Scene& scene, Transform& parent) {
  RectTransform* plate = CreateUIObject(scene, "CashPlate", &parent,
                                        {.anchorMin = {0, 1},
                                         .anchorMax = {0, 1},
                                         .pivot = {0, 1},
                                         .position = {40, -40},
                                         .size = {420, 120}});
  Fill(plate->gameObject(), Sprites::RoundedRect(40), {0.08f, 0.12f, 0.1f, 0.72f});

  RectTransform* coin = CreateUIObject(scene, "Coin", &plate->transform(),
                                       {.anchorMin = {0, 0.5f},
                                        .anchorMax = {0, 0.5f},
                                        .pivot = {0, 0.5f},
                                        .position = {16, 0},
                                        .size = {92, 92}});
  Fill(coin->gameObject(), Sprites::Circle(128), {1, 0.78f, 0.16f, 1});
  Label(scene, "CoinMark", coin->transform(), "$", 60, {0.55f, 0.36f, 0.02f, 1},
        TextAnchor::MiddleCenter);

  RectTransform* amount = CreateUIObject(scene, "CashAmount", &plate->transform(),
                                         {.anchorMin = {0, 0},
                                          .anchorMax = {1, 1},
                                          .pivot = {0, 0.5f},
                                          .position = {130, 0},
                                          .size = {-150, 0}});
  Text* text =
      Label(scene, "CashText", amount->transform(), "0", 72, {1, 1, 1, 1}, TextAnchor::MiddleLeft);
  auto* counter = plate->gameObject().AddComponent<CurrencyUI>();
  counter->currencyText = text;
}
