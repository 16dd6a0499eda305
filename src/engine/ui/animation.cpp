// [SECTION] AnimationCurve
// [SECTION] AnimationClip
// [SECTION] Animator: states and parameters
// [SECTION] Animator: update, transitions, events
// [SECTION] Animator: sampling
#include "engine/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui_graphics.h"

// [SECTION] AnimationCurve

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
  // Going through AddKey sorts the keys, so the list may be given in any order.
  for (const Keyframe& k : keys) AddKey(k);
}

// Keeps keys_ sorted by time, which the binary search in Evaluate relies on. A key with a time
// already present goes after the earlier one, so inside a curve two keys at one time make a step
// to the later value.
void AnimationCurve::AddKey(Keyframe k) {
  auto at = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                             [](float t, const Keyframe& key) { return t < key.time; });
  keys_.insert(at, k);
}

AnimationCurve AnimationCurve::Constant(float value, float duration) {
  return AnimationCurve{{0, value}, {duration, value}};
}

// Both tangents equal the slope, which turns the cubic in Evaluate into a straight line: (0, 0) to
// (2, 10) gives slope 5. Equal times get slope 0 instead of a division by zero.
AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

// Cubic Hermite between the two keys around `time`, and the end values outside them. With flat
// tangents, keys (0, 0) and (1, 10) give 1.5625 at time 0.25.
float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& key) { return t < key.time; });
  // The two early returns leave `time` strictly between the first and last key, so both hi and hi
  // - 1 are real keys.
  const Keyframe& b = *hi;
  const Keyframe& a = *(hi - 1);
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // Tangents are in value per second while s runs 0..1, hence the factor dt on both tangent terms.
  const float s = (time - a.time) / dt, s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outTangent +
         (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * dt * b.inTangent;
}

// [SECTION] AnimationClip

AnimationClip& AnimationClip::Curve(std::string path, AnimProperty property, int channel,
                                    AnimationCurve curve) {
  // The clamp keeps the channel usable as an index into a four-part colour; Sample narrows it
  // further for vectors.
  bindings_.push_back({std::move(path), property, std::clamp(channel, 0, 3), std::move(curve)});
  return *this;
}

AnimationClip& AnimationClip::Event(float time, std::function<void(Animator&)> fn) {
  events_.push_back({time, std::move(fn)});
  return *this;
}

// [SECTION] Animator: states and parameters

AnimatorState& Animator::AddState(const std::string& name,
                                  std::shared_ptr<const AnimationClip> clip) {
  // Each state has its own heap allocation, so the returned reference and current_ stay valid
  // while states_ grows.
  states_.push_back(std::make_unique<AnimatorState>(AnimatorState{name, std::move(clip), 1, {}}));
  if (defaultState_.empty()) defaultState_ = name;
  return *states_.back();
}

void Animator::SetDefaultState(const std::string& name) {
  if (!Find(name)) return Warn("no state", name);
  defaultState_ = name;
}

void Animator::AddParameter(const std::string& name, AnimatorParameterType type) {
  // The first declaration wins: adding a name again changes neither its type nor its current
  // value.
  params_.try_emplace(name, Parameter{type, 0});
}

namespace {
AnimatorParameterType TypeOf(AnimatorCondition::Mode mode) {
  using M = AnimatorCondition::Mode;
  switch (mode) {
    case M::Trigger:
      return AnimatorParameterType::Trigger;
    case M::IsTrue:
    case M::IsFalse:
      return AnimatorParameterType::Bool;
    default:
      return AnimatorParameterType::Float;
  }
}
}  // namespace

// `from` must already have been added, but the target is looked up only when the transition is
// taken, so states may refer to ones added later.
void Animator::AddTransition(const std::string& from, AnimatorTransition transition) {
  auto it =
      std::find_if(states_.begin(), states_.end(), [&](const auto& s) { return s->name == from; });
  if (it == states_.end()) return Warn("no state", from);
  for (const AnimatorCondition& c : transition.conditions)
    if (!params_.count(c.parameter)) {
      // Numeric comparisons declare a float; SetInteger on it works as well.
      AddParameter(c.parameter, TypeOf(c.mode));
    }
  (*it)->transitions.push_back(std::move(transition));
}

