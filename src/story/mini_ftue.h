// Hint screens that show once. MiniFTUE sits on a screen; each time that screen opens it shows
// the first of its hints the player has not dismissed yet (in list order) and hides the rest.
// A dismissed hint is remembered under "MiniFTUE_Shown_" + its full hierarchy name, so it never
// shows again, also after a relaunch.
//
// TutObject: a scene object that exists only during the tutorial.
#pragma once

#include <string>
#include <vector>

#include "engine/scene.h"

class Animator;

namespace prefkeys {
// Followed by the hint screen's full hierarchy name; 1 once the hint was dismissed.
inline constexpr const char* kMiniFTUEShownPrefix = "MiniFTUE_Shown_";
}  // namespace prefkeys

class MiniFTUE : public Component {
 public:
  Ref<GameObject> ftueHierarchy;       // holds the hint screens; none: the screen has no hints
  std::vector<Ref<GameObject>> ftues;  // in priority order
  Ref<GameObject> currentFTUE;         // the hint shown, or none

  void OnEnable() override;
  // The hint's dismiss control: remembers the hint and hides it.
  void MiniFTUEComplete();

  static std::string ShownKey(const GameObject& hint);
};

class TutObject : public Component {
 public:
  Ref<Animator> tutGuy;  // a tutorial character, hidden at start

  void Start() override;
};
