#include "content/prefabs/bonus_hud.h"

#include <memory>
#include <string>
#include <utility>

#include "content/prefabs/hud.h"
#include "content/prefabs/ui_pieces.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "presentation/visual_effects.h"
#include "street/bonus_money_display.h"
#include "street/frenzy_manager.h"
#include "ui/hud.h"
#include "ui/ui_bar.h"

using ui_pieces::Localise;
using ui_pieces::Plate;
using ui_pieces::StretchedLabel;

namespace {
Transform* HudCanvas(Scene& scene) {
  GameObject* canvas = scene.Find("HUDCanvas");
  if (!canvas) LogError("The scene has no \"HUDCanvas\"; the frenzy and bonus HUD are missing");
  return canvas ? &canvas->transform() : nullptr;
}

// A banner that arches over the frenzy's title, with folded tails below both ends: its mesh is
// in canvas units about the ribbon rect's centre, lighter along the top edge.
std::shared_ptr<Mesh> RibbonMesh(float width, float thickness, float arch) {
  constexpr int kSegments = 16;
  auto m = std::make_shared<Mesh>();
  const float half = width / 2;
  const Color top{1, 1, 1, 1}, bottom{0.78f, 0.78f, 0.82f, 1}, tail{0.62f, 0.62f, 0.68f, 1};
  auto add = [&](float x, float y, const Color& c) {
    m->vertices.push_back({{x, y, 0}, {0, 0, -1}, {0, 0}, c});
    return static_cast<uint32_t>(m->vertices.size() - 1);
  };
  auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
    for (uint32_t i : {a, b, c}) m->indices.push_back(i);
  };
  const float tailWidth = thickness * 0.9f, drop = thickness * 0.35f;
  const float bandHalf = half - tailWidth * 0.6f;
  // The tails first, so the band covers their inner ends. Each: a notched flag behind an end.
  for (float side : {-1.0f, 1.0f}) {
    const float inner = side * (bandHalf - tailWidth * 0.4f), outer = side * half;
    const float y0 = -thickness / 2 - drop, y1 = thickness / 2 - drop;
    const uint32_t a = add(inner, y0, tail), b = add(outer, y0, tail), c = add(outer, y1, tail),
                   d = add(inner, y1, tail),
                   notch = add(outer - side * tailWidth * 0.35f, -drop, tail);
    tri(a, b, notch);
    tri(a, notch, d);
    tri(notch, c, d);
  }
  // The band: a strip bent into an arch (highest in the middle).
  for (int i = 0; i <= kSegments; ++i) {
    const float t = static_cast<float>(i) / kSegments * 2 - 1;
    const float x = t * bandHalf, lift = arch * (1 - t * t);
    add(x, lift - thickness / 2, bottom);
    add(x, lift + thickness / 2, top);
  }
  const auto first = static_cast<uint32_t>(m->vertices.size()) - 2 * (kSegments + 1);
  for (uint32_t i = 0; i < kSegments; ++i) {
    const uint32_t b = first + 2 * i;
    tri(b, b + 2, b + 3);
    tri(b, b + 3, b + 1);
  }
  m->MarkChanged();
  return m;
}
}  // namespace