// exitTime is a fraction of the clip length: 0.9 on a 2 second clip means 1.8 seconds. Values
// above 1 work too, because time_ keeps counting past the end.
void Animator::AddExitTransition(const std::string& from, const std::string& to, float exitTime) {
  AddTransition(from, AnimatorTransition{to, true, exitTime, {}});
}

void Animator::AddTriggerTransition(const std::string& from, const std::string& to,
                                    const std::string& trigger) {
  AddTransition(from,
                AnimatorTransition{to, false, 1, {{AnimatorCondition::Mode::Trigger, trigger, 0}}});
}

// Ready tests these before the current state's own transitions, and skips any that have no
// conditions.
void Animator::AddAnyStateTransition(AnimatorTransition transition) {
  for (const AnimatorCondition& c : transition.conditions)
    if (!params_.count(c.parameter)) AddParameter(c.parameter, TypeOf(c.mode));
  anyState_.push_back(std::move(transition));
}

const AnimatorState* Animator::Find(const std::string& name) const {
  for (const auto& s : states_)
    if (s->name == name) return s.get();
  return nullptr;
}

// Logs each message and name pair once per animator, since Update and Sample can hit the same
// problem every frame.
void Animator::Warn(const std::string& what, const std::string& name) const {
  if (warned_.insert(what + '\n' + name).second)
    LogWarning(Str("Animator '", gameObject().name(), "': ", what, " '", name, "'"));
}

// Int and Float are interchangeable here because every value is stored as a float; any other type
// mismatch warns and returns null, so the setter does nothing.
Animator::Parameter* Animator::Param(const std::string& name, AnimatorParameterType type,
                                     const char* verb) {
  auto it = params_.find(name);
  if (it == params_.end()) {
    Warn(Str(verb, ": no parameter"), name);
    return nullptr;
  }
  const bool numeric = type == AnimatorParameterType::Int || type == AnimatorParameterType::Float;
  const bool numericParam = it->second.type == AnimatorParameterType::Int ||
                            it->second.type == AnimatorParameterType::Float;
  if (it->second.type != type && !(numeric && numericParam)) {
    Warn(Str(verb, ": parameter of another type"), name);
    return nullptr;
  }
  return &it->second;
}

// Reads do not check the type, so GetFloat on a bool gives 0 or 1.
const Animator::Parameter* Animator::ParamForRead(const std::string& name) const {
  auto it = params_.find(name);
  if (it == params_.end()) {
    Warn("no parameter", name);
    return nullptr;
  }
  return &it->second;
}

