// The street's look through the real scene: the backdrop takes its turn and the walls and fences
// their colour scheme on every restart, the main camera's depth texture reaches the renderer at
// the qualities that read it, the frenzy's ribbon is drawn while the bar shows and cleared when
// it hides, and a park's pools ripple.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/content.h"
#include "content/prefabs/backdrop.h"
#include "content/prefabs/street_blocks.h"
#include "control/control_garbage.h"
#include "control/level_generator.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "presentation/visual_effects.h"
#include "story/cutscene_control.h"
#include "street/frenzy_manager.h"
#include "support/harness.h"
#include "support/opening.h"

namespace {

// Each test gets a fresh game already standing in the opened street. Tests read the scene through
// the helpers and what was drawn through the renderer's last frame, so a change shows there only
// after the game has been stepped.
class StreetLook : public ::testing::Test {
 protected:
  // A returning player: past the tutorial and this route's opening dialog.
  void SetUp() override {
    // Added before the scene loads, so the pointer is set by the time a test body runs.
    renderer = game.engine().AddService(CreateNullRenderer());
    std::string error;
    DebugControl::AddOverride("neverShowTutorial", "true", error);
    Prefs::SetInt(prefkeys::kSeenDialog, 1);
    ASSERT_TRUE(game.Load("Garbage"));
    ASSERT_TRUE(PlayOpening(game));
  }
  // The override is set through a static call, not on this game, so it has to be cleared here or
  // it could carry into later tests. It runs even when an assertion in SetUp fails.
  void TearDown() override { DebugControl::ClearOverrides(); }

  // A missing scenery object gives "none", which fails the name comparison instead of
  // dereferencing null.
  std::string Backdrop() {
    GameObject* scenery = game.scene().Find("Backdrop/Scenery");
    return scenery ? scenery->GetComponent<MeshRenderer>()->sharedMaterial()->name() : "none";
  }
  // The tint the first block's pieces of that name show.
  Color Tint(const char* piece) {
    // Only the front block is sampled. No generator, no blocks or no such piece all end in
    // Color(-1), which matches no real tint.
    GameObject* block = M::levelGen && !M::levelGen->levelBlocks.empty()
                            ? M::levelGen->levelBlocks.front().get()
                            : nullptr;
    Transform* t = block ? block->transform().Find(piece) : nullptr;
    return t ? t->gameObject().GetComponent<MeshRenderer>()->sharedMaterial()->color() : Color(-1);
  }
  // The assertion returns from this helper only: a failed opening marks the test failed, but its
  // loop carries on.
  void Restart() {
    M::conG->RestartLevel();
    game.Step(3);
    ASSERT_TRUE(PlayOpening(game));
  }

  TestGame game{{.seed = 9, .registerContent = RegisterContent}};
  RenderService* renderer = nullptr;
};

TEST_F(StreetLook, EachRunShowsTheNextBackdropWithItsColourScheme) {
  const char* const kBackdrops[] = {"Backdrop Hills", "Backdrop Skyline", "Backdrop Mountains",
                                    "Backdrop Hills"};
  // Three backdrops over four runs: run 3 is back at Hills. There is no restart after run 3, so
  // the stored index checked below belongs to that run and is 0.
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE(Str("run ", run));
    const int scheme = run % kStreetSchemes;
    EXPECT_EQ(Backdrop(), kBackdrops[run]);
    EXPECT_EQ(Tint("Walls"), StreetWallTints()[static_cast<size_t>(scheme)]);
    EXPECT_EQ(Tint("Fences"), StreetFenceTints()[static_cast<size_t>(scheme)]);
    if (run < 3) Restart();
  }
  // The default of -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(Prefs::GetInt(prefkeys::kBackgroundIndex, -1), 0) << "stored for the next launch";
  // With equal tints the loop above would pass even if the scheme never changed.
  EXPECT_NE(StreetWallTints()[1], StreetWallTints()[0]) << "the schemes really differ";
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "has no colour"), 0);
}

