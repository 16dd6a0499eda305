// The street's three levers worked by a player's finger: through the main camera's projection of
// each handle and the real input path, so a gesture moves a handle exactly as a touch would.
#pragma once

#include "engine/camera.h"
#include "support/harness.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/truck_run.h"

class LeverPlayer {
 public:
  explicit LeverPlayer(TestGame& game) : finger(game), game_(game) {}

  Lever& lever(int index) { return *truck_run::Levers()->levers[index]; }
  // Where a handle is on the screen now.
  Vector2 ScreenOf(int index) {
    const Vector3 p = Camera::main()->WorldToScreenPoint(lever(index).transform().position());
    return {p.x, p.y};
  }

  // Presses on the handle and drags by `by` pixels (y up) over `frames` frames, holding on;
  // returns where the finger is.
  Vector2 Press(int index, Vector2 by, int frames = 8) {
    finger.Press(ScreenOf(index));
    finger.Drag(by, frames);
    return finger.position();
  }
  void Release() { finger.Release(); }
  // A whole gesture: press, drag, hold while the handle reaches the finger, release, then wait
  // `settle` seconds.
  void Drag(int index, Vector2 by, double settle, int frames = 8) {
    Press(index, by, frames);
    finger.Hold(20);
    finger.Release();
    game_.StepSeconds(settle);
  }

  Finger finger;

 private:
  TestGame& game_;
};
