/*
 * Runs the one current Engine: its setup and teardown, its frame loop, and the coroutines and
 * delayed calls that live inside that loop. Frame advances the clock, runs as many fixed steps as
 * the accumulated time holds, then goes through updates, sequences, invokes, late updates and
 * rendering. Stopping a sequence, cancelling an invoke or calling LoadScene only records the
 * request. The frame acts on it at a set point, so the loops over tasks and invokes keep valid
 * indices while user code runs.
 */
#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <SDL.h>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/step_motion.h"

#ifndef KERBSIDE_ASSET_DIR
#define KERBSIDE_ASSET_DIR "assets"
#endif
#ifndef KERBSIDE_INSTALLED_ASSETS
#define KERBSIDE_INSTALLED_ASSETS "../share/kerbside/assets"
#endif

namespace {
// Serials never repeat within a process, so a Ref kept from an earlier engine reads as null.
uint64_t g_engineCount = 0;

constexpr double kTimeTolerance = 1e-7;

double WallSeconds() {
  using namespace std::chrono;
  // A steady clock, so changing the system time cannot make a frame jump.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The assets an installed binary carries: found from the binary's own folder, so a prefix can be
// moved or unpacked anywhere. Empty when the binary is not installed (a build tree's binary).
std::string InstalledAssetPath() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::filesystem::path installed = std::filesystem::path(base) / KERBSIDE_INSTALLED_ASSETS;
  SDL_free(base);
  std::error_code ec;
  // The error_code overload returns false for a missing folder instead of throwing.
  if (!std::filesystem::is_directory(installed / "Resources", ec)) return {};
  return installed.lexically_normal().string();
}

// The first match wins: the configured folder, a non-empty KERBSIDE_ASSETS, the installed assets,
// then the compiled-in folder.
std::string ResolveAssetPath(const std::string& configured) {
  if (!configured.empty()) return configured;
  if (const char* env = std::getenv("KERBSIDE_ASSETS"); env && *env) return env;
  if (std::string installed = InstalledAssetPath(); !installed.empty()) return installed;
  return KERBSIDE_ASSET_DIR;
}
}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  if (current_) {
    std::fprintf(stderr,
                 "Engine: another engine is running; destroy it before creating a new one\n");
    std::abort();
  }
  current_ = this;
  ResetMissingReports();  // a new run reports each missing behaviour again
  previousHandles_ = HandleTable::current_;
  HandleTable::current_ = &handles_;
  // Gives each engine its own range of 2^40 serials: the first starts at 2^40 + 1, the second at
  // 2^41 + 1.
  handles_.nextSerial_ = (++g_engineCount << 40) + 1;

  static constexpr const char* kBuiltinLayers[] = {"Default", "TransparentFX", "Ignore Raycast",
                                                   "",        "Water",         "UI"};
  for (size_t i = 0; i < std::size(kBuiltinLayers); ++i) layerNames_[i] = kBuiltinLayers[i];

  dataPath_ = config_.dataDir.empty() ? Files::DefaultDataPath() : config_.dataDir;
  assetPath_ = ResolveAssetPath(config_.assetDir);
  // The folder must exist before prefs, whose file lies in it, can be saved.
  Files::CreateDirectory(dataPath_);
  random_.Seed(config_.seed);
  prefs_.Open(dataPath_ + "/prefs.json");
  scene_ = std::make_unique<Scene>(*this);
}

// The order matters: components hear of the quit while everything still exists, then objects,
// coroutine frames, the scene and the services go. current_ is cleared last, so code run during
// the teardown can still reach the engine.
Engine::~Engine() {
  Shutdown();
  scene_->DestroyAll();
  ReapTasks();
  // ReapTasks has already destroyed and erased the ended tasks, so this loop destroys each
  // remaining frame once.
  for (auto& t : tasks_)
    if (t->root) t->root.destroy();
  tasks_.clear();
  scene_.reset();
  services_.clear();
  HandleTable::current_ = previousHandles_;
  current_ = nullptr;
}

