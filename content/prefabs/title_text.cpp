#include "content/prefabs/title_text.h"

#include "engine/text.h"

void AddTitleText(Scene& scene) {
  EnsureScreenTextService(scene.engine());
  GameObject* title = scene.CreateObject("Title Text");
  auto* name = title->AddComponent<ScreenText>();
  name->text = "Kerbside";
  name->style = TextStyle{
      .fontSize = 72, .color = {1, 1, 1, 1}, .alignment = TextAnchor::UpperCenter, .bold = true};
  name->screenAnchor = TextAnchor::UpperCenter;
  name->offset = {0, -40};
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
  line->offset = {0, -150};
  line->size = {500, 90};
}
