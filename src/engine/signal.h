// Signal<Args...>: a multicast notification. Listeners run synchronously, in connection order,
// inside Emit. A listener may connect or disconnect any listener (itself included) during an
// emit: a listener disconnected mid-emit is not called afterwards; one connected mid-emit is
// first called by the next emit.
//
// Connections end when their Connection is disconnected, when a ScopedConnection holding it is
// destroyed, or when the signal itself is destroyed (the Connection then reads as disconnected).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace signal_detail {
struct SlotState {
  bool connected = true;
};
}  // namespace signal_detail

class Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<signal_detail::SlotState> s) : state_(std::move(s)) {}
  void Disconnect() {
    if (auto s = state_.lock()) s->connected = false;
    state_.reset();
  }
  bool connected() const {
    auto s = state_.lock();
    return s && s->connected;
  }

 private:
  std::weak_ptr<signal_detail::SlotState> state_;
};

// Disconnects on destruction; the usual member of a component that listens.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : c_(std::move(c)) {}  // NOLINT: implicit by design
  ScopedConnection(ScopedConnection&& o) noexcept : c_(std::exchange(o.c_, {})) {}
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      c_.Disconnect();
      c_ = std::exchange(o.c_, {});
    }
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { c_.Disconnect(); }
  void Disconnect() { c_.Disconnect(); }
  bool connected() const { return c_.connected(); }

 private:
  Connection c_;
};

template <typename... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() {
    for (auto& s : slots_) s.state->connected = false;
  }

  Connection Connect(Listener fn) {
    if (emitDepth_ == 0) Compact();
    Slot slot{std::make_shared<signal_detail::SlotState>(), std::make_shared<Listener>(std::move(fn))};
    Connection c(slot.state);
    slots_.push_back(std::move(slot));
    return c;
  }

  // Calls every listener connected when the emit began and still connected when its turn comes.
  void Emit(Args... args) {
    const std::size_t count = slots_.size();
    ++emitDepth_;
    for (std::size_t i = 0; i < count && i < slots_.size(); ++i) {
      // Copies keep the listener alive even if it disconnects itself while running.
      auto state = slots_[i].state;
      auto fn = slots_[i].fn;
      if (state->connected) (*fn)(args...);
    }
    if (--emitDepth_ == 0) Compact();
  }

  void DisconnectAll() {
    for (auto& s : slots_) s.state->connected = false;
    if (emitDepth_ == 0) slots_.clear();
  }

  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (const auto& s : slots_) n += s.state->connected ? 1 : 0;
    return n;
  }
  bool empty() const { return listenerCount() == 0; }

 private:
  struct Slot {
    std::shared_ptr<signal_detail::SlotState> state;
    std::shared_ptr<Listener> fn;
  };
  void Compact() {
    std::erase_if(slots_, [](const Slot& s) { return !s.state->connected; });
  }
  std::vector<Slot> slots_;
  int emitDepth_ = 0;
};
