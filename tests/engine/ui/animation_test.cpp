// Animator state sequences, exit times, triggers, clip events and bad names; curves.
#include "engine/animation.h"
#include "ui_fixture.h"

namespace {
// The panel shape: On fades in and idles, Off fades out and ends by switching the panel off.
class PanelAnimator : public UIFixture {
 protected:
  void SetUp() override {
    // The test framework calls only the most derived SetUp, so the base's has to be called here.
    UIFixture::SetUp();
    panel = AddImage("Panel", {.size = {500, 500}})->gameObject().AddComponent<CanvasGroup>();
    animator = panel->gameObject().AddComponent<Animator>();
    auto on = std::make_shared<AnimationClip>("On", 0.5f);
    // The empty path means the animator's own object; a name such as "Icon" in a later test
    // selects a child. The number after the property picks the channel, for example 1 for y in a
    // scale or 3 for alpha in a colour.
    on->Curve("", AnimProperty::Alpha, 0, AnimationCurve::Linear(0, 0, 0.5f, 1));
    auto onIdle = std::make_shared<AnimationClip>("OnIdle", 1, true);
    // The last argument makes the clip loop, so OnIdle runs on until a trigger takes it away.
    onIdle->Curve("", AnimProperty::Alpha, 0, AnimationCurve::Constant(1));
    auto off = std::make_shared<AnimationClip>("Off", 0.25f);
    off->Curve("", AnimProperty::Alpha, 0, AnimationCurve::Linear(0, 1, 0.25f, 0));
    // With a length of zero, the clip has its pose and its event at time 0, so both take effect as
    // soon as the state is entered.
    auto offIdle = std::make_shared<AnimationClip>("OffIdle", 0);
    offIdle->Curve("", AnimProperty::Alpha, 0, AnimationCurve::Constant(0));
    offIdle->Event(0, [this](Animator& a) {
      ++offIdleEvents;
      a.gameObject().SetActive(false);
    });
    // The state added first is the default, the one the animator returns to when its object is
    // activated again.
    animator->AddState("OffIdle", offIdle);
    animator->AddState("On", on);
    animator->AddState("OnIdle", onIdle);
    animator->AddState("Off", off);
    animator->AddExitTransition("On", "OnIdle");
    animator->AddExitTransition("Off", "OffIdle");
    // Hide leads out of OnIdle only, so a trigger set during another state finds no transition to
    // take.
    animator->AddTriggerTransition("OnIdle", "Off", "Hide");
    animator->onStateEntered.Connect([this](const std::string& s) { entered.push_back(s); });
  }
  CanvasGroup* panel = nullptr;
  Animator* animator = nullptr;
  std::vector<std::string> entered;
  int offIdleEvents = 0;
};
}  // namespace

TEST_F(PanelAnimator, OnOnIdleOffOffIdleWithExitTimes) {
  animator->Play("On");
  EXPECT_EQ(panel->alpha, 0);  // Play samples the first pose at once
  game.StepSeconds(0.25);
  EXPECT_EQ(animator->currentStateName(), "On");
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 0.02f);
  EXPECT_NEAR(panel->alpha, 0.5f, 0.02f);
  // The total is now 0.55 s, 0.05 s past the end of the 0.5 s clip. OnIdle lasts 1 s, so the same
  // amount shows up as a normalized time of 0.05.
  game.StepSeconds(0.3);
  EXPECT_EQ(animator->currentStateName(), "OnIdle");
  // The time past On's end carries into OnIdle.
  EXPECT_NEAR(animator->normalizedTime(), 0.05f, 0.02f);
  EXPECT_EQ(panel->alpha, 1);
  game.StepSeconds(3);  // OnIdle loops with no exit
  EXPECT_EQ(animator->currentStateName(), "OnIdle");

  animator->SetTrigger("Hide");
  game.Step();
  EXPECT_EQ(animator->currentStateName(), "Off");
  // Longer than Off's 0.25 s, so its exit transition fires and OffIdle's event switches the panel
  // off.
  game.StepSeconds(0.3);
  EXPECT_EQ(animator->currentStateName(), "OffIdle");
  EXPECT_EQ(panel->alpha, 0);
  EXPECT_EQ(offIdleEvents, 1);
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_EQ(entered, (std::vector<std::string>{"On", "OnIdle", "Off", "OffIdle"}));

  // Activated again, it starts from its default state until told otherwise.
  panel->gameObject().SetActive(true);
  EXPECT_EQ(animator->currentStateName(), "OffIdle");
  // The second argument is a normalized start time: half of On is 0.25 s, where its alpha curve
  // has reached 0.5.
  animator->Play("On", 0.5f);
  EXPECT_NEAR(panel->alpha, 0.5f, 1e-5f);
}

TEST_F(PanelAnimator, TriggerWaitsForItsTransitionAndIsConsumedOnce) {
  animator->Play("On");
  animator->SetTrigger("Hide");  // set early: On has no Hide transition, so it waits
  // On ends at 0.5 s and Off needs another 0.25 s, so at 0.6 s the animator is still inside Off.
  game.StepSeconds(0.6);
  // On -> OnIdle at the exit time, then the waiting trigger takes OnIdle -> Off.
  EXPECT_EQ(animator->currentStateName(), "Off");
  // Lets Off finish, which deactivates the panel; it has to be activated again before the next
  // Play.
  game.StepSeconds(0.3);
  panel->gameObject().SetActive(true);
  animator->Play("OnIdle");
  game.Step(5);
  EXPECT_EQ(animator->currentStateName(), "OnIdle");  // the trigger was used up
}

