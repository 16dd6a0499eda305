#include "ui/ui_bar.h"

#include <algorithm>

#include "engine/math.h"
#include "engine/time.h"

void UIBar::UpdateBar(float current, float max, bool instant) {
  targetFill = max != 0 ? Math::Clamp01(current / max) : 0;
  if (instant && fillImage) fillImage->SetFillAmount(targetFill);
}

void UIBar::Update() {
  Image* image = fillImage.get();
  if (!image || image->fillAmount() == targetFill) return;
  const float step = fillSpeed * Time::unscaledDeltaTime();
  const float shown = image->fillAmount();
  image->SetFillAmount(shown < targetFill ? std::min(targetFill, shown + step)
                                          : std::max(targetFill, shown - step));
}
