// Timed sequences: C++20 coroutines owned by a component.
//
//   Sequence FadeRoutine() {
//     co_await WaitForSeconds{0.5f};   // scaled game time; frozen while timeScale is 0
//     co_await NextFrame{};
//     co_await OtherRoutine();          // runs a nested sequence to its end
//   }
//   StartSequence(FadeRoutine());
//
// A sequence runs synchronously until its first wait. Scaled and realtime waits, NextFrame and
// WaitUntil resume after the frame's Update; EndOfFrame resumes after rendering. A sequence
// stops (its frame is destroyed, locals included) when its owner is destroyed or deactivated,
// or by StopSequence / StopAllSequences. A sequence is started by a component; a Sequence
// object that is never started or awaited simply destroys its coroutine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

struct SequenceTask;

enum class WaitKind { None, ScaledSeconds, RealtimeSeconds, NextFrame, EndOfFrame, Until };

class Sequence {
 public:
  struct promise_type {
    SequenceTask* task = nullptr;
    std::coroutine_handle<> continuation;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  // Awaiting a sequence from another runs it as a nested step of the same task.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  Handle Release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// What a running sequence is waiting for; owned by the engine's scheduler.
struct SequenceTask {
  Sequence::Handle root;
  std::coroutine_handle<> current;
  uint64_t ownerSerial = 0;  // the owning component's object serial
  uint64_t id = 0;
  WaitKind wait = WaitKind::None;
  double until = 0;
  int frameSet = 0;
  std::function<bool()> predicate;
  bool finished = false;
  bool stopped = false;
  bool running = false;
};

// A weak name for a started sequence, for StopSequence.
struct SequenceHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace sequence_detail {
void SetWait(SequenceTask* task, WaitKind kind, double seconds = 0);
}

template <WaitKind Kind>
struct WaitAwaiter {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { sequence_detail::SetWait(h.promise().task, Kind, seconds); }
  void await_resume() const noexcept {}
};

// Resumes after `seconds` of scaled game time (at the earliest the next frame).
struct WaitForSeconds : WaitAwaiter<WaitKind::ScaledSeconds> {
  explicit WaitForSeconds(double s) { seconds = s; }
};
// Resumes after `seconds` of real time, ignoring the time scale.
struct WaitForSecondsRealtime : WaitAwaiter<WaitKind::RealtimeSeconds> {
  explicit WaitForSecondsRealtime(double s) { seconds = s; }
};
// Resumes after the next frame's Update.
struct NextFrame : WaitAwaiter<WaitKind::NextFrame> {};
// Resumes after this frame has rendered.
struct EndOfFrame : WaitAwaiter<WaitKind::EndOfFrame> {};

// Resumes after Update of the first frame (from the next one on) where `pred` is true.
struct WaitUntil {
  std::function<bool()> pred;
  bool await_ready() const { return false; }
  void await_suspend(Sequence::Handle h) {
    h.promise().task->predicate = std::move(pred);
    sequence_detail::SetWait(h.promise().task, WaitKind::Until);
  }
  void await_resume() const noexcept {}
};