Engine& Engine::Require() {
  if (!current_) {
    std::fprintf(stderr,
                 "Kerbside: no engine is running; create an Engine before using scenes, time, "
                 "random or prefs\n");
    std::abort();
  }
  return *current_;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
  scenes_[name] = std::move(builder);
}

void Engine::RegisterPrefab(Prefab prefab) {
  // Copied first, because the move below takes the prefab's contents, name included.
  std::string name = prefab.name;
  prefabs_[name] = std::move(prefab);
}

const Prefab* Engine::FindPrefab(std::string_view name) const {
  auto it = prefabs_.find(name);
  return it == prefabs_.end() ? nullptr : &it->second;
}

bool Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    LogError(Str("LoadScene: no scene is registered as '", name, "'; the current scene stays"));
    return false;
  }
  // Only notes the name; Frame loads it after rendering. A second call before then replaces the
  // first.
  pendingScene_ = name;
  return true;
}

bool Engine::LoadSceneNow(const std::string& name) {
  if (!HasScene(name)) {
    LogError(Str("LoadScene: no scene is registered as '", name, "'; the current scene stays"));
    return false;
  }
  // An immediate load also drops a waiting LoadScene request, which would otherwise replace this
  // scene at the end of the frame.
  pendingScene_.reset();
  scene_->Load(name, scenes_.at(name));
  ++sceneLoads_;
  return true;
}

// [frame loop]

void Engine::Frame() {
  if (config_.headless) {
    Frame(config_.fixedFrameTime);
    return;
  }
  double now = WallSeconds();
  // The first frame has no predecessor, so it pretends one came 1/60 s earlier.
  if (lastFrameWall_ < 0) lastFrameWall_ = now - 1.0 / 60;
  if (time_.targetFrameRate > 0) {
    const double wanted = 1.0 / time_.targetFrameRate;
    if (now - lastFrameWall_ < wanted) {
      // At a target of 50 frames a second, a frame that took 12 ms sleeps 8 ms. The clock is read
      // again afterwards, so an overlong sleep counts in this frame's delta.
      std::this_thread::sleep_for(std::chrono::duration<double>(wanted - (now - lastFrameWall_)));
      now = WallSeconds();
    }
  }
  const double dt = now - lastFrameWall_;
  lastFrameWall_ = now;
  Frame(dt);
}

