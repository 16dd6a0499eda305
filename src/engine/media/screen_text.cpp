/*
 * Keeps a layout for each on-screen label and draws the registered labels into the 2D list.
 * Enabling a label adds it to a service that is created on first need, and disabling it removes
 * it; BuildDrawList then lays out and draws each label that is still alive.
 */
#include "engine/input.h"
#include "engine/text.h"

ScreenRect ScreenText::BoxOn(Vector2 screen) const {
  // The anchor names both the screen point and the box's matching point, so an UpperRight box
  // hangs from the top-right corner and a MiddleCenter box is centred.
  const int a = static_cast<int>(screenAnchor);
  // With a = 2, fx and fy are both 1: on an 800 wide screen, a 200 wide box with offset -10 starts
  // at 800 - 10 - 200 = 590.
  const float fx = static_cast<float>(a % 3) * 0.5f;         // 0 left, 0.5 centre, 1 right
  const float fy = 1.0f - static_cast<float>(a / 3) * 0.5f;  // 1 upper, 0.5 middle, 0 lower
  return {screen.x * fx + offset.x - size.x * fx, screen.y * fy + offset.y - size.y * fy, size.x,
          size.y};
}

const TextLayout& ScreenText::CurrentLayout(TextEngine& engine) {
  // Layout runs again only when one of its three inputs has changed, so an unchanged label costs
  // comparisons.
  if (text != laidText_ || !(style == laidStyle_) || size != laidSize_) {
    layout_ = engine.Layout(text, style, size);
    laidText_ = text;
    laidStyle_ = style;
    laidSize_ = size;
  }
  return layout_;
}

void ScreenTextService::BuildDrawList(DrawList2D& list) {
  std::erase_if(labels_, [](const Ref<ScreenText>& r) { return !r; });
  if (labels_.empty()) return;
  const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  TextEngine& text = TextEngine::Get();
  for (const Ref<ScreenText>& r : labels_)
    if (ScreenText* label = r.get())
      text.Draw(list, label->CurrentLayout(text), label->BoxOn(screen));
}

void ScreenTextService::Add(ScreenText& label) {
  for (const Ref<ScreenText>& r : labels_)
    if (r.get() == &label) return;
  labels_.emplace_back(&label);
}

void ScreenTextService::Remove(ScreenText& label) {
  std::erase_if(labels_, [&label](const Ref<ScreenText>& r) { return r.get() == &label; });
}

void ScreenText::OnEnable() {
  EnsureScreenTextService(scene().engine()).Add(*this);
}

void ScreenText::OnDisable() {
  // Looks the service up without creating it: with none, there is nothing to leave.
  if (auto* service = scene().engine().GetService<ScreenTextService>()) service->Remove(*this);
}

ScreenTextService& EnsureScreenTextService(Engine& engine) {
  if (auto* existing = engine.GetService<ScreenTextService>()) return *existing;
  return *engine.AddService(std::make_unique<ScreenTextService>());
}
