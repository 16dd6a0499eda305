/*
 * Runs the small HUD widgets in live scenes: a bar with a trailing decay fill, popups that remove
 * themselves, and displays for level, time, progress and stored data. Each test builds its objects
 * inside game.Build, sets the public fields a widget reads, calls it or lets frames run, and
 * compares fill amounts, texts, colours or the presence of objects. The timed checks add up from
 * one step to the next, so changing one wait moves the later checks in that test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/resource.h"
#include "economy/currency_manager.h"
#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "localisation/loc_manager.h"
#include "persistence/player_data_manager.h"
#include "support/harness.h"
#include "ui/popups.h"
#include "ui/progress_displays.h"
#include "ui/ui_bar.h"

namespace {
// A bar with a fill, a decay fill and a label on an overlay canvas.
struct BarRig {
  BarRig() {
    game.Build([this](Scene& s) {
      RectTransform* root = CreateUIObject(s, "Canvas", nullptr);
      root->gameObject().AddComponent<Canvas>();
      RectTransform* rt = CreateUIObject(s, "Bar", &root->transform());
      bar = rt->gameObject().AddComponent<UIBar>();
      bar->fill = CreateUIObject(s, "Fill", &rt->transform())->gameObject().AddComponent<Image>();
      bar->decay = CreateUIObject(s, "Decay", &rt->transform())->gameObject().AddComponent<Image>();
      bar->amountText =
          CreateUIObject(s, "Text", &rt->transform())->gameObject().AddComponent<Text>();
      // The drop test relies on these values as seconds: a slide lasts 0.5 s, and the decay starts
      // 0.7 s after the update and takes 0.5 s more, so everything is still after 1.2 s.
      bar->fillSpeed = 0.5f;
      bar->useDecay = true;
      bar->decayDelay = 0.7f;
      bar->decaySpeed = 0.5f;
    });
  }
  float Fill() const { return bar->fill->fillAmount(); }
  float Decay() const { return bar->decay->fillAmount(); }
  TestGame game;
  // Borrowed from the scene. It must not be used once the bar's object is destroyed, so after a
  // countdown has run out only the scene and the resource can be asked.
  UIBar* bar = nullptr;
};

TEST(UIBarTest, AnAnimatedDropSlidesTheFillThenTheDecayFill) {
  BarRig rig;
  rig.bar->UpdateBar(0.8f, true);
  // The first call, with true, puts both fills at 0.8 at once; this one animates. The checks fall
  // at 0.25, 0.55, 0.8 and 1.3 s: fill half way at 0.65, fill done, decay under way, both at 0.5.
  rig.bar->UpdateBar(0.5f, false);
  rig.game.StepSeconds(0.25);
  EXPECT_NEAR(rig.Fill(), 0.65f, 0.02f) << "half way through the fill slide";
  EXPECT_FLOAT_EQ(rig.Decay(), 0.8f);
  rig.game.StepSeconds(0.3);
  EXPECT_FLOAT_EQ(rig.Fill(), 0.5f);
  EXPECT_FLOAT_EQ(rig.Decay(), 0.8f) << "the decay waits its delay";
  rig.game.StepSeconds(0.25);
  EXPECT_GT(rig.Decay(), 0.5f);
  EXPECT_LT(rig.Decay(), 0.8f);
  rig.game.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(rig.Decay(), rig.Fill());
  EXPECT_FALSE(rig.bar->sliding || rig.bar->delaying || rig.bar->decaying);
}

TEST(UIBarTest, ZeroOnAnEmptyBarChangesNothingAndMaxZeroReadsEmpty) {
  BarRig rig;
  rig.bar->UpdateBar(0, true);
  // A decay fill of 0.3 over an empty bar is set by hand. Had the next call started a delay and a
  // decay, 1.2 s would have drawn it down to 0, well within the 2 s waited.
  rig.bar->decay->SetFillAmount(0.3f);
  rig.bar->UpdateBar(0.f, false);
  EXPECT_FALSE(rig.bar->sliding || rig.bar->delaying);
  rig.game.StepSeconds(2);
  EXPECT_FLOAT_EQ(rig.Decay(), 0.3f);
  rig.bar->UpdateBar(5, 0, true);  // a meter whose max is 0
  EXPECT_FLOAT_EQ(rig.Fill(), 0);
}

TEST(UIBarTest, TheTextFollowsItsDisplayMode) {
  struct Case {
    UIBar::TextDisplayModes mode;
    float current, max;
    const char* shown;
  };
  // The last case has a maximum of 0: 3 / 0 is infinite in floats, so the bar has to handle it
  // before it formats a percentage.
  const Case cases[] = {{UIBar::TextDisplayModes::Amount, 3, 10, "3"},
                        {UIBar::TextDisplayModes::CurrentMax, 3, 10, "3/10"},
                        {UIBar::TextDisplayModes::Percentage, 3, 10, "30%"},
                        {UIBar::TextDisplayModes::Percentage, 3, 0, "0%"}};
  BarRig rig;
  for (const Case& c : cases) {
    rig.bar->textDisplayMode = c.mode;
    rig.bar->UpdateBar(c.current, c.max, true);
    EXPECT_EQ(rig.bar->amountText->text, c.shown);
  }
}

TEST(UIBarTest, AResourceDrivesItsBarAndABarWithACountdownLeavesIt) {
  BarRig rig;
  EasyResources::Resource meter;
  meter.max = 20;
  meter.AddBar(rig.bar);
  meter.SetValue(10);
  rig.game.StepSeconds(0.6);
  EXPECT_FLOAT_EQ(rig.Fill(), 0.5f);
  // The countdown is 1 s, restarted half way. The bar therefore still stands 1.2 s after this
  // call, which is 0.7 s after the reset, and is gone 1.2 s after the reset, from the resource's
  // list as well as from the scene.
  rig.bar->Initialise(&meter, 1);
  rig.game.StepSeconds(0.5);
  rig.bar->ResetDestroyTimer();
  rig.game.StepSeconds(0.7);
  ASSERT_EQ(meter.bars().size(), 1u) << "the countdown was reset";
  rig.game.StepSeconds(0.5);
  EXPECT_TRUE(meter.bars().empty());
  EXPECT_EQ(rig.game.scene().Find("Canvas/Bar"), nullptr);
}

// A money popup template: a world-space canvas with the amount label.
GameObject* MoneyPopupAt(Scene& s, const Vector3& at, bool good = false) {
  GameObject* root = s.CreateObject("MoneyPopup");
  root->transform().SetPosition(at);
  auto* popup = root->AddComponent<UIPopup>();
  // With true the popup writes a praise word by itself; with false the caller supplies the amount
  // through SetupMoney.
  popup->good = good;
  RectTransform* canvas = CreateUIObject(s, "Text", &root->transform());
  canvas->gameObject().AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  popup->textDisplay = canvas->gameObject().AddComponent<Text>();
  return root;
}

TEST(UIPopupTest, AMoneyPopupComesTowardsTheCameraFacesItAndGoes) {
  TestGame game;
  GameObject* cam = nullptr;
  UIPopup* popup = nullptr;
  game.Build([&](Scene& s) {
    cam = s.CreateObject("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 5, -10});
    cam->transform().LookAt({0, 0, 0});
    popup = MoneyPopupAt(s, {0, 0, 0})->GetComponent<UIPopup>();
  });
  popup->SetupMoney(25);
  EXPECT_EQ(popup->textDisplay->text, "$25");
  // Only a bound of 1 is put on the sideways position, and the place actually taken becomes the
  // base for measuring the first frame's move.
  const Vector3 placed = popup->transform().position();
  EXPECT_LE(std::abs(placed.x), 1.f);
  game.Step();
  const Vector3 moved = popup->transform().position() - placed;
  EXPECT_NEAR(glm::length(moved), 2, 1e-4f);
  EXPECT_GT(glm::dot(moved, -cam->transform().forward()), 1.99f);
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped. A value near 1 means the popup is turned exactly as the camera is.
  EXPECT_GT(std::abs(glm::dot(popup->transform().rotation(), cam->transform().rotation())),
            0.9999f);
  EXPECT_NE(popup->textDisplay->color, UIPopup::kFrenzyColor) << "no frenzy, no bonus run";
  // Together the two waits bracket the popup's lifetime: still there a little after 2.3 s, gone a
  // little after 2.6 s.
  game.StepSeconds(2.3);
  EXPECT_NE(game.scene().Find("MoneyPopup"), nullptr);
  game.StepSeconds(0.3);
  EXPECT_EQ(game.scene().Find("MoneyPopup"), nullptr);
}

TEST(UIPopupTest, APraisePopupWritesOneOfThreeWords) {
  TestGame game;
  UIPopup* popup = nullptr;
  game.Build([&](Scene& s) {
    s.CreateObject("LocManager")->AddComponent<Tamsor::LocManager>();  // the words' table
    popup = MoneyPopupAt(s, {0, 0, 0}, true)->GetComponent<UIPopup>();
  });
  // No setup call is made: the first frame has to write the word, and any of the three passes.
  game.Step();
  const std::string word = popup->textDisplay->text;
  EXPECT_TRUE(word == "NICE!" || word == "GREAT!" || word == "AMAZING!") << word;
}

TEST(TextPopupTest, RisesFadesAndGoesAfterItsSeconds) {
  TestGame game;
  TextPopup* popup = nullptr;
  Text* label = nullptr;
  game.Build([&](Scene& s) {
    GameObject* root = s.CreateObject("Word");
    popup = root->AddComponent<TextPopup>();
    popup->Text = "x3";
    popup->TextColour = {1, 0, 0, 1};
    popup->Seconds = 1;
    popup->Speed = 0.05f;
    // The popup is given no reference to this label, so it has to find the Text beneath itself.
    RectTransform* rt = CreateUIObject(s, "Label", &root->transform());
    rt->gameObject().AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    label = rt->gameObject().AddComponent<Text>();
  });
  game.Step(30);
  EXPECT_EQ(label->text, "x3");
  // Speed is a distance per frame: 30 frames of 0.05 make 1.5. The fade runs over the 60 frames of
  // one second and lags by a frame, and the tolerance of 0.01 is less than one frame's 1/60, so an
  // extra fade step would fail.
  EXPECT_NEAR(popup->transform().position().y, 1.5f, 1e-4f);
  EXPECT_NEAR(label->color.a, 1 - 29 / 60.f, 0.01f);
  EXPECT_FLOAT_EQ(label->color.r, 1);
  // This makes 61 frames in all, one more than the popup's single second.
  game.Step(31);
  EXPECT_EQ(game.scene().Find("Word"), nullptr);
}

TEST(ProgressDisplays, LevelBarLevelsUpOnlyWhenItReachesItsMaximum) {
  TestGame game;
  LevelBar* bar = nullptr;
  game.Build([&](Scene& s) {
    RectTransform* root = CreateUIObject(s, "Canvas", nullptr);
    root->gameObject().AddComponent<Canvas>();
    bar = root->gameObject().AddComponent<LevelBar>();
    bar->fill = CreateUIObject(s, "Fill", &root->transform())->gameObject().AddComponent<Image>();
    bar->levelNum = CreateUIObject(s, "Num", &root->transform())->gameObject().AddComponent<Text>();
  });
  // The arguments are value, level and maximum: 2 of 10 fills 0.2, and the label shows level 4.
  bar->Setup(2, 4, 10);
  EXPECT_EQ(bar->levelNum->text, "4");
  EXPECT_FLOAT_EQ(bar->fill->fillAmount(), 0.2f);
  bar->SetTargetValue(8);
  bar->StartBar();
  game.StepSeconds(1.2);
  EXPECT_FLOAT_EQ(bar->fill->fillAmount(), 0.8f);
  EXPECT_TRUE(bar->moveBar) << "below the maximum it keeps running";
  EXPECT_EQ(bar->LVL, 4);
  // The bar is still running towards 8, so Setup also has to put the value back to 2. The target
  // of 50 then becomes 10, the bar arrives there, stops, and raises the level from 4 to 5 once.
  bar->Setup(2, 4, 10);
  bar->SetTargetValue(50);  // capped at the maximum
  bar->StartBar();
  game.StepSeconds(1.2);
  EXPECT_FALSE(bar->moveBar);
  EXPECT_EQ(bar->levelNum->text, "5");
}

TEST(ProgressDisplays, TimeDisplayCountsDownAndStopsByItself) {
  TestGame game;
  TimeDisplay* time = nullptr;
  Image* fill = nullptr;
  game.Build([&](Scene& s) {
    RectTransform* root = CreateUIObject(s, "Canvas", nullptr);
    root->gameObject().AddComponent<Canvas>();
    time = root->gameObject().AddComponent<TimeDisplay>();
    fill = CreateUIObject(s, "TimeFill", &root->transform())->gameObject().AddComponent<Image>();
  });
  time->Setup(10);
  EXPECT_FLOAT_EQ(time->GetFillValue(), 1);
  time->Activate();
  game.StepSeconds(5);
  EXPECT_NEAR(fill->fillAmount(), 0.5f, 0.01f);
  // Eleven seconds pass on a ten-second timer, so the value has to stop at 0 instead of falling to
  // -0.1, and active has to clear without a call from outside.
  game.StepSeconds(6);
  EXPECT_FLOAT_EQ(time->GetFillValue(), 0);
  EXPECT_FALSE(time->active);
  time->Setup(0);
  EXPECT_FLOAT_EQ(time->GetFillValue(), 0) << "0 / 0 reads empty";
}

TEST(ProgressDisplays, ProgressBarApproachesItsTargetAndSnaps) {
  TestGame game;
  ProgressBar* bar = nullptr;
  game.Build([&](Scene& s) {
    RectTransform* root = CreateUIObject(s, "Progress Bar", nullptr);
    root->gameObject().AddComponent<Canvas>();
    bar = root->gameObject().AddComponent<ProgressBar>();
    bar->fill = CreateUIObject(s, "Fill", &root->transform())->gameObject().AddComponent<Image>();
    bar->currentValueText =
        CreateUIObject(s, "Value", &root->transform())->gameObject().AddComponent<Text>();
    bar->fillSpeed = 5;
  });
  bar->SetMaximum(100);
  bar->ChangeValue(20);
  EXPECT_EQ(bar->currentValueText->text, "20%");
  bar->LerpValue(250);  // clamped to the maximum
  game.StepSeconds(2);
  // Easing by a share of the remaining distance comes close without arriving, so an exact 100 and
  // a cleared moveBar show the final snap.
  EXPECT_FLOAT_EQ(bar->current, 100);
  EXPECT_FALSE(bar->moveBar);
  EXPECT_GE(bar->fill->fillAmount(), 0.99f);
}

TEST(ProgressDisplays, PipsSpawnCompleteAndGo) {
  TestGame game;
  SubLevelPipManager* pips = nullptr;
  auto done = std::make_shared<Sprite>();
  auto todo = std::make_shared<Sprite>();
  game.Build([&](Scene& s) {
    RectTransform* root = CreateUIObject(s, "Pips", nullptr);
    root->gameObject().AddComponent<Canvas>();
    pips = root->gameObject().AddComponent<SubLevelPipManager>();
    // The factory holds its own shared references to both sprites, so each pip made gets the same
    // two, and comparing pointers tells which one it shows.
    pips->pipPrefab = {"Pip", [done, todo](Scene& sc) {
                         RectTransform* rt = CreateUIObject(sc, "Pip", nullptr);
                         rt->gameObject().AddComponent<Image>();
                         Pip* p = rt->gameObject().AddComponent<Pip>();
                         p->completeSprite = done;
                         p->notCompleteSprite = todo;
                         return &rt->gameObject();
                       }};
  });
  pips->SpawnPips(3);
  game.Step();
  ASSERT_EQ(pips->spawnedPips.size(), 3u);
  pips->ToggleAllPips(false);
  // Each call completes the next pip in order: two calls fill pips 0 and 1 and leave 2, the third
  // fills 2, and the fourth would need index 3.
  pips->ActivatePip();
  pips->ActivatePip();
  EXPECT_EQ(pips->spawnedPips[1]->GetComponent<Image>()->sprite, done);
  EXPECT_EQ(pips->spawnedPips[2]->GetComponent<Image>()->sprite, todo);
  pips->ActivatePip();
  pips->ActivatePip();  // past the last pip: a warning, nothing else
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "no pip 3 to complete"), 1);
  pips->DestroyAllPips();
  game.Step();
  EXPECT_TRUE(pips->spawnedPips.empty());
  EXPECT_EQ(pips->transform().childCount(), 0);
}

TEST(ProgressDisplays, StoredProgressLabelsRefreshOnSaveAndSayWhenUnlabelled) {
  TestGame game;
  Text* coins = nullptr;
  Text* level = nullptr;
  game.Build([&](Scene& s) {
    s.CreateObject("LocManager")->AddComponent<Tamsor::LocManager>();  // "Level [0]"
    s.CreateObject("PlayerDataManager")->AddComponent<PlayerDataManager>();
    RectTransform* root = CreateUIObject(s, "Canvas", nullptr);
    root->gameObject().AddComponent<Canvas>();
    RectTransform* c = CreateUIObject(s, "Coins", &root->transform());
    c->gameObject().AddComponent<TotalCoinDisplay>();
    coins = CreateUIObject(s, "Label", &c->transform())->gameObject().AddComponent<Text>();
    RectTransform* l = CreateUIObject(s, "Level", &root->transform());
    level = l->gameObject().AddComponent<Text>();
    l->gameObject().AddComponent<CurrentLevelDisplay>()->showIndexLevel = true;
    // This display has no Text of its own or beneath it, so it accounts for the single error
    // expected below.
    CreateUIObject(s, "Unlabelled", &root->transform())
        ->gameObject()
        .AddComponent<CurrentLevelDisplay>();
  });
  game.Step();
  EXPECT_EQ(coins->text, std::to_string(PlayerDataManager::LoadPlayersTotalCoins()));
  // The label counts from one: a stored level of 0 reads "Level 1".
  EXPECT_EQ(level->text,
            "Level " + std::to_string(PlayerDataManager::LoadPlayersCurrentLevel() + 1));
  EXPECT_EQ(game.log().Count(LogLevel::Error, "Total Coin Text has not been assigned"), 1);
  // Blank labels prove that the save event refills them, and since no frame is stepped the refresh
  // has to happen inside TriggerEvent.
  coins->text = level->text = "";
  EventManager::TriggerEvent(Events::PlayerDataSaved);
  EXPECT_FALSE(coins->text.empty());
  // A search limited to position 0 is a starts-with test.
  EXPECT_EQ(level->text.rfind("Level ", 0), 0u);
}
}  // namespace