TEST_F(PanelAnimator, UnscaledAnimatorRunsWhileTimeIsPaused) {
  Time::SetTimeScale(0);
  animator->Play("On");
  // The default update mode follows scaled time, so at scale 0 the alpha stays at On's first pose.
  game.StepSeconds(0.3);
  EXPECT_EQ(panel->alpha, 0);
  animator->updateMode = AnimatorUpdateMode::UnscaledTime;
  // This now counts in full despite the zero scale, and 0.6 s is enough to pass the end of On at
  // 0.5 s.
  game.StepSeconds(0.6);
  EXPECT_EQ(animator->currentStateName(), "OnIdle");
  Time::SetTimeScale(1);
}

TEST_F(PanelAnimator, UnknownNamesWarnOnceAndChangeNothing) {
  animator->Play("On");
  animator->Play("Sideways");
  animator->Play("Sideways");
  animator->SetTrigger("Nope");
  animator->SetBool("Hide", true);  // a trigger, not a bool
  EXPECT_EQ(animator->currentStateName(), "On");
  // Play was called twice with this name, but the warning is logged once.
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "Animator 'Panel': Play: no state 'Sideways'"), 1);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "'Nope'"), 1);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "another type 'Hide'"), 1);

  auto broken = std::make_shared<AnimationClip>("Broken", 1);
  broken->Curve("Missing/Child", AnimProperty::Scale, 0, AnimationCurve::Constant(2));
  broken->Curve("", AnimProperty::FillAmount, 0, AnimationCurve::Constant(0.5f));
  animator->AddState("Broken", broken);
  animator->Play("Broken");
  // The clip is evaluated in several frames, yet its missing child may be reported only once.
  game.Step(3);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "'Missing/Child'"), 1);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "fill without an Image"), 0);  // the panel has one
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
}

TEST_F(UIFixture, ClipsAnimateChildrenAndConditionsOnParameters) {
  Image* fill = AddImage("Bar", {.size = {300, 40}});
  Image* icon = AddImage("Icon", {}, &fill->transform());
  auto* animator = fill->gameObject().AddComponent<Animator>();
  auto grow = std::make_shared<AnimationClip>("Grow", 1);
  grow->Curve("", AnimProperty::FillAmount, 0, AnimationCurve::Linear(0, 0, 1, 1))
      .Curve("Icon", AnimProperty::Scale, 1, AnimationCurve::Linear(0, 1, 1, 3))
      .Curve("Icon", AnimProperty::Position, 0, AnimationCurve::Linear(0, 0, 1, 100))
      .Curve("Icon", AnimProperty::GraphicColor, 3, AnimationCurve::Linear(0, 1, 1, 0))
      .Curve("Icon", AnimProperty::Active, 0, AnimationCurve{{0, 1}, {0.9f, 1}, {0.91f, 0}});
  // A state may have no clip: it animates nothing and just waits for its transition.
  animator->AddState("Idle", nullptr);
  animator->AddState("Grow", grow);
  // Greater is strict: a Level of 2 keeps the animator in Idle, and 3 lets it go to Grow.
  animator->AddTransition("Idle",
                          {"Grow", false, 1, {{AnimatorCondition::Mode::Greater, "Level", 2}}});
  game.Step(3);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  animator->SetInteger("Level", 2);
  game.Step();
  EXPECT_EQ(animator->currentStateName(), "Idle");
  animator->SetInteger("Level", 3);
  game.Step();
  EXPECT_EQ(animator->currentStateName(), "Grow");
  // Halfway through the 1 s clip, the scale is 1 + 2 * 0.5 = 2 and the position 100 * 0.5 = 50.
  // The tolerances are wider than one frame's change; for the position that is 100 / 60 = 1.67
  // against 2.
  game.StepSeconds(0.5);
  EXPECT_NEAR(fill->fillAmount(), 0.5f, 0.03f);
  EXPECT_NEAR(icon->transform().localScale().y, 2, 0.06f);
  EXPECT_EQ(icon->transform().localScale().x, 1);  // other channels untouched
  EXPECT_NEAR(icon->rectTransform()->anchoredPosition().x, 50, 2);
  EXPECT_NEAR(icon->color.w, 0.5f, 0.03f);
  EXPECT_TRUE(icon->gameObject().activeSelf());
  // Now 1.1 s in, past the end of the clip: the Active curve has dropped to 0 after 0.9 s, and the
  // fill holds its last value.
  game.StepSeconds(0.6);
  EXPECT_FALSE(icon->gameObject().activeSelf());
  EXPECT_EQ(fill->fillAmount(), 1);
}

TEST(AnimationCurve, HermiteKeysAndClampedEnds) {
  // The button press curve: up to 1 at 0.1, back to 0 at 1 (as a squash factor it is added).
  const AnimationCurve curve{{0, 0, 1, 1}, {0.1f, 1}, {1, 0, -0.5f, -0.5f}};
  // Outside its keys the curve holds the value of the nearest end key and does not continue along
  // the slope.
  EXPECT_EQ(curve.Evaluate(-1), 0);
  EXPECT_EQ(curve.Evaluate(0.1f), 1);
  EXPECT_EQ(curve.Evaluate(5), 0);
  EXPECT_GT(curve.Evaluate(0.05f), 0);
  EXPECT_LT(curve.Evaluate(0.05f), 1);
  const AnimationCurve line = AnimationCurve::Linear(0, 2, 4, 10);
  // The line runs from 2 at time 0 to 10 at time 4, a slope of 2.
  for (float t : {0.0f, 1.0f, 2.5f, 4.0f}) EXPECT_NEAR(line.Evaluate(t), 2 + 2 * t, 1e-5f);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // slow start
  // A curve without keys evaluates to 0.
  EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
}