void AddFrenzyBar(Scene& scene, FrenzyManager& frenzy) {
  GameObject* hudPanel = scene.Find("HUDCanvas/HUD");
  if (!hudPanel) {
    LogError("The scene has no HUD panel \"HUDCanvas/HUD\"; the frenzy bar is missing");
    return;
  }
  // Under the cash counter, the same width: a purple frame with a yellow fill and the frenzy's
  // reward.
  RectTransform* bar = CreateUIObject(scene, "FrenzyBar", &hudPanel->transform(),
                                      {.anchorMin = {0, 1},
                                       .anchorMax = {0, 1},
                                       .pivot = {0, 1},
                                       .position = {hud_style::kMargin, -hud_style::kMargin - 140},
                                       .size = {420, 120}});
  Plate(bar->gameObject(), Sprites::RoundedRect(40), {0.32f, 0.10f, 0.42f, 0.85f});
  RectTransform* track = CreateUIObject(scene, "Track", &bar->transform(),
                                        {.anchorMin = {0, 0},
                                         .anchorMax = {1, 0},
                                         .pivot = {0.5f, 0},
                                         .position = {0, 16},
                                         .size = {-32, 34}});
  Plate(track->gameObject(), Sprites::RoundedRect(16), {0.12f, 0.04f, 0.16f, 1});
  auto fillOf = [&](const char* name, const Color& color) {
    RectTransform* rt = CreateUIObject(scene, name, &track->transform());
    rt->Stretch();
    Image* image = Plate(rt->gameObject(), nullptr, color);
    image->type = Image::Type::Filled;
    image->SetFillAmount(0);
    return image;
  };
  // The ribbon behind the title, wider than the bar so its tails show either side.
  RectTransform* ribbon = CreateUIObject(
      scene, "Ribbon", &bar->transform(),
      {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .position = {0, -40}, .size = {500, 90}});
  auto* banner = ribbon->gameObject().AddComponent<CanvasMesh>();
  banner->canvasRenderer = ribbon->gameObject().AddComponent<CanvasRenderer>();
  banner->material = std::make_shared<Material>("Frenzy Ribbon", Color{0.86f, 0.18f, 0.52f, 1});
  banner->CustomMesh = RibbonMesh(500, 66, 10);
  RectTransform* title = CreateUIObject(scene, "Title", &bar->transform(),
                                        {.anchorMin = {0, 1},
                                         .anchorMax = {1, 1},
                                         .pivot = {0.5f, 1},
                                         .position = {0, -6},
                                         .size = {-40, 70}});
  Text* frenzyText = StretchedLabel(scene, "FrenzyText", title->transform(), "", 52,
                                    {1, 0.9f, 0.3f, 1}, TextAnchor::MiddleLeft);
  Localise(frenzyText->gameObject(), Tamsor::LocIDs::Frenzy_Title);
  Text* reward = StretchedLabel(scene, "RewardText", title->transform(), "", 52, {1, 1, 1, 1},
                                TextAnchor::MiddleRight);
  // Each label fits its own share of the row, so a long title shrinks instead of running into
  // the reward.
  frenzyText->GetComponent<RectTransform>()->SetAnchors({0, 0}, {0.64f, 1});
  reward->GetComponent<RectTransform>()->SetAnchors({0.66f, 0}, {1, 1});
  auto* uiBar = bar->gameObject().AddComponent<UIBar>();
  uiBar->backing = bar->gameObject().GetComponent<Image>();
  // A gain slides the fill; the pale decay fill trails a drop (the meter emptying at the end).
  uiBar->decay = fillOf("Decay", {1, 0.97f, 0.75f, 0.55f});
  uiBar->fill = fillOf("Fill", {1, 0.85f, 0.15f, 1});
  uiBar->useDecay = true;
  uiBar->fillSpeed = 0.25f;
  uiBar->decayDelay = 0.3f;
  uiBar->decaySpeed = 0.4f;

  // The states the frenzy plays: "Entry" pops the bar in, "Hide" shrinks it away, "Fill" pulses
  // it when the meter is full. Real time, so it finishes under the full meter's pause.
  bar->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
  auto* anim = bar->gameObject().AddComponent<Animator>();
  anim->updateMode = AnimatorUpdateMode::UnscaledTime;
  auto entry = ScaleClip("Entry", AnimationCurve{{0, 0.6f}, {0.2f, 1.08f}, {0.3f, 1}}, 0.3f);
  entry->Curve("", AnimProperty::Alpha, 0, AnimationCurve::Linear(0, 0, 0.15f, 1));
  auto hide = ScaleClip("Hide", AnimationCurve::EaseInOut(0, 1, 0.25f, 0.6f), 0.25f);
  hide->Curve("", AnimProperty::Alpha, 0, AnimationCurve::Linear(0, 1, 0.25f, 0));
  anim->AddState("Idle", std::make_shared<AnimationClip>("Idle", 0));
  anim->AddState("Entry", entry);
  anim->AddState("Hide", hide);
  anim->AddState("Fill",
                 ScaleClip("Fill", AnimationCurve{{0, 1}, {0.15f, 1.15f}, {0.5f, 1}}, 0.5f));
  anim->AddExitTransition("Entry", "Idle");
  anim->AddExitTransition("Fill", "Idle");

  frenzy.frenzyBar = uiBar;
  frenzy.frenzyBarAnim = anim;
  frenzy.rewardText = reward;
  if (auto* hud = hudPanel->GetComponent<UI_HUD>()) hud->frenzyBar = uiBar;
  bar->gameObject().SetActive(false);  // shown while a frenzy runs
}

void AddBonusMoney(Scene& scene) {
  Transform* canvas = HudCanvas(scene);
  if (!canvas) return;
  RectTransform* root = CreateUIObject(scene, "BonusMoney", canvas,
                                       {.anchorMin = {0.5f, 1},
                                        .anchorMax = {0.5f, 1},
                                        .pivot = {0.5f, 1},
                                        .position = {90, -330},
                                        .size = {520, 190}});
  RectTransform* title = CreateUIObject(
      scene, "BonusText", &root->transform(),
      {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 60}});
  Text* bonus = StretchedLabel(scene, "Label", title->transform(), "", 54, {1, 0.85f, 0.2f, 1},
                               TextAnchor::MiddleCenter);
  Localise(bonus->gameObject(), Tamsor::LocIDs::Bonus_Title);
  RectTransform* content = CreateUIObject(
      scene, "Content", &root->transform(),
      {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .size = {0, 120}});
  Plate(content->gameObject(), Sprites::RoundedRect(40), {0.05f, 0.08f, 0.25f, 0.8f});
  StretchedLabel(scene, "TextDisplay", content->transform(), "", 80, {1, 1, 1, 1},
                 TextAnchor::MiddleCenter);
  root->gameObject().AddComponent<BonusMoneyDisplay>();
}
