// The key screens as pictures: each is rendered by the real renderer on SDL's offscreen GL
// driver and compared with its reviewed reference PNG in references/.
//
// The comparison works on 16 x 16 pixel tiles: a tile fails when its mean difference from the
// reference is above kTileTolerance (of 255, over the three channels). Driver noise (a few
// pixels of anti-aliasing, a rounding in the blend) stays far below that in every tile; a missing
// button, badge or label, or a widget moved by a layout change, fills whole tiles with a
// different colour and fails. A failed comparison writes the shot and a difference picture next
// to the test's temporary folder for review.
//
// KERBSIDE_UPDATE_SCREENS=1 writes the shots over the references instead of comparing; the
// changed PNGs are then reviewed and committed like any other change.
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/content.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/render.h"
#include "engine/window.h"
#include "support/harness.h"
#include "truck/truck.h"

namespace {
constexpr int kWidth = 540, kHeight = 960;
constexpr int kTile = 16;
constexpr double kTileTolerance = 12;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

Picture LoadPng(const std::string& path) {
  Picture p;
  int channels = 0;
  if (uint8_t* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3)) {
    p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
  }
  return p;
}

struct Verdict {
  int badTiles = 0;
  double worst = 0;
  int worstX = 0, worstY = 0;  // the worst tile's top-left pixel, y down
};

// Writes a picture of the per-pixel difference (brighter: more different) beside the shot.
Verdict Compare(const Picture& shot, const Picture& ref, const std::string& diffPath) {
  Verdict v;
  std::vector<uint8_t> diff(shot.rgb.size());
  for (size_t i = 0; i < shot.rgb.size(); ++i)
    diff[i] = static_cast<uint8_t>(std::min(255, 4 * std::abs(shot.rgb[i] - ref.rgb[i])));
  for (int ty = 0; ty < shot.height; ty += kTile) {
    for (int tx = 0; tx < shot.width; tx += kTile) {
      double sum = 0;
      int n = 0;
      for (int y = ty; y < std::min(ty + kTile, shot.height); ++y)
        for (int x = tx; x < std::min(tx + kTile, shot.width); ++x)
          for (int c = 0; c < 3; ++c, ++n) {
            const size_t i = (static_cast<size_t>(y) * shot.width + x) * 3 + c;
            sum += std::abs(shot.rgb[i] - ref.rgb[i]);
          }
      const double mean = sum / n;
      if (mean > kTileTolerance) ++v.badTiles;
      if (mean > v.worst) {
        v.worst = mean;
        v.worstX = tx;
        v.worstY = ty;
      }
    }
  }
  stbi_write_png(diffPath.c_str(), shot.width, shot.height, 3, diff.data(), shot.width * 3);
  return v;
}

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    renderer_ = game_.engine().AddService(
        CreateWindowRenderer({.width = kWidth, .height = kHeight, .msaaSamples = 0}));
    ASSERT_NE(renderer_, nullptr) << "no GL window on the offscreen driver";
    ASSERT_TRUE(game_.Load("Garbage"));
    game_.StepSeconds(1.5);
    ASSERT_TRUE(M::conG && M::canInteract && CurrencyManager::instance);
  }

  // Renders one frame and compares it with references/<name>.png.
  void Check(const std::string& name) {
    const std::filesystem::path dir = ::testing::TempDir();
    const std::string shotPath = (dir / (name + ".png")).string();
    std::filesystem::remove(shotPath);
    renderer_->RequestScreenshot(shotPath);
    game_.Step();
    ASSERT_TRUE(std::filesystem::exists(shotPath)) << "no screenshot written";
    const std::string refPath = std::string(KERBSIDE_SCREENS_DIR) + "/" + name + ".png";
    if (const char* update = std::getenv("KERBSIDE_UPDATE_SCREENS"); update && *update == '1') {
      std::filesystem::copy_file(shotPath, refPath,
                                 std::filesystem::copy_options::overwrite_existing);
      GTEST_SKIP() << "reference written: " << refPath << " (review it before committing)";
    }
    const Picture shot = LoadPng(shotPath), ref = LoadPng(refPath);
    ASSERT_FALSE(ref.rgb.empty()) << "no reference " << refPath
                                  << "; make one with KERBSIDE_UPDATE_SCREENS=1 (see README)";
    ASSERT_EQ(shot.width, ref.width);
    ASSERT_EQ(shot.height, ref.height);
    const std::string diffPath = (dir / (name + "-diff.png")).string();
    const Verdict v = Compare(shot, ref, diffPath);
    EXPECT_EQ(v.badTiles, 0) << v.badTiles << " tiles differ from " << refPath << "; the worst ("
                             << v.worst << ") at x " << v.worstX << ", y " << v.worstY
                             << " from the top. Shot: " << shotPath << ", difference: " << diffPath;
  }

  TestGame game_{{.seed = 5, .registerContent = RegisterContent}};
  RenderService* renderer_ = nullptr;
};

TEST_F(Screens, StreetWithHud) {
  Check("StreetWithHud");
}

TEST_F(Screens, PauseScreen) {
  M::conG->Pause();
  game_.StepSeconds(0.3);
  Check("PauseScreen");
}

TEST_F(Screens, MoneyPopup) {
  // A popup over the kerb beside the truck, a third of a second into its flight.
  const Vector3 truck = Truck::instance->transform().position();
  CurrencyManager::instance->MoneyPopup(truck + Vector3(0, 2.5f, 2.5f), 125);
  game_.StepSeconds(0.35);
  Check("MoneyPopup");
}
}  // namespace