void Engine::Frame(double unscaledDelta) {
  if (shutDown_) return;
  ForEachService(&EngineService::BeginFrame);
  input_.BeginFrame();

  unscaledDelta = std::max(0.0, unscaledDelta);
  time_.unscaledDeltaTime = unscaledDelta;
  time_.unscaledTime += unscaledDelta;
  // The cap applies before the time scale, and only to scaled time: with a cap of 0.1 s and a
  // scale of 2, a 0.5 s frame gives deltaTime 0.2 while unscaledDeltaTime stays 0.5.
  time_.deltaTime = std::min(unscaledDelta, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;
  ForEachService(&EngineService::EarlyUpdate);

  scene_->RunStarts();
  time_.accumulator += time_.deltaTime;
  // A small tolerance keeps 1/60 s frames from drifting a step late through rounding.
  while (time_.accumulator >= time_.fixedDeltaTime - 1e-9) {
    time_.accumulator -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    StepMotion& motion = StepMotion::Of(*this);
    motion.BeginStep();
    scene_->RunFixedUpdate();
    // Goes by index for the same reason as ForEachService, which cannot pass the step length.
    for (size_t i = 0; i < services_.size(); ++i)
      services_[i]->FixedStep(static_cast<float>(time_.fixedDeltaTime));
    motion.StampStepEnd();
    time_.inFixedStep = false;
  }
  // The tolerance can let a step start slightly early and leave a tiny negative remainder.
  if (time_.accumulator < 0) time_.accumulator = 0;

  // Runs again because the fixed steps may have created components.
  scene_->RunStarts();
  scene_->RunUpdate();
  ResumeTasks(false);
  RunInvokes();
  scene_->RunLateUpdate();
  ForEachService(&EngineService::Render);
  // This second pass resumes only the sequences waiting for the end of the frame, after the
  // services have rendered.
  ResumeTasks(true);
  ReapTasks();
  scene_->FlushDestroys();

  if (pendingScene_) {
    // The name is copied and the request cleared before loading, so a LoadScene call made during
    // the load survives for the next frame.
    const std::string name = *pendingScene_;
    pendingScene_.reset();
    scene_->Load(name, scenes_.at(name));
    ++sceneLoads_;
  }
  // Changed prefs are written at most once per second of unscaled time, so saving goes on while
  // the time scale is 0.
  if (prefs_.dirty() && time_.unscaledTime - lastPrefsFlush_ >= 1.0) {
    prefs_.Save();
    lastPrefsFlush_ = time_.unscaledTime;
  }
  ForEachService(&EngineService::EndFrame);
}

// By index: a service may be added from inside another's call (a component creating the first
// canvas in a physics message); it joins from the next call on.
void Engine::ForEachService(void (EngineService::*hook)()) {
  for (size_t i = 0; i < services_.size(); ++i) (services_[i].get()->*hook)();
}

void Engine::SetApplicationPaused(bool paused) {
  scene_->Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
  if (paused) prefs_.Save();
}

void Engine::Shutdown() {
  if (shutDown_) return;
  // Set before the broadcast, so a Shutdown call from a quit handler returns at once, as does the
  // destructor's call after an explicit Shutdown.
  shutDown_ = true;
  scene_->Broadcast([](Component& c) { c.OnApplicationQuit(); });
  prefs_.Save();
  for (auto& s : services_) s->Shutdown();
}

// [sequences]

void sequence_detail::SetWait(SequenceTask* task, WaitKind kind, double seconds) {
  if (!task) return;
  const TimeState& t = Engine::Require().time();
  task->wait = kind;
  // Remembering the frame keeps a wait from ending in the frame that began it, even one of zero
  // seconds.
  task->frameSet = t.frameCount;
  task->until = (kind == WaitKind::RealtimeSeconds ? t.unscaledTime : t.time) + seconds;
}

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  // When a nested sequence ends, its parent becomes current and continues at once. Without that
  // update the next Resume would resume the finished child. After a stop the parent is not
  // continued, and the no-op handle returns control to Resume.
  if (p.continuation && !(p.task && p.task->stopped)) {
    if (p.task) p.task->current = p.continuation;
    return p.continuation;
  }
  if (p.task) p.task->finished = true;
  return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
  try {
    // Rethrowing the exception in flight is how its type and message become available here.
    throw;
  } catch (const std::exception& e) {
    LogError(Str("A sequence stopped on an exception: ", e.what()));
  } catch (...) {
    LogError("A sequence stopped on an unknown exception");
  }
  // Set before the final awaiter runs, so a parent does not carry on after its child failed.
  if (task) task->stopped = true;
}

// Awaiting a nested sequence hands it the parent's task, links it back to the parent and makes it
// current. Returning its handle starts it right away, without waiting for a frame.
std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
  SequenceTask* task = parent.promise().task;
  h_.promise().task = task;
  h_.promise().continuation = parent;
  if (task) task->current = h_;
  return h_;
}

SequenceHandle Engine::StartSequence(Component& owner, Sequence sequence) {
  if (!sequence) return {};
  if (owner.destroyed() || !owner.gameObject().activeInHierarchy()) {
    LogError(Str("StartSequence: '", owner.gameObject().name(),
                 "' is inactive or being destroyed, so the sequence was not started"));
    return {};
  }
  auto task = std::make_unique<SequenceTask>();
  // From here the task owns the coroutine frame, and ReapTasks or the engine's destructor destroys
  // it.
  task->root = sequence.Release();
  task->root.promise().task = task.get();
  task->current = task->root;
  task->ownerSerial = owner.serial();
  task->id = nextTaskId_++;
  SequenceTask* raw = task.get();
  tasks_.push_back(std::move(task));
  // Runs the body up to its first wait before returning. The raw pointer holds even if the body
  // starts more sequences, because the vector may move its unique_ptrs but not the tasks they own.
  Resume(*raw);
  return {raw->id};
}

