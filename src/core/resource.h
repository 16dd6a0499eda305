// Resource: a bounded float value with change and empty notifications and a list of bars that
// redraw it. The frenzy meter and the upgrade levels are Resources.
//
// Invariant while clampRange is set: min <= Current() <= max after every change.
#pragma once

#include <vector>

#include "engine/scene.h"
#include "engine/signal.h"

namespace EasyResources {

// What a Resource needs of a bar: the HUD's bar (UIBar) derives from it.
class ResourceBar : public Component {
 public:
  // instant: jump to the value (a bar just attached, a resource initialised); else animate.
  virtual void UpdateBar(float current, float max, bool instant) = 0;
};

class Resource {
 public:
  Resource();
  // Copies max, min and the value; the other's bars are attached too (each updated at once).
  // Notifications are not copied: listeners subscribe to one resource.
  Resource(const Resource& other);
  Resource& operator=(const Resource&) = delete;
  virtual ~Resource() = default;

  // Starts full when maxOnInit is set, then updates the bars at once. Constructors call this
  // class's version; a derived class calls its own after construction.
  virtual void Initialise();

  // Each announces onValueAdjusted first (before the value changes), then changes, clamps,
  // announces onEmpty when the value is 0 or less, and animates the bars.
  void AdjustValue(float change);
  void SetValue(float value);
  // value in percent (0 to 100); nothing happens when the value is already that percentage.
  void SetPercentage(float value);
  // Sets max only: nothing is clamped or redrawn.
  void SetMax(float value) { max = value; }
  void AddBar(ResourceBar* bar);
  void RemoveBar(ResourceBar* bar);
  // Walks the bars from last to first, dropping destroyed ones.
  void UpdateBars(bool instant);

  float Current() const { return current; }
  // A fraction: 1 when full; 0 while max is 0.
  float Percentage() const { return max != 0 ? current / max : 0; }
  bool IsEmpty() const { return min >= current; }
  bool clampRange() const { return clampRange_; }
  const std::vector<Ref<ResourceBar>>& bars() const { return bars_; }

  bool maxOnInit = false;
  float max = 100;
  float min = 0;
  Signal<> onValueAdjusted;
  Signal<> onEmpty;

 private:
  void Change(float newValue);

  std::vector<Ref<ResourceBar>> bars_;
  float current = 0;
  bool clampRange_ = true;
};

}  // namespace EasyResources
