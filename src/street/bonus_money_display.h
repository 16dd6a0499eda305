// BonusMoneyDisplay: the running bonus total of a Balls or BasketBall bonus level, the scene
// object "BonusMoney". Children: "Content" with the text "TextDisplay", and the title
// "BonusText". Other runs remove it 0.1 s after the first frame. Its animator may play "BMUp"
// on every change and "BMFinish" at the finish.
#pragma once

#include <string>

#include "engine/animation.h"
#include "engine/scene.h"
#include "engine/ui_text.h"

class BonusMoneyDisplay : public Component {
 public:
  void Start() override;
  void Setup();
  // valueToAdd is negative for eaten bins.
  void AddValue(float valueToAdd);
  void FinishAnimation();
  void UpdateDisplay();
  // "$" and the amount: whole amounts without decimals.
  static std::string Format(float amount);

  Ref<Animator> anim;
  float runningValue = 0;
  Ref<Text> costDisplay;

 private:
  void Play(const char* state);
};
