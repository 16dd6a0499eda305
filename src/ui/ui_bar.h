// UIBar: a fill bar that redraws a value resource (the frenzy meter). An animated update slides
// the main fill to the new value over fillSpeed seconds; a trailing decay fill waits decayDelay
// seconds at the old value, then slides over decaySpeed seconds and ends equal to the fill.
#pragma once

#include "core/resource.h"
#include "engine/math.h"

class Image;
class Text;

class UIBar : public EasyResources::ResourceBar {
 public:
  enum class TextDisplayModes { Amount = 0, CurrentMax = 1, Percentage = 2 };

  Ref<Image> backing;
  bool useFill = true;
  Ref<Image> fill;
  float fillSpeed = 0.3f;
  bool useDecay = false;
  Ref<Image> decay;
  float decaySpeed = 0.4f;
  float decayDelay = 0.3f;
  bool useText = false;
  Ref<Text> amountText;
  TextDisplayModes textDisplayMode = TextDisplayModes::Amount;
  bool paused = false;
  float targetPerect = 0, startPercent = 0, startdecayPercent = 0;
  float decayTimer = 0, decayDelayTimer = 0, slideTimer = 0;
  bool sliding = false, delaying = false, decaying = false;
  Ref<Transform> followPoint;
  // The resource that feeds this bar, or none; set by Initialise, and it must outlive the bar
  // (resources live in the managers that own the bars' lists).
  EasyResources::Resource* resource = nullptr;
  float destroyTimer = 0, destroyTime = 0;

  void UpdateBar(float current, float max, bool instant) override;
  void UpdateBar(float percent, bool instant);
  void UpdateText(float current, float max);
  void Initialise(EasyResources::Resource* source, float destroyAfter);
  void ResetDestroyTimer() { destroyTimer = destroyTime; }

  void Update() override;

 private:
  float FillShown() const;
  float DecayShown() const;
};
