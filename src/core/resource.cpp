/*
 * Keeps a value and pushes it to the attached bars. The setters all end in Change, which notifies,
 * stores and redraws in that order.
 */
#include "core/resource.h"

#include <algorithm>

namespace EasyResources {

Resource::Resource() {
  Resource::Initialise();
}

// maxOnInit is not copied and stays false, so the Initialise call below keeps the copied value
// instead of refilling it.
Resource::Resource(const Resource& other) : max(other.max), min(other.min), current(other.current) {
  for (const Ref<ResourceBar>& bar : other.bars_) AddBar(bar.get());
  Resource::Initialise();
}

void Resource::Initialise() {
  if (maxOnInit) SetPercentage(100);
  UpdateBars(true);
}

void Resource::AdjustValue(float change) {
  Change(current + change);
}

void Resource::SetValue(float value) {
  Change(value);
}

void Resource::SetPercentage(float value) {
  // Percentage() is a fraction and `value` a percent: compared on one scale, so asking a full
  // resource for 1 % does change it.
  if (Percentage() * 100 == value) return;
  // The percentage is taken of max alone, ignoring min: 25 with a max of 80 asks for 20.
  Change(value / 100 * max);
}

void Resource::Change(float newValue) {
  onValueAdjusted.Emit();
  // The inner max keeps the bounds ordered if SetMax went below min.
  current = clampRange_ ? std::clamp(newValue, min, std::max(min, max)) : newValue;
  if (current <= 0) onEmpty.Emit();
  UpdateBars(false);
}

void Resource::AddBar(ResourceBar* bar) {
  if (!bar) return;
  bars_.emplace_back(bar);
  bar->UpdateBar(current, max, true);
}

void Resource::RemoveBar(ResourceBar* bar) {
  std::erase_if(bars_, [bar](const Ref<ResourceBar>& b) { return b.get() == bar; });
}

void Resource::UpdateBars(bool instant) {
  // Going backwards, an erase shifts only entries already visited, so no bar is skipped.
  for (size_t i = bars_.size(); i-- > 0;) {
    ResourceBar* bar = bars_[i].get();
    if (!bar) {
      bars_.erase(bars_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    bar->UpdateBar(current, max, instant);
  }
}

}  // namespace EasyResources
