#include "content/prefabs/backdrop.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "presentation/color_variants.h"
#include "presentation/visual_effects.h"

// [SECTION] Pictures
// [SECTION] Components
// [SECTION] Backdrop

namespace {

// [SECTION] Pictures (RGBA, top row first; the sky is transparent)

constexpr int kPictureWidth = 1024, kPictureHeight = 256;

// Fills every column from its ridge height (0 bottom .. 1 top) down, anti-aliased over a pixel.
template <typename Ridge, typename Shade>
void Silhouette(Bitmap& b, Ridge ridge, Shade shade) {
  for (int x = 0; x < b.width; ++x) {
    const float u = static_cast<float>(x) / static_cast<float>(b.width);
    const float top = static_cast<float>(b.height) * (1 - ridge(u));
    for (int y = std::max(0, static_cast<int>(top)); y < b.height; ++y) {
      const float cover = std::clamp(static_cast<float>(y) + 1 - top, 0.0f, 1.0f);
      const Color c = shade(u, 1 - static_cast<float>(y) / static_cast<float>(b.height));
      uint8_t* p = b.Pixel(x, y);
      for (int k = 0; k < 3; ++k)
        p[k] = static_cast<uint8_t>(
            std::lround((c[k] * cover * 255 +
                         static_cast<float>(p[k]) * static_cast<float>(p[3]) / 255 * (1 - cover))));
      p[3] = static_cast<uint8_t>(std::max<float>(p[3], cover * 255));
    }
  }
}

Color Flat(const Color& c) {
  return c;
}

float Waves(float u, std::initializer_list<std::array<float, 3>> waves) {
  float h = 0;
  for (const auto& w : waves) h += w[1] * std::sin(u * w[0] * 6.2831853f + w[2]);
  return h;
}

std::shared_ptr<Bitmap> Hills() {
  auto b = Bitmap::Create(kPictureWidth, kPictureHeight);
  Silhouette(
      *b,
      [](float u) {
        return 0.55f + Waves(u, {{2, 0.12f, 0.3f}, {5, 0.06f, 1.1f}});
      },
      [](float, float) {
        return Flat({0.36f, 0.58f, 0.48f, 1});
      });
  Silhouette(
      *b,
      [](float u) {
        return 0.34f + Waves(u, {{3, 0.10f, 2.0f}, {7, 0.04f, 0.4f}});
      },
      [](float, float v) {
        return Color{0.30f, 0.56f, 0.22f, 1} * (0.85f + 0.4f * v);
      });
  // Round trees along the near hills.
  std::minstd_rand rng(7);
  for (int t = 0; t < 40; ++t) {
    const float u = static_cast<float>(rng() % 1000) / 1000.0f;
    const float base = 0.34f + Waves(u, {{3, 0.10f, 2.0f}, {7, 0.04f, 0.4f}});
    const int cx = static_cast<int>(u * kPictureWidth);
    const int cy = static_cast<int>(kPictureHeight * (1 - base)) - 6;
    const int r = 5 + static_cast<int>(rng() % 5);
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if (x >= 0 && x < kPictureWidth && y >= 0 && y < kPictureHeight &&
            (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
          uint8_t* p = b->Pixel(x, y);
          p[0] = 60, p[1] = 118, p[2] = 58, p[3] = 255;
        }
  }
  return b;
}

std::shared_ptr<Bitmap> Skyline() {
  auto b = Bitmap::Create(kPictureWidth, kPictureHeight);
  std::minstd_rand rng(11);
  // Two rows of towers: the far row paler, the near one with lit windows.
  for (int row = 0; row < 2; ++row) {
    std::vector<float> heights(kPictureWidth, 0);
    for (int x = 0; x < kPictureWidth;) {
      const int w = 18 + static_cast<int>(rng() % 40);
      const float h = (row == 0 ? 0.45f : 0.25f) + static_cast<float>(rng() % 100) / 300.0f;
      for (int i = x; i < std::min(kPictureWidth, x + w); ++i) heights[static_cast<size_t>(i)] = h;
      x += w + static_cast<int>(rng() % 6);
    }
    const Color tone = row == 0 ? Color{0.46f, 0.52f, 0.70f, 1} : Color{0.28f, 0.32f, 0.48f, 1};
    Silhouette(
        *b,
        [&](float u) {
          return heights[static_cast<size_t>(
              std::min(kPictureWidth - 1, static_cast<int>(u * kPictureWidth)))];
        },
        [&](float, float) { return tone; });
  }
  // Windows of the near row: small pale squares on a grid, some lit.
  for (int y = kPictureHeight / 3; y < kPictureHeight - 8; y += 10)
    for (int x = 4; x < kPictureWidth - 4; x += 9) {
      const uint8_t* p = b->Pixel(x, y);
      if (p[3] < 255 || p[2] > 190 || rng() % 3) continue;  // sky, the far row, or dark
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx) {
          uint8_t* q = b->Pixel(x + dx, y + dy);
          q[0] = 250, q[1] = 226, q[2] = 150;
        }
    }
  return b;
}

std::shared_ptr<Bitmap> Mountains() {
  auto b = Bitmap::Create(kPictureWidth, kPictureHeight);
  auto peaks = [](float u) {
    const float a = 1 - std::abs(std::fmod(u * 4 + 0.3f, 1.0f) * 2 - 1);
    const float c = 1 - std::abs(std::fmod(u * 7 + 0.6f, 1.0f) * 2 - 1);
    return 0.35f + 0.45f * std::max(a * a, 0.8f * c * c);
  };
  Silhouette(*b, peaks, [&](float u, float v) {
    // Snow above three quarters of the peak's own height.
    return v > peaks(u) - 0.08f && v > 0.55f ? Color{0.96f, 0.97f, 1.0f, 1}
                                             : Color{0.40f, 0.38f, 0.62f, 1};
  });
  Silhouette(
      *b,
      [](float u) {
        return 0.26f + Waves(u, {{4, 0.06f, 0.9f}, {9, 0.03f, 0.2f}});
      },
      [](float, float) {
        return Flat({0.26f, 0.48f, 0.30f, 1});
      });
  return b;
}

std::shared_ptr<Bitmap> Clouds() {
  auto b = Bitmap::Create(kPictureWidth, kPictureHeight / 2);
  // White everywhere, so the filtered edge of a puff fades to clear white, never to grey.
  for (size_t i = 0; i < b->rgba.size(); i += 4) b->rgba[i] = b->rgba[i + 1] = b->rgba[i + 2] = 255;
  std::minstd_rand rng(3);
  // Puffs of overlapping soft discs; the picture wraps across its width, so do the puffs.
  for (int c = 0; c < 9; ++c) {
    const float cx = static_cast<float>(rng() % kPictureWidth);
    // Every puff stays clear of the picture's top and bottom rows: the band's edges cut there.
    const float cy = static_cast<float>(40 + rng() % 40);
    for (int k = 0; k < 6; ++k) {
      const float px = cx + static_cast<float>(k) * 18 - 45,
                  py = cy + static_cast<float>(rng() % 14) - 7;
      const float r = 12 + static_cast<float>(rng() % 12);
      const int reach = static_cast<int>(r) + 1;
      for (int y = std::max(0, static_cast<int>(py) - reach);
           y < std::min(b->height, static_cast<int>(py) + reach); ++y)
        for (int i = static_cast<int>(px) - reach; i < static_cast<int>(px) + reach; ++i) {
          const int x = (i % kPictureWidth + kPictureWidth) % kPictureWidth;
          const float dx = static_cast<float>(i) - px, dy = static_cast<float>(y) - py;
          const float a = std::clamp((r - std::sqrt(dx * dx + dy * dy)) / 3, 0.0f, 1.0f);
          if (a <= 0) continue;
          uint8_t* p = b->Pixel(x, y);
          p[3] = static_cast<uint8_t>(std::max<float>(p[3], a * 235));
        }
    }
  }
  return b;
}

// A ring around the view, facing in: wherever the camera turns (down the street in the
// opening, across it in play) the scenery closes the horizon. The picture goes round `repeats`
// times, its top row at the top.
std::shared_ptr<Mesh> Ring(float radius, float bottom, float top, float repeats) {
  constexpr int kSegments = 32;
  auto m = std::make_shared<Mesh>();
  for (int i = 0; i <= kSegments; ++i) {
    const float a = static_cast<float>(i) / kSegments * 6.2831853f;
    const Vector3 out{std::cos(a), 0, std::sin(a)};
    const float u = static_cast<float>(i) / kSegments * repeats;
    // Textures repeat: a uv of exactly 0 or 1 would blend the picture's top row with its bottom.
    m->vertices.push_back({out * radius + Vector3(0, bottom, 0), -out, {u, 0.99f}});
    m->vertices.push_back({out * radius + Vector3(0, top, 0), -out, {u, 0.01f}});
  }
  for (uint32_t i = 0; i < kSegments; ++i) {
    const uint32_t b = 2 * i;
    for (uint32_t k : {b, b + 2, b + 3, b, b + 3, b + 1}) m->indices.push_back(k);
  }
  m->MarkChanged();
  return m;
}

std::shared_ptr<Material> Scenery(const char* name, std::shared_ptr<Bitmap> picture) {
  auto m = std::make_shared<Material>(name, Color{1, 1, 1, 1}, ShaderKind::Transparent);
  m->mainTexture = std::move(picture);
  // Far away and facing away from the sun: a little light of its own keeps it bright.
  m->SetColor("_EmissionColor", {0.18f, 0.18f, 0.2f, 1});
  return m;
}

// [SECTION] Components

// Keeps its object abreast of the main camera along the street (world x); height and distance
// stay as authored.
class AlongTheStreet : public Component {
 public:
  void LateUpdate() override {
    if (const Camera* cam = Camera::main()) {
      Vector3 p = transform().position();
      p.x = cam->transform().position().x;
      transform().SetPosition(p);
    }
  }
};

// The street's colour scheme follows the backdrop shown, so a run's scenery and its houses match.
class StreetSchemeFollowsBackdrop : public Component {
 public:
  Ref<BackgroundChanger> changer;
  void Update() override {
    if (changer)
      ColorVariantManager::SetColorIndex(kStreetSchemeCategory,
                                         changer->currentMaterialIndex % kStreetSchemes);
  }
};

}  // namespace

