#include "content/prefabs/title_text.h"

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
    const float alpha = Math::Clamp01(1.0f - t / kFadeSeconds);
    for (ScreenText* text : gameObject().GetComponentsInChildren<ScreenText>())
      text->style.color.a = alpha;
    if (alpha <= 0) gameObject().SetActive(false);
  }
};
}  // namespace

void AddTitleText(Scene& scene) {
  EnsureScreenTextService(scene.engine());
  GameObject* title = scene.CreateObject("Title Text");
  auto* name = title->AddComponent<ScreenText>();
  name->text = "Kerbside";
  name->style = TextStyle{
      .fontSize = 72, .color = {1, 1, 1, 1}, .alignment = TextAnchor::UpperCenter, .bold = true};
  name->screenAnchor = TextAnchor::UpperCenter;
  name->offset = {0, -110};  // below the cash counter
  name->size = {500, 110};

  auto* line =
      scene.CreateObject("Title Subtitle", &title->transform())->AddComponent<ScreenText>();
  line->text = "Lift the bins, tip the rubbish, earn the cash";
  // Best fit keeps the line whole on the narrow portrait window.
  line->style = TextStyle{.fontSize = 32,
                          .color = {1, 0.92f, 0.55f, 1},
                          .alignment = TextAnchor::UpperCenter,
                          .bestFit = true,
                          .minSize = 16,
                          .maxSize = 32};
  line->screenAnchor = TextAnchor::UpperCenter;
  line->offset = {0, -220};
  line->size = {500, 90};
  title->AddComponent<TitleFade>();
}
