// The pause screen's sound settings worked with a finger: the toggle mutes and unmutes, the
// volume steps by tenths within 0..100 %, both are heard at once, shown on the card, and kept
// for the next launch.
#include <gtest/gtest.h>

#include <memory>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "device/graphics_settings.h"
#include "device/sound_settings.h"
#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "localisation/loc_labels.h"
#include "support/harness.h"
#include "ui/buttons.h"
#include "ui/settings_panel.h"
#include "support/opening.h"

namespace {

// Sets sound, volume and graphics by tapping the pause card, and checks each change both on its
// label and in the service behind it. Launch starts a whole game on the fixture's one data folder,
// so a second Launch reads what the first run stored. Each Launch replaces `game`, so pointers
// taken from the earlier scene must not be used after it.
class PauseSettings : public ::testing::Test {
 protected:
  void Launch() {
    game.reset();  // one engine at a time
    // The lock's end time is static and outlives the game, while a new game has a new clock; a
    // leftover value could keep the buttons locked.
    SuperButton::cooldownEndTime = 0;
    game = std::make_unique<TestGame>(
        TestGame::Options{.registerContent = RegisterContent, .dataDir = dir});
    game->engine().AddService(CreateNullRenderer());
    ASSERT_TRUE(game->Load("Garbage"));
    ASSERT_TRUE(PlayOpening(*game));
    game->StepSeconds(1.5);
  }
  // Presses the centre of the control's screen bounds: x 100 and width 40 give 120.
  void Tap(const char* path) {
    GameObject* target = game->scene().Find(std::string("PauseScreen/Dim/Card/") + path);
    ASSERT_NE(target, nullptr) << path;
    const ScreenRect r = target->GetComponent<RectTransform>()->ScreenBounds();
    Finger(*game).Tap({r.x + r.width / 2, r.y + r.height / 2});
    game->StepSeconds(0.6);  // past the buttons' shared press lock
  }
  float Master() { return EnsureAudioService(game->engine()).masterVolume(); }
  // A missing reference reads "none", so the comparison fails with a text instead of dereferencing
  // null.
  std::string Shown(const Ref<Text>& text) { return text ? text->text : "none"; }
  std::string Shown(const Ref<Tamsor::UILocLabelText>& label) {
    return label ? Shown(label->GetComponent<Text>()) : "none";
  }

  std::string dir = MakeScratchFolder("kerbside-pause-settings");
  std::unique_ptr<TestGame> game;
};

TEST_F(PauseSettings, SoundAndVolumeAreSetOnThePauseScreenAndKept) {
  Launch();
  M::conG->Pause();
  game->StepSeconds(0.4);
  auto* panel = game->scene().FindObjectOfType<SettingsPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Shown(panel->soundValue), "On");
  EXPECT_EQ(Shown(panel->volumeValue), "100%");

  Tap("SoundRow/SoundToggle");
  EXPECT_EQ(Shown(panel->soundValue), "Off");
  EXPECT_EQ(Master(), 0);
  EXPECT_TRUE(M::conG->pauseScreen->activeInHierarchy()) << "a setting does not resume";
  Tap("SoundRow/SoundToggle");
  EXPECT_EQ(Shown(panel->soundValue), "On");

  for (int i = 0; i < 3; ++i) Tap("VolumeRow/VolumeDown");
  EXPECT_EQ(Shown(panel->volumeValue), "70%");
  EXPECT_NEAR(Master(), 0.7f, 1e-5f);
  // From 70% three taps reach 100%; the last two must change nothing.
  for (int i = 0; i < 5; ++i) Tap("VolumeRow/VolumeUp");
  EXPECT_EQ(Shown(panel->volumeValue), "100%") << "the volume stops at full";
  for (int i = 0; i < 12; ++i) Tap("VolumeRow/VolumeDown");
  EXPECT_EQ(Shown(panel->volumeValue), "0%") << "and at silence";
  // From 0% two taps give 20%. Had the two surplus taps down been counted below zero, these would
  // only return to 0%.
  Tap("VolumeRow/VolumeUp");
  Tap("VolumeRow/VolumeUp");

  // Graphics: automatic, then each level in turn, applied to the renderer at once.
  RenderService* renderer = CurrentRenderer();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(Shown(panel->qualityValue), "Auto");
  const char* shown[] = {"Low", "Medium", "High", "Auto"};
  const GraphicsQuality applied[] = {GraphicsQuality::Low, GraphicsQuality::Medium,
                                     GraphicsQuality::High, GraphicsQuality::High};
  // Four taps go full circle back to Auto, so the fifth one below lands on Low.
  for (int i = 0; i < 4; ++i) {
    Tap("GraphicsRow/QualityToggle");
    EXPECT_EQ(Shown(panel->qualityValue), shown[i]);
    EXPECT_EQ(renderer->quality(), applied[i]) << "the headless renderer's automatic level is High";
  }
  Tap("GraphicsRow/QualityToggle");  // Low, kept for the next launch
  M::conG->Unpause();
  game->engine().Shutdown();

  Launch();
  EXPECT_NEAR(Master(), 0.2f, 1e-5f) << "the next launch plays at the chosen volume";
  EXPECT_EQ(GraphicsSettings::Choice(), GraphicsQuality::Low);
  // The empty text matches every error, but the log is the second game's, so the first run is not
  // covered.
  EXPECT_EQ(game->log().Count(LogLevel::Error, ""), 0);
}

}  // namespace