// The trigger stays set over as many frames as it takes, until a transition that tests it is taken
// or ResetTrigger clears it.
void Animator::SetTrigger(const std::string& name) {
  if (Parameter* p = Param(name, AnimatorParameterType::Trigger, "SetTrigger")) p->value = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  if (Parameter* p = Param(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->value = 0;
}
void Animator::SetBool(const std::string& name, bool value) {
  if (Parameter* p = Param(name, AnimatorParameterType::Bool, "SetBool"))
    p->value = value ? 1.0f : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
  if (Parameter* p = Param(name, AnimatorParameterType::Int, "SetInteger"))
    p->value = static_cast<float>(value);
}
void Animator::SetFloat(const std::string& name, float value) {
  if (Parameter* p = Param(name, AnimatorParameterType::Float, "SetFloat")) p->value = value;
}
bool Animator::GetBool(const std::string& name) const {
  const Parameter* p = ParamForRead(name);
  return p && p->value != 0;
}
int Animator::GetInteger(const std::string& name) const {
  const Parameter* p = ParamForRead(name);
  // Rounds to the nearest integer, so a value of 2.6 set through SetFloat reads as 3.
  return p ? static_cast<int>(std::lround(p->value)) : 0;
}
float Animator::GetFloat(const std::string& name) const {
  const Parameter* p = ParamForRead(name);
  return p ? p->value : 0;
}

const std::string& Animator::currentStateName() const {
  static const std::string kNone;
  return current_ ? current_->name : kNone;
}

// Not wrapped for looping clips: 5 seconds into a 2 second clip gives 2.5.
float Animator::normalizedTime() const {
  if (!current_ || !current_->clip || current_->clip->length() <= 0) return 0;
  return time_ / current_->clip->length();
}

// [SECTION] Animator: update, transitions, events

void Animator::Play(const std::string& state, float normalizedTime) {
  const AnimatorState* s = Find(state);
  if (!s) return Warn("Play: no state", state);
  const float length = s->clip ? s->clip->length() : 0;
  const float t = std::max(0.0f, normalizedTime) * length;
  // Events at or before a later starting point are skipped: 0.5 on a 2 second clip starts at 1,
  // and only events after 1 fire. A start at 0 passes -1, because the event range excludes its
  // lower end and an event at time 0 would be missed.
  Enter(*s, t, t > 0 ? t : -1);
  // Poses the objects at once instead of waiting for the next Update.
  if (s->clip) Sample(*s->clip, t);
}

void Animator::Enter(const AnimatorState& state, float time, float eventsFrom) {
  current_ = &state;
  time_ = time;
  eventsFrom_ = eventsFrom;
  // Lets Update and FireEvents notice that a callback changed state, even when it re-entered the
  // same one. The signal comes last so that listeners see the new state in place.
  ++generation_;
  onStateEntered.Emit(state.name);
}

void Animator::OnEnable() {
  // Enabling restarts the default state from time 0; the state held before disabling is not
  // resumed.
  if (const AnimatorState* s = Find(defaultState_)) Enter(*s, 0, -1);
}

// All conditions must hold, so an empty list passes. A parameter that does not exist counts as 0.
bool Animator::Conditions(const AnimatorTransition& t) const {
  using M = AnimatorCondition::Mode;
  for (const AnimatorCondition& c : t.conditions) {
    auto it = params_.find(c.parameter);
    const float v = it == params_.end() ? 0 : it->second.value;
    bool ok = false;
    switch (c.mode) {
      case M::Trigger:
      case M::IsTrue:
        ok = v != 0;
        break;
      case M::IsFalse:
        ok = v == 0;
        break;
      case M::Equals:
        ok = v == c.threshold;
        break;
      case M::NotEqual:
        ok = v != c.threshold;
        break;
      case M::Greater:
        ok = v > c.threshold;
        break;
      case M::Less:
        ok = v < c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears only the triggers this transition tested; others stay set for later transitions.
void Animator::Consume(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (c.mode == AnimatorCondition::Mode::Trigger)
      if (auto it = params_.find(c.parameter); it != params_.end()) it->second.value = 0;
}

// The first match wins, so the order in which transitions were added is their priority.
const AnimatorTransition* Animator::Ready(const AnimatorState& s) const {
  for (const AnimatorTransition& t : anyState_)
    if (!t.conditions.empty() && Conditions(t)) return &t;
  const float length = s.clip ? s.clip->length() : 0;
  for (const AnimatorTransition& t : s.transitions) {
    // Without a clip, or with one of zero length, there is nothing to wait for and only the
    // conditions decide.
    if (t.hasExitTime && length > 0 && time_ < t.exitTime * length) continue;
    if (Conditions(t)) return &t;
  }
  return nullptr;
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to) {
  // A callback may play another state or disable the animator; either one stops the remaining
  // events of this clip.
  const uint64_t generation = generation_;
  const float length = clip.length();
  auto fireBetween = [&](float lo, float hi) {  // (lo, hi]
    for (const AnimationClip::ClipEvent& e : clip.events()) {
      if (e.time > lo && e.time <= hi && e.fn) e.fn(*this);
      if (generation != generation_ || !isActiveAndEnabled()) return false;
    }
    return true;
  };
  if (!clip.loop() || length <= 0) {
    // Once `from` has reached the length the range is empty, so an event at the very end fires
    // once although time_ keeps growing.
    fireBetween(from, std::min(to, length));
    return;
  }
  // A looping clip fires each pass's events once; frames spanning whole loops fire one pass.
  const float a = from < 0 ? -1 : std::fmod(from, length);
  const float b = std::fmod(to, length);
  // With length 2, a frame from 1.8 to 2.1 has a = 1.8 and b = 0.1, so it fires (1.8, 2] and then
  // (-1, 0.1], which includes an event at time 0.
  const bool wrapped = to - std::max(from, 0.0f) >= length || b < a;
  if (!wrapped) {
    fireBetween(a, b);
  } else if (fireBetween(a, length)) {
    fireBetween(-1, b);
  }
}

// Advances time once, then repeats pose, events and transition check until no transition is ready,
// so a newly entered state is normally posed in the same frame.
void Animator::Update() {
  if (!current_) {
    const AnimatorState* s = Find(defaultState_);
    if (!s) return;
    Enter(*s, 0, -1);
  }
  const float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                                  : Time::deltaTime();
  time_ += dt * speed * current_->speed;
  // A few hops per frame at most: chains of zero-length states cannot spin forever.
  for (int hop = 0; hop < 8; ++hop) {
    const AnimationClip* clip = current_->clip.get();
    if (clip) {
      // The pose first: an event that switches the object off leaves it in this pose.
      Sample(*clip, time_);
      if (!isActiveAndEnabled()) return;  // an Active curve switched the animator's object off
      const uint64_t generation = generation_;
      FireEvents(*clip, eventsFrom_, time_);
      if (!isActiveAndEnabled()) return;
      // Skipping the assignment below matters: Enter has already set eventsFrom_ for the new
      // state.
      if (generation != generation_) continue;  // an event played another state
      eventsFrom_ = time_;
    }
    const AnimatorTransition* t = Ready(*current_);
    if (!t) break;
    const AnimatorState* next = Find(t->to);
    if (!next) {
      Warn("transition to unknown state", t->to);
      break;
    }
    // Time past the exit point carries over, keeping chained clips in step: leaving a 2 second
    // clip at 2.05 with exitTime 1 starts the next at 0.05. Must be computed before Enter
    // overwrites time_.
    const float carry =
        t->hasExitTime && clip ? std::max(0.0f, time_ - t->exitTime * clip->length()) : 0;
    // Comes before Enter so that a trigger set by an onStateEntered listener is not wiped.
    Consume(*t);
    Enter(*next, carry, -1);
  }
}

// [SECTION] Animator: sampling

void Animator::Sample(const AnimationClip& clip, float time) {
  const float length = clip.length();
  // At time 5 a 2 second clip is sampled at 1 if it loops, and otherwise holds its pose at 2.
  const float t = clip.loop() && length > 0 ? std::fmod(time, length) : std::min(time, length);
  for (const AnimationBinding& b : clip.bindings()) {
    // An empty path means the animator's own object; others are looked up from it on every sample.
    Transform* tr = b.path.empty() ? &transform() : transform().Find(b.path);
    if (!tr) {
      Warn(Str("clip '", clip.name(), "' has no object"), b.path);
      continue;
    }
    GameObject& g = tr->gameObject();
    const float v = b.curve.Evaluate(t);
    const int ch = b.channel;
    switch (b.property) {
      case AnimProperty::Position:
        // On a RectTransform, x and y drive the anchored position, while higher channels fall
        // through to the local z. Each write reads the vector first so the other channels keep
        // their values.
        if (auto* rt = g.GetComponent<RectTransform>(); rt && ch < 2) {
          Vector2 p = rt->anchoredPosition();
          p[ch] = v;
          rt->SetAnchoredPosition(p);
        } else {
          Vector3 p = tr->localPosition();
          p[std::min(ch, 2)] = v;
          tr->SetLocalPosition(p);
        }
        break;
      case AnimProperty::Scale: {
        Vector3 s = tr->localScale();
        s[std::min(ch, 2)] = v;
        tr->SetLocalScale(s);
        break;
      }
      case AnimProperty::Rotation: {
        Vector3 e = tr->localEulerAngles();
        e[std::min(ch, 2)] = v;
        tr->SetLocalEulerAngles(e);
        break;
      }
      case AnimProperty::Alpha:
        if (auto* group = g.GetComponent<CanvasGroup>())
          group->alpha = v;
        else
          Warn(Str("clip '", clip.name(), "' animates alpha without a CanvasGroup on"), g.name());
        break;
      case AnimProperty::GraphicColor:
        if (auto* graphic = g.GetComponent<Graphic>())
          graphic->color[ch] = v;
        else
          Warn(Str("clip '", clip.name(), "' animates colour without a Graphic on"), g.name());
        break;
      case AnimProperty::FillAmount:
        if (auto* image = g.GetComponent<Image>())
          image->SetFillAmount(v);
        else
          Warn(Str("clip '", clip.name(), "' animates fill without an Image on"), g.name());
        break;
      case AnimProperty::Active:
        // Compares first so that SetActive runs only on a change, not every frame.
        if (g.activeSelf() != (v > 0.5f)) g.SetActive(v > 0.5f);
        break;
    }
  }
}
