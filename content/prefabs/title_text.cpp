#include "content/prefabs/title_text.h"

#include <string>
#include <unordered_map>

#include "content/prefabs/ui_pieces.h"
#include "engine/text.h"
#include "engine/time.h"

namespace {
// Shows the title for a few seconds at the start of a run, then fades it out so it never
// covers the arm at work.
class TitleFade : public Component {
 public:
  static constexpr float kShownSeconds = 3.5f, kFadeSeconds = 1.0f;
  void Update() override {
    const float t = static_cast<float>(Time::time()) - kShownSeconds;
    const float fade = Math::Clamp01(1.0f - t / kFadeSeconds);
    for (ScreenText* text : gameObject().GetComponentsInChildren<ScreenText>()) {
      if (!opaque_.contains(text)) opaque_[text] = text->style.color.a;
      text->style.color.a = opaque_[text] * fade;
    }
    if (fade <= 0) gameObject().SetActive(false);
  }

 private:
  std::unordered_map<const ScreenText*, float> opaque_;  // each label's alpha before the fade
};

// The title's lines stand over sky, walls and hedges of every colour: each is drawn over a
// dark copy of itself a few pixels down and right, which keeps it legible on any of them.
constexpr Vector2 kShadowOffset{3, -3};
constexpr Color kShadow{0.05f, 0.07f, 0.06f, 0.85f};

void AddLine(Scene& scene, Transform& parent, const char* name, Tamsor::LocIDs row,
             const TextStyle& style, Vector2 offset, Vector2 size) {
  auto place = [&](GameObject* g, const Color& color, Vector2 shift) {
    auto* text = g->AddComponent<ScreenText>();
    ui_pieces::Localise(*g, row);
    text->style = style;
    text->style.color = color;
    text->screenAnchor = TextAnchor::UpperCenter;
    text->offset = offset + shift;
    text->size = size;
    return g;
  };
  // The shadow first: labels are drawn in the order they join the overlay.
  GameObject* line = &parent.gameObject();
  if (name) line = scene.CreateObject(name, &parent);
  place(scene.CreateObject("Shadow", &line->transform()), kShadow, kShadowOffset);
  place(line, style.color, {0, 0});
}
}  // namespace

void AddTitleText(Scene& scene) {
  EnsureScreenTextService(scene.engine());
  GameObject* title = scene.CreateObject("Title Text");
  AddLine(scene, title->transform(), nullptr, Tamsor::LocIDs::Title_Name,
          TextStyle{.fontSize = 72,
                    .color = {1, 1, 1, 1},
                    .alignment = TextAnchor::UpperCenter,
                    .bold = true},
          {0, -110}, {500, 110});  // below the cash counter
  // Best fit keeps the line whole on the narrow portrait window.
  AddLine(scene, title->transform(), "Title Subtitle", Tamsor::LocIDs::Title_Subtitle,
          TextStyle{.fontSize = 32,
                    .color = {1, 0.97f, 0.86f, 1},
                    .alignment = TextAnchor::UpperCenter,
                    .bestFit = true,
                    .minSize = 16,
                    .maxSize = 32,
                    .bold = true},
          {0, -220}, {500, 90});
  title->AddComponent<TitleFade>();
}
