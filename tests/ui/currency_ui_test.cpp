/*
 * Checks how a cash balance becomes label text and how a live counter keeps that text current. The
 * format cases call Format directly on fixed amounts. The other two tests build a canvas and a
 * counter in a TestGame, wire the label by hand, step frames and read the label back, once with a
 * cash manager that is later destroyed and once with none.
 */
#include "ui/currency_ui.h"

#include <gtest/gtest.h>

#include "economy/currency_manager.h"
#include "engine/ui.h"
#include "support/harness.h"

namespace {
TEST(CurrencyUIFormat, SevenSignificantDigitsWithoutSeparators) {
  struct Case {
    float cash;
    const char* shown;
  };
  // The limit is seven digits: 1234567 prints in full, while 12345678 has eight, so it is rounded
  // to 1.234568 and takes an exponent.
  const Case cases[] = {{0, "0"},
                        {7, "7"},
                        {1250, "1250"},
                        {999999, "999999"},
                        {1234567, "1234567"},
                        {12345678, "1.234568E+07"},
                        {2.5f, "2.5"}};
  for (const Case& c : cases) EXPECT_EQ(CurrencyUI::Format(c.cash), c.shown) << c.cash;
}

// The label follows the balance through every change, and a counter outliving its first
// cash manager (a reload) stops listening to it.
TEST(CurrencyUITest, TheLabelFollowsEveryChangeOfTheBalance) {
  TestGame game;
  CurrencyManager* cash = nullptr;
  Text* label = nullptr;
  game.Build([&](Scene& s) {
    cash = s.CreateObject("CurrencyManager")->AddComponent<CurrencyManager>();
    RectTransform* canvas = CreateUIObject(s, "Canvas", nullptr);
    canvas->gameObject().AddComponent<Canvas>();
    RectTransform* rt = CreateUIObject(s, "Cash", &canvas->transform());
    label = rt->gameObject().AddComponent<Text>();
    rt->gameObject().AddComponent<CurrencyUI>()->currencyText = label;
  });
  cash->AddCurrency(40);  // before the counter's first frame
  game.Step();
  EXPECT_EQ(label->text, "40");
  cash->AddCurrency(2.5f);  // rounds half to even: 42
  EXPECT_EQ(label->text, "42") << "shown at once, not on the next frame";
  // The balance is 42.5 here, so a plain subtraction of 100 would show a negative amount.
  cash->LoseCurrency(100);
  EXPECT_EQ(label->text, "0");

  Destroy(&cash->gameObject());
  game.Step();
  EXPECT_EQ(label->text, "0");
}

TEST(CurrencyUITest, WithoutACashManagerItShowsZeroAndSaysWhy) {
  TestGame game;
  Text* label = nullptr;
  game.Build([&](Scene& s) {
    RectTransform* canvas = CreateUIObject(s, "Canvas", nullptr);
    canvas->gameObject().AddComponent<Canvas>();
    RectTransform* rt = CreateUIObject(s, "Cash", &canvas->transform());
    label = rt->gameObject().AddComponent<Text>();
    // Text other than 0 proves that the counter itself wrote the 0 expected below.
    label->text = "?";
    rt->gameObject().AddComponent<CurrencyUI>()->currencyText = label;
  });
  game.Step();
  EXPECT_EQ(label->text, "0");
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "no cash manager"), 1);
}
}  // namespace
