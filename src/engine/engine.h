// The engine instance: owns the scene, time, random numbers, preferences, the registries of
// scenes and prefabs, and the platform services (physics, renderer, input, audio). One engine
// runs at a time; the static facades (Time, Random, Prefs, SceneManager ...) reach it.
//
// One frame (Frame):
//   services' BeginFrame (input) -> time advances -> services' EarlyUpdate -> pending Starts ->
//   fixed steps, each: FixedUpdate, services' FixedStep (physics step and its messages) -> pending
//   Starts -> Update -> sequences and invokes resume -> LateUpdate -> services' Render ->
//   end-of-frame sequences -> delayed and deferred destroys -> a pending scene load -> preferences
//   flush -> services' EndFrame.
// Game time per frame is capped at maximumDeltaTime (0.333 s) so a slow frame never spirals.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component_pool.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"

// A platform service plugged into the frame loop. Services are called in the order added.
class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual void BeginFrame() {}
  // After this frame's input is promoted and time has advanced, before fixed steps and Update:
  // where the UI claims touches so world input in the same frame can tell.
  virtual void EarlyUpdate() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void Render() {}
  virtual void EndFrame() {}
  // Called once before the engine tears the scene down.
  virtual void Shutdown() {}
};

struct EngineConfig {
  bool headless = true;              // no window; every frame lasts fixedFrameTime
  double fixedFrameTime = 1.0 / 60;  // headless frame length in seconds
  uint64_t seed = 1;                 // Random's initial state
  std::string dataDir;               // empty: $XDG_DATA_HOME/kerbside or ~/.local/share/kerbside
  std::string assetDir;              // empty: $KERBSIDE_ASSETS, else an installed binary's
                                     // share/kerbside/assets, else the source tree's assets/
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine, or null.
  static Engine* Current() { return current_; }
  // The running engine; asserts with a message when none runs.
  static Engine& Require();

  const EngineConfig& config() const { return config_; }
  Scene& scene() { return *scene_; }
  TimeState& time() { return time_; }
  RandomGenerator& random() { return random_; }
  PreferencesStore& prefs() { return prefs_; }
  InputService& input() { return input_; }
  const std::string& dataPath() const { return dataPath_; }
  const std::string& assetPath() const { return assetPath_; }
  // The 32 layer names (empty for unnamed layers); LayerMask reads and defines them.
  std::array<std::string, LayerMask::kLayerCount>& layerNames() { return layerNames_; }

  // [registries]
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
  void RegisterPrefab(Prefab prefab);
  const Prefab* FindPrefab(std::string_view name) const;

  // Loads a scene at the end of the current frame; false (and an error line) for unknown names.
  bool LoadScene(const std::string& name);
  // Loads a scene now; only for start-up and tests, outside a frame.
  bool LoadSceneNow(const std::string& name);
  int sceneLoadCount() const { return sceneLoads_; }

  // [frame loop]
  // Runs one frame of `unscaledDelta` seconds of real time.
  void Frame(double unscaledDelta);
  // Runs one frame: headless frames last fixedFrameTime, windowed ones the measured wall time
  // (sleeping to honour targetFrameRate).
  void Frame();
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Tells every component the application was paused or resumed.
  void SetApplicationPaused(bool paused);
  // OnApplicationQuit to every component, preferences saved, services shut down. Idempotent.
  void Shutdown();

  // [services]
  template <typename T>
  T* AddService(std::unique_ptr<T> service) {
    T* raw = service.get();
    services_.push_back(std::move(service));
    return raw;
  }
  template <typename T>
  T* GetService() const {
    for (const auto& s : services_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  // Every service that is a T (T may be an interface such as Overlay2DSource), in service order.
  template <typename T>
  std::vector<T*> GetServices() const {
    std::vector<T*> out;
    for (const auto& s : services_)
      if (auto* t = dynamic_cast<T*>(s.get())) out.push_back(t);
    return out;
  }

  // [internals used by the scene and sequences]
  HandleTable& handles() { return handles_; }
  ComponentPool& componentPool() { return componentPool_; }
  SequenceHandle StartSequence(Component& owner, Sequence sequence);
  void StopSequence(uint64_t id);
  void StopSequencesOf(uint64_t ownerSerial);
  void AddInvoke(Component& owner, std::string name, std::function<void()> fn, double delay,
                 double rate);
  void CancelInvokes(uint64_t ownerSerial, std::string_view name, bool all);
  bool IsInvoking(uint64_t ownerSerial, std::string_view name) const;
  size_t runningSequenceCount() const { return tasks_.size(); }

 private:
  void ForEachService(void (EngineService::*hook)());
  void ResumeTasks(bool endOfFrame);
  void Resume(SequenceTask& task);
  void RunInvokes();
  void ReapTasks();

  static inline Engine* current_ = nullptr;
  EngineConfig config_;
  std::string dataPath_;
  std::string assetPath_;
  HandleTable handles_;
  ComponentPool componentPool_;
  std::array<std::string, LayerMask::kLayerCount> layerNames_;
  HandleTable* previousHandles_ = nullptr;
  TimeState time_;
  RandomGenerator random_;
  PreferencesStore prefs_;
  InputService input_;
  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::map<std::string, Prefab, std::less<>> prefabs_;
  std::vector<std::unique_ptr<EngineService>> services_;
  std::unique_ptr<Scene> scene_;
  std::optional<std::string> pendingScene_;
  int sceneLoads_ = 0;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  double lastFrameWall_ = -1;
  double lastPrefsFlush_ = 0;

  std::vector<std::unique_ptr<SequenceTask>> tasks_;
  uint64_t nextTaskId_ = 1;
  struct InvokeEntry {
    uint64_t ownerSerial;
    std::string name;
    std::function<void()> fn;
    double at;
    double rate;  // < 0: once
    bool cancelled;
  };
  std::vector<InvokeEntry> invokes_;
};
