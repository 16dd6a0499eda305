// Tween end values, easing, delays, callbacks, kills and time scales.
#include "engine/tween.h"
#include "ui_fixture.h"

// The loop needs InOutElastic to stay the last curve in the enum; one added after it would go
// unchecked. The ends are compared exactly, since a tween must land on its end value without
// rounding error.
TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int e = 0; e <= static_cast<int>(Ease::InOutElastic); ++e) {
    EXPECT_EQ(EaseValue(static_cast<Ease>(e), 0), 0) << e;
    EXPECT_EQ(EaseValue(static_cast<Ease>(e), 1), 1) << e;
  }
  EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutCubic, 0.5f), 0.875f);
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1);  // overshoots
  EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0);
}

// The callbacks must come in order of finishing, not of starting: move at 0.25 s, fade at 0.5 s,
// and scale at 0.5 s of delay plus 1 s, so 1.5 s.
TEST_F(UIFixture, TweensReachTheirEndValuesAndCallBack) {
  Image* image = AddImage("Image", {.size = {100, 100}});
  auto* group = image->gameObject().AddComponent<CanvasGroup>();
  std::vector<std::string> done;
  Tweens::Fade(group, 0, 0.5f).SetEase(Ease::Linear).OnComplete([&] { done.push_back("fade"); });
  Tweens::Move(image->rectTransform(), {100, -50}, 0.25f).OnComplete([&] {
    done.push_back("move");
  });
  Tweens::Scale(&image->transform(), {2, 2, 1}, 1)
      .SetDelay(0.5f)
      .SetEase(Ease::OutElastic)
      .OnComplete([&] { done.push_back("scale"); });
  game.StepSeconds(0.25);
  // The fade is linear over half a second, so a tolerance of 0.04 allows about 0.02 s of frame
  // rounding.
  EXPECT_NEAR(group->alpha, 0.5f, 0.04f);
  EXPECT_EQ(image->rectTransform()->anchoredPosition(), Vector2(100, -50));
  EXPECT_EQ(image->transform().localScale(), Vector3(1, 1, 1));  // still in its delay
  game.StepSeconds(2);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_EQ(image->transform().localScale(), Vector3(2, 2, 1));
  EXPECT_EQ(done, (std::vector<std::string>{"move", "fade", "scale"}));
  EXPECT_EQ(Tweens::runningCount(), 0);
}

TEST_F(UIFixture, ScaledTweensFreezeAtTimeScaleZeroUnscaledOnesRun) {
  Image* image = AddImage("Image", {});
  auto* group = image->gameObject().AddComponent<CanvasGroup>();
  int scaledDone = 0, unscaledDone = 0;
  Time::SetTimeScale(0);
  Tweens::Fill(image, 0.25f, 0.3f).OnComplete([&] { ++scaledDone; });
  Tweens::Fade(group, 0, 0.3f).SetUnscaled().SetDelay(0.1f).OnComplete([&] { ++unscaledDone; });
  game.StepSeconds(1);
  EXPECT_EQ(image->fillAmount(), 1);
  EXPECT_EQ(scaledDone, 0);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_EQ(unscaledDone, 1);
  Time::SetTimeScale(1);
  game.StepSeconds(0.4);
  EXPECT_EQ(image->fillAmount(), 0.25f);
  EXPECT_EQ(scaledDone, 1);
}

TEST_F(UIFixture, KilledTweensStopAndDeadTargetsEndQuietly) {
  Image* a = AddImage("A", {});
  Image* b = AddImage("B", {});
  int callbacks = 0;
  Tween stop =
      Tweens::ColorTo(a, {1, 0, 0, 1}, 1).SetEase(Ease::Linear).OnComplete([&] { ++callbacks; });
  Tween finish = Tweens::Move(b->rectTransform(), {300, 0}, 1).OnComplete([&] { ++callbacks; });
  Tweens::Scale(&b->transform(), {3, 3, 3}, 1).OnComplete([&] { ++callbacks; });
  game.StepSeconds(0.5);
  // A plain Kill leaves the value where it is and skips the callback. Kill(true) jumps to the end
  // value and calls back, which accounts for the single callback counted below.
  stop.Kill();
  finish.Kill(true);
  EXPECT_FALSE(stop.active());
  EXPECT_EQ(b->rectTransform()->anchoredPosition(), Vector2(300, 0));
  EXPECT_EQ(callbacks, 1);
  // Green runs from 1 to 0, so it is near 0.5 halfway. The value is kept to show later that the
  // killed tween never moves it again.
  const float g = a->color.y;
  EXPECT_NEAR(g, 0.5f, 0.05f);
  Destroy(&b->gameObject());  // the scale tween dies with its target
  game.StepSeconds(1);
  EXPECT_EQ(a->color.y, g);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(Tweens::runningCount(), 0);

  Tweens::Value(a, 0, 10, 1, [&](float v) { a->color.x = v; });
  // Killing by target returns how many tweens it ended, and completing them passes the end value,
  // 10, to the setter at once.
  EXPECT_EQ(Tweens::Kill(a, true), 1);
  EXPECT_EQ(a->color.x, 10);
  Tweens::Fade(nullptr, 0, 1);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "no target"), 1);
}