void Engine::Resume(SequenceTask& task) {
  // The running flag stops a sequence from being resumed from inside its own body, which is
  // undefined for a coroutine that is not suspended.
  if (task.stopped || task.finished || task.running) return;
  task.wait = WaitKind::None;
  task.running = true;
  task.current.resume();
  task.running = false;
}

void Engine::ResumeTasks(bool endOfFrame) {
  // The count is taken once, so sequences started during this pass, which have already run to
  // their first wait, are not looked at until the next one.
  const size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    SequenceTask& t = *tasks_[i];
    if (t.stopped || t.finished || t.running) continue;
    bool ready = false;
    const bool laterFrame = time_.frameCount > t.frameSet;
    // The tolerance absorbs the rounding of summed frame times (30 frames of 1/60 s is 0.5 s).
    switch (t.wait) {
      case WaitKind::EndOfFrame:
        ready = endOfFrame;
        break;
      case WaitKind::NextFrame:
        ready = !endOfFrame && laterFrame;
        break;
      case WaitKind::ScaledSeconds:
        ready = !endOfFrame && laterFrame && time_.time >= t.until - kTimeTolerance;
        break;
      case WaitKind::RealtimeSeconds:
        ready = !endOfFrame && laterFrame && time_.unscaledTime >= t.until - kTimeTolerance;
        break;
      case WaitKind::Until:
        // The predicate is polled at most once a frame, starting the frame after the wait began.
        ready = !endOfFrame && laterFrame && t.predicate && t.predicate();
        break;
      case WaitKind::None:
        break;
    }
    if (ready) Resume(t);
  }
}

void Engine::ReapTasks() {
  std::erase_if(tasks_, [](const std::unique_ptr<SequenceTask>& t) {
    // A running task is kept even when stopped, since destroying a coroutine that is executing is
    // undefined.
    if (t->running || !(t->finished || t->stopped)) return false;
    t->root.destroy();
    return true;
  });
}

// Only sets a flag: a sequence that stops itself still runs on to its next suspension, and
// ReapTasks removes it later.
void Engine::StopSequence(uint64_t id) {
  for (auto& t : tasks_)
    if (t->id == id) t->stopped = true;
}

void Engine::StopSequencesOf(uint64_t ownerSerial) {
  for (auto& t : tasks_)
    if (t->ownerSerial == ownerSerial) t->stopped = true;
}

// [invokes]

void Engine::AddInvoke(Component& owner, std::string name, std::function<void()> fn, double delay,
                       double rate) {
  if (owner.destroyed()) return;
  invokes_.push_back(
      {owner.serial(), std::move(name), std::move(fn), time_.time + delay, rate, false});
}

void Engine::RunInvokes() {
  const size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled || invokes_[i].at > time_.time + kTimeTolerance) continue;
    // Copy: the call may add invokes and move the vector.
    std::function<void()> fn = invokes_[i].fn;
    // A negative rate means a single call. It is marked cancelled before the call, so IsInvoking
    // no longer counts it and the function may schedule itself again.
    if (invokes_[i].rate < 0)
      invokes_[i].cancelled = true;
    else
      invokes_[i].at += std::max(invokes_[i].rate, time_.fixedDeltaTime);
    fn();
  }
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

// Marks entries instead of erasing them, because an invoked function may call this while
// RunInvokes is still walking the vector by index.
void Engine::CancelInvokes(uint64_t ownerSerial, std::string_view name, bool all) {
  for (auto& e : invokes_)
    if (e.ownerSerial == ownerSerial && (all || e.name == name)) e.cancelled = true;
}

bool Engine::IsInvoking(uint64_t ownerSerial, std::string_view name) const {
  for (const auto& e : invokes_)
    if (!e.cancelled && e.ownerSerial == ownerSerial && e.name == name) return true;
  return false;
}
