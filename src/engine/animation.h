// Animation state machines: an Animator holds named states, each playing an AnimationClip that
// animates properties of the animator's object and its children through curves.
//
//   auto on = std::make_shared<AnimationClip>("On", 0.3f);
//   on->Curve("", AnimProperty::Alpha, 0, AnimationCurve::Linear(0, 0, 0.3f, 1));
//   animator->AddState("On", on);
//   animator->AddExitTransition("On", "OnIdle");       // at the clip's end
//   animator->AddTriggerTransition("OnIdle", "Off", "Hide");
//
// Contract:
// - A state's clip is sampled every frame in Update (scaled time, or unscaled with
//   updateMode UnscaledTime), times the animator's and the state's speed.
// - Play(state) switches at once and samples the new state's pose at once.
// - Transitions are checked in the order added, after time advances; one whose conditions hold
//   (and whose exit time is reached, if it has one) switches states, carrying the time past the
//   exit time into the new state. A trigger stays set until a transition consumes it.
// - Clip events run when the clip's time passes them (an event at 0 runs on the first frame of
//   the state). An event may deactivate the animator's object; the animator then stops there.
// - Enabling the animator (its object activated) returns it to the default state.
// - Unknown state or parameter names are a warning naming the animator and the name, once per
//   name, and change nothing.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/signal.h"

// [SECTION] Curves

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
};

// Cubic Hermite through its keys; constant before the first key and after the last.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);

  static AnimationCurve Constant(float value, float duration = 0);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat at both ends: an S between the two keys.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  float duration() const { return keys_.empty() ? 0 : keys_.back().time; }
  const std::vector<Keyframe>& keys() const { return keys_; }
  void AddKey(Keyframe k);

 private:
  std::vector<Keyframe> keys_;  // sorted by time
};

// [SECTION] Clips

// Position: a RectTransform's anchored position (x, y) and local z; otherwise the local
// position. Rotation: local Euler angles, degrees. Alpha: the CanvasGroup's alpha. GraphicColor:
// the Graphic's colour (r, g, b, a). FillAmount: the Image's. Active: the object is active while
// the value is above 0.5.
enum class AnimProperty { Position, Scale, Rotation, Alpha, GraphicColor, FillAmount, Active };

struct AnimationBinding {
  std::string path;  // "" the animator's object, else a child path "Panel/Title"
  AnimProperty property = AnimProperty::Position;
  int channel = 0;  // x y z (w) or r g b a; ignored for one-value properties
  AnimationCurve curve;
};

class Animator;

class AnimationClip {
 public:
  AnimationClip(std::string name, float length, bool loop = false)
      : name_(std::move(name)), length_(length), loop_(loop) {}

  AnimationClip& Curve(std::string path, AnimProperty property, int channel, AnimationCurve curve);
  AnimationClip& Event(float time, std::function<void(Animator&)> fn);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  bool loop() const { return loop_; }
  const std::vector<AnimationBinding>& bindings() const { return bindings_; }
  struct ClipEvent {
    float time;
    std::function<void(Animator&)> fn;
  };
  const std::vector<ClipEvent>& events() const { return events_; }

 private:
  std::string name_;
  float length_;
  bool loop_;
  std::vector<AnimationBinding> bindings_;
  std::vector<ClipEvent> events_;
};

// [SECTION] Animator

enum class AnimatorUpdateMode { Normal, UnscaledTime };
enum class AnimatorParameterType { Trigger, Bool, Int, Float };

struct AnimatorCondition {
  enum class Mode { Trigger, IsTrue, IsFalse, Equals, NotEqual, Greater, Less };
  Mode mode = Mode::Trigger;
  std::string parameter;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string to;
  bool hasExitTime = false;
  float exitTime = 1;  // normalized time of the source state
  std::vector<AnimatorCondition> conditions;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // null: an empty state that holds the pose
  float speed = 1;
  std::vector<AnimatorTransition> transitions;
};

class Animator : public Component {
 public:
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  float speed = 1;
  // Emitted with the state's name whenever a state is entered (Play or transition).
  Signal<const std::string&> onStateEntered;

  // The first state added is the default unless SetDefaultState names another.
  AnimatorState& AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip);
  void SetDefaultState(const std::string& name);
  void AddParameter(const std::string& name, AnimatorParameterType type);
  // Transitions declare the parameters their conditions name.
  void AddTransition(const std::string& from, AnimatorTransition transition);
  void AddExitTransition(const std::string& from, const std::string& to, float exitTime = 1);
  void AddTriggerTransition(const std::string& from, const std::string& to,
                            const std::string& trigger);
  // Checked from every state, before the state's own transitions.
  void AddAnyStateTransition(AnimatorTransition transition);

  void Play(const std::string& state, float normalizedTime = 0);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  void SetInteger(const std::string& name, int value);
  void SetFloat(const std::string& name, float value);
  bool GetBool(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  float GetFloat(const std::string& name) const;

  bool HasState(const std::string& name) const { return Find(name) != nullptr; }
  const std::string& currentStateName() const;
  bool IsInState(const std::string& name) const { return currentStateName() == name; }
  // Time in the current state over its clip's length (keeps growing past 1 for clips that do
  // not loop; 0 for empty states).
  float normalizedTime() const;

  void OnEnable() override;
  void Update() override;

 private:
  struct Parameter {
    AnimatorParameterType type;
    float value = 0;
  };
  const AnimatorState* Find(const std::string& name) const;
  Parameter* Param(const std::string& name, AnimatorParameterType type, const char* verb);
  const Parameter* ParamForRead(const std::string& name) const;
  // eventsFrom: clip time after which events still run (negative: from the start, inclusive).
  void Enter(const AnimatorState& state, float time, float eventsFrom);
  bool Conditions(const AnimatorTransition& t) const;
  void Consume(const AnimatorTransition& t);
  // A transition that may fire now; null when none.
  const AnimatorTransition* Ready(const AnimatorState& s) const;
  void FireEvents(const AnimationClip& clip, float from, float to);
  void Sample(const AnimationClip& clip, float time);
  void Warn(const std::string& what, const std::string& name) const;

  std::vector<std::unique_ptr<AnimatorState>> states_;
  std::vector<AnimatorTransition> anyState_;
  std::map<std::string, Parameter, std::less<>> params_;
  std::string defaultState_;
  const AnimatorState* current_ = nullptr;
  float time_ = 0;           // seconds in the current state
  float eventsFrom_ = 0;     // clip time after which events have not run yet
  uint64_t generation_ = 0;  // counts state entries: an event that switched states shows here
  mutable std::set<std::string> warned_;
};
