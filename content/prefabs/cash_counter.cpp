/*
 * Assembles the cash display as one plate holding a coin and an amount label, then adds a
 * CurrencyUI to the plate and hands it the label to write to. No balance is read here: the label
 * starts as "0". The coin and the amount are children of the plate, so moving the plate carries
 * both along.
 */
#include "content/prefabs/cash_counter.h"

#include <string>
#include <utility>

#include "content/prefabs/ui_pieces.h"
#include "engine/ui.h"
#include "ui/currency_ui.h"

using ui_pieces::Plate;
using ui_pieces::StretchedLabel;

void AddCashCounter(Scene& scene, Transform& parent) {
  RectTransform* plate = CreateUIObject(scene, "CashPlate", &parent,
                                        {.anchorMin = {0, 1},
                                         .anchorMax = {0, 1},
                                         .pivot = {0, 1},
                                         .position = {40, -40},
                                         .size = {420, 120}});
  Plate(plate->gameObject(), Sprites::RoundedRect(40), {0.08f, 0.12f, 0.1f, 0.72f});

  RectTransform* coin = CreateUIObject(scene, "Coin", &plate->transform(),
                                       {.anchorMin = {0, 0.5f},
                                        .anchorMax = {0, 0.5f},
                                        .pivot = {0, 0.5f},
                                        .position = {16, 0},
                                        .size = {92, 92}});
  Plate(coin->gameObject(), Sprites::Circle(128), {1, 0.78f, 0.16f, 1});
  StretchedLabel(scene, "CoinMark", coin->transform(), "$", 60, {0.55f, 0.36f, 0.02f, 1},
                 TextAnchor::MiddleCenter);

  // The anchors span the whole plate, so size is an inset: 420 - 150 leaves 270 units, running
  // from 130 to 400. The coin ends at 16 + 92 = 108, which leaves a gap of 22 before the digits. A
  // wider coin or plate needs these numbers changed too.
  RectTransform* amount = CreateUIObject(scene, "CashAmount", &plate->transform(),
                                         {.anchorMin = {0, 0},
                                          .anchorMax = {1, 1},
                                          .pivot = {0, 0.5f},
                                          .position = {130, 0},
                                          .size = {-150, 0}});
  Text* text = StretchedLabel(scene, "CashText", amount->transform(), "0", 72, {1, 1, 1, 1},
                              TextAnchor::MiddleLeft);
  auto* counter = plate->gameObject().AddComponent<CurrencyUI>();
  counter->currencyText = text;
}
