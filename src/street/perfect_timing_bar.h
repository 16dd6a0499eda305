// PerfectTimingBar: a ping-pong slider with a "perfect" window. While it moves, its value steps
// up and down between 0 and the slider's maximum (5 units every 0.1 s with the defaults); a
// press asks isPerfect. Nothing in the street game moves it; it is a self-contained widget.
//
// The slider is the value pair below; an optional fill image shows it.
#pragma once

#include "core/event_manager.h"
#include "engine/animation.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/ui_graphics.h"

class PerfectTimingBar : public Component {
 public:
  void Update() override;
  // Back to 0 on the event bus's ResetGame while enabled.
  void OnEnable() override;
  void OnDisable() override;

  void StartBarMoving() { canMove = true; }
  void StopBarMoving() { canMove = false; }
  void ResetBar();
  // Plays standardAnimation; inside the open window (bonusRange.x, bonusRange.y) also logs
  // "Perfect!", plays bonusAnimation and returns true.
  bool isPerfect();

  float sliderValue = 0;
  float sliderMax = 100;
  Ref<Image> sliderFill;  // shows sliderValue / sliderMax when set
  float barSpeed = 100;
  Vector2 bonusRange{0, 0};  // authored
  Ref<Animator> standardAnimation, bonusAnimation;
  std::string standardState = "Standard", bonusState = "Bonus";
  float nextActionTime = 0;
  float period = 0.1f;  // seconds between steps
  bool canMove = false;
  float timeValue = 0;
  float desiredValue = 0;

 private:
  void Show(float value);
  EventCallback onReset_{*this, [this] { ResetBar(); }};
};