// [SECTION] Backdrop

const std::array<Color, kStreetSchemes>& StreetWallTints() {
  // Hills: the walls as built; skyline: cool blues and greys; mountains: warm rose and peach.
  static const std::array<Color, kStreetSchemes> tints{
      {{1, 1, 1, 1}, {0.80f, 0.90f, 1.0f, 1}, {1.0f, 0.82f, 0.80f, 1}}};
  return tints;
}

const std::array<Color, kStreetSchemes>& StreetFenceTints() {
  static const std::array<Color, kStreetSchemes> tints{
      {{1, 1, 1, 1}, {0.85f, 0.92f, 1.0f, 1}, {1.0f, 0.90f, 0.80f, 1}}};
  return tints;
}

GameObject* AddBackdrop(Scene& scene) {
  // Drawn once per process: the pictures are the same on every run.
  static const std::vector<std::shared_ptr<Material>> sceneries = {
      Scenery("Backdrop Hills", Hills()), Scenery("Backdrop Skyline", Skyline()),
      Scenery("Backdrop Mountains", Mountains())};
  static const std::shared_ptr<Material> clouds = Scenery("Backdrop Clouds", Clouds());
  // Seen from anywhere above the road, the clouds' band stands wholly above the scenery's: the
  // clear sky of the nearer ring still writes depth, and would hide clouds drawn behind it.
  static const std::shared_ptr<Mesh> hills = Ring(62, -2, 15, 3), sky = Ring(75, 18, 32, 4);

  GameObject* root = scene.CreateObject("Backdrop");
  root->AddComponent<AlongTheStreet>();
  // Round the street's middle, beyond the houses, reaching below the ground so no gap shows.
  GameObject* far = scene.CreateObject("Scenery", &root->transform());
  auto* view = far->AddComponent<MeshRenderer>();
  view->mesh = hills;
  view->castShadows = view->receiveShadows = false;
  auto* changer = far->AddComponent<BackgroundChanger>();
  changer->meshToChange = view;
  changer->materials = sceneries;
  view->SetSharedMaterial(sceneries.front());
  root->AddComponent<StreetSchemeFollowsBackdrop>()->changer = changer;

  GameObject* high = scene.CreateObject("Clouds", &root->transform());
  auto* cloudView = high->AddComponent<MeshRenderer>();
  cloudView->mesh = sky;
  cloudView->castShadows = cloudView->receiveShadows = false;
  cloudView->SetSharedMaterial(clouds);
  auto* drift = high->AddComponent<BackgroundScrollScript>();
  drift->scrollX = 0.12f;  // a slow drift along the street, never up or down
  drift->scrollY = 0;
  return root;
}