TEST_F(StreetLook, TheMainCamerasDepthTextureIsMadeAboveLowOnly) {
  for (GraphicsQuality q : {GraphicsQuality::High, GraphicsQuality::Medium, GraphicsQuality::Low}) {
    renderer->SetQuality(q);
    // The new quality is seen only in a frame drawn after it was set.
    game.Step();
    const RenderFrame& frame = renderer->lastFrame();
    ASSERT_GE(frame.passCount, 2) << "the street and the lever panel";
    EXPECT_EQ(frame.passes[0].camera, Camera::main());
    EXPECT_EQ(frame.passes[0].depthTexture, q != GraphicsQuality::Low) << ToName(q);
    // At High and Medium the count stays 1 although there are at least two passes.
    EXPECT_EQ(frame.stats.depthTextures, q != GraphicsQuality::Low ? 1 : 0)
        << "the lever panel's camera never asks";
  }
}

TEST_F(StreetLook, TheFrenzyRibbonIsDrawnWhileTheBarShowsAndClearedAfter) {
  FrenzyManager* frenzy = game.scene().FindObjectOfType<FrenzyManager>();
  GameObject* ribbon = game.scene().FindIncludingInactive("Ribbon");
  ASSERT_TRUE(frenzy && ribbon);
  auto* shape = ribbon->GetComponent<CanvasRenderer>();
  const auto* banner = ribbon->GetComponent<CanvasMesh>();
  EXPECT_EQ(shape->mesh(), nullptr) << "no frenzy, no ribbon";

  frenzy->ActivateFrenzy(true);
  game.StepSeconds(0.5);
  ASSERT_TRUE(ribbon->activeInHierarchy());
  EXPECT_EQ(shape->mesh(), banner->CustomMesh);
  EXPECT_EQ(shape->material(), banner->material);
  // Every vertex of the ribbon is in the HUD's draw list, in its shade of the ribbon's pink.
  const auto isRibbon = [&](const Vertex2D& v) {
    // Vertices are recognised by colour alone: the mesh colour times the material's, within 0.001.
    for (const MeshVertex& m : banner->CustomMesh->vertices)
      if (glm::distance(v.color, m.color * banner->material->color()) < 1e-3f) return true;
    return false;
  };
  size_t drawn = 0;
  for (int i = 0; i < renderer->lastFrame().overlayCount; ++i)
    for (const Vertex2D& v : renderer->lastFrame().overlays[static_cast<size_t>(i)].vertices)
      drawn += isRibbon(v);
  // Equality catches both a ribbon drawn twice and one drawn in part.
  EXPECT_EQ(drawn, banner->CustomMesh->vertices.size());

  frenzy->ActivateFrenzy(false);
  game.StepSeconds(0.5);
  EXPECT_FALSE(ribbon->activeInHierarchy());
  EXPECT_EQ(shape->mesh(), nullptr) << "hidden with the bar, the canvas renderer is cleared";
  EXPECT_EQ(shape->material(), nullptr);
}

TEST(ParkPools, RippleAcrossAndSway) {
  TestGame game;
  GameObject* block = nullptr;
  // The block is built alone, without the street scene or registered content.
  game.Build([&](Scene& s) { block = BuildStreetBlock(s, {.style = BlockStyle::Park}); });
  Transform* water = block->transform().Find("Water");
  ASSERT_NE(water, nullptr);
  Material& surface = water->gameObject().GetComponent<MeshRenderer>()->material();
  game.StepSeconds(1);
  const Vector2 a = surface.mainTextureOffset();
  game.StepSeconds(1);
  const Vector2 b = surface.mainTextureOffset();
  EXPECT_GT(b.y, a.y) << "drifts";
  EXPECT_NE(b.x, a.x) << "sways";
  // The small margin allows for float rounding at the limit.
  EXPECT_LE(std::abs(b.x), 0.12f + 1e-5f) << "within its clamp";
  // The search starts at the new block, so the park's water in the same scene is not found.
  EXPECT_EQ(
      BuildStreetBlock(game.scene(), {.style = BlockStyle::Suburb})->transform().Find("Water"),
      nullptr)
      << "only parks have pools";
}

}  // namespace
