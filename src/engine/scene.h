// Scene and objects: GameObjects with a Transform and Components, in one Scene owned by the
// engine.
//
// [SECTION] Ref<T>: generation-checked handles
// [SECTION] Layers and tags
// [SECTION] Component: lifecycle hooks, sequences, Invoke
// [SECTION] Transform
// [SECTION] GameObject
// [SECTION] Prefabs
// [SECTION] Scene
// [SECTION] Free functions (Destroy, Instantiate, Find)
//
// Lifecycle contract (the engine calls hooks; game code never does):
// - Awake runs once, when the object is first active in the hierarchy. Components added while a
//   scene or prefab is being built are awoken together when the build ends, in creation order,
//   so an Awake can find every object of the same build.
// - OnEnable follows Awake (and every later enable); OnDisable precedes every disable,
//   deactivation and destruction.
// - Start runs once, before the component's first FixedUpdate or Update, and only while it is
//   active and enabled. Components created during a frame's Update start the next frame.
// - Update / FixedUpdate / LateUpdate run only for live components (active, enabled, started,
//   not being destroyed), in creation order. Hooks a class does not override cost nothing.
// - Destroy is deferred to the end of the frame; the object stops receiving hooks at once and its
//   Refs read as null once it is gone. OnDisable and OnDestroy run at that point.
//
// Hooks must be declared public in the component class (the engine takes their address to
// find out which ones a class overrides).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assert.h"
#include "engine/math.h"
#include "engine/sequence.h"

class Engine;
class Scene;
class GameObject;
class Component;
class Transform;
class Collider;
struct Collision;

// [SECTION] Ref<T>: generation-checked handles

// Every GameObject and Component is an Object with a serial unique in the process; the engine's
// handle table maps (slot, serial) to the live object.
class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  uint32_t slot() const { return slot_; }
  uint64_t serial() const { return serial_; }

 protected:
  Object();

 private:
  uint32_t slot_ = 0;
  uint64_t serial_ = 0;
};

class HandleTable {
 public:
  void Register(Object* o, uint32_t& slot, uint64_t& serial);
  void Unregister(uint32_t slot);
  Object* Lookup(uint32_t slot, uint64_t serial) const {
    return slot < entries_.size() && entries_[slot].serial == serial ? entries_[slot].object
                                                                     : nullptr;
  }
  size_t liveCount() const { return entries_.size() - free_.size(); }

  // The current engine's table; null when no engine runs.
  static const HandleTable* Current() { return current_; }

 private:
  friend class Engine;
  struct Entry {
    Object* object = nullptr;
    uint64_t serial = 0;
  };
  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  uint64_t nextSerial_ = 1;
  static inline HandleTable* current_ = nullptr;
};

// A reference to an object that may be destroyed: reads as null once the target is gone.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: implicit like a pointer
  Ref(T* p) {             // NOLINT: implicit like a pointer
    if (p) {
      slot_ = static_cast<const Object*>(p)->slot();
      serial_ = static_cast<const Object*>(p)->serial();
    }
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}  // NOLINT: upcast

  T* get() const {
    if (serial_ == 0) return nullptr;
    const HandleTable* table = HandleTable::Current();
    Object* o = table ? table->Lookup(slot_, serial_) : nullptr;
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const {
    T* target = get();
    KERBSIDE_ASSERT(target,
                    "Ref: dereferenced a null or destroyed handle; test it (if (ref)) first");
    return target;
  }
  T& operator*() const {
    T* target = get();
    KERBSIDE_ASSERT(target,
                    "Ref: dereferenced a null or destroyed handle; test it (if (ref)) first");
    return *target;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  // True once set, even if the target is gone: "was this ever assigned?"
  bool assigned() const { return serial_ != 0; }

 private:
  uint32_t slot_ = 0;
  uint64_t serial_ = 0;
};

// [SECTION] Layers and tags

// 32 named layers, shared by rendering (culling masks) and physics (the collision matrix).
struct LayerMask {
  static constexpr int kLayerCount = 32;
  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // Bit mask of the named layers; unknown names log an error and add nothing.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  // Names a layer for the whole engine (content does this once at start).
  static void Define(int layer, std::string name);
};

inline constexpr std::string_view kUntagged = "Untagged";

// [SECTION] Component: lifecycle hooks, sequences, Invoke

namespace hook_bits {
enum : uint32_t {
  Update = 1u << 0,
  FixedUpdate = 1u << 1,
  LateUpdate = 1u << 2,
  Triggers = 1u << 3,    // any of the three trigger messages
  Collisions = 1u << 4,  // any of the three collision messages
  TriggerStay = 1u << 5,
  CollisionStay = 1u << 6,
};
}

class Component : public Object {
 public:
  ~Component() override;
  // Components live in the running engine's ComponentPool (see engine/component_pool.h).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool value);
  bool isActiveAndEnabled() const;
  // Active, enabled, started and not being destroyed: the engine calls its per-frame hooks.
  bool live() const { return live_; }
  bool destroyed() const { return doomed_; }
  uint32_t hookMask() const { return hooks_; }

  template <typename T>
  T* GetComponent() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}

  // Starts `sequence` now: it runs until its first wait. Refused (error line, null handle) when
  // the component's object is inactive or being destroyed.
  SequenceHandle StartSequence(Sequence sequence);
  void StopSequence(SequenceHandle handle);
  void StopAllSequences();

  // Calls `fn` after `delay` seconds of scaled time; `name` identifies it for CancelInvoke.
  // Invokes survive deactivation and end with the component.
  void Invoke(std::string name, std::function<void()> fn, float delay);
  void InvokeRepeating(std::string name, std::function<void()> fn, float delay, float rate);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Scene;
  void RefreshLive();

  GameObject* gameObject_ = nullptr;
  uint32_t hooks_ = 0;
  int32_t listIndex_[3] = {-1, -1, -1};
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool doomed_ = false;
  bool live_ = false;
  bool pendingStart_ = false;
  // The concrete class, as scene_detail::ComponentTypeId gives it; 0 when unknown.
  uint32_t typeId_ = 0;
  template <typename T>
  friend T* ComponentCast(Component* c);
};

namespace scene_detail {
// Counts every change to the shape of the object tree, in any scene: a parent set, a component
// added or destroyed. A cache of something found through the tree (a UI rect's parent rect)
// is good while this stays the same.
inline uint64_t treeVersion = 1;
inline void TreeChanged() {
  ++treeVersion;
}

// Small dense ids for concrete component classes, handed out on first use (from 1).
uint32_t NextComponentTypeId();
template <typename T>
uint32_t ComponentTypeId() {
  static const uint32_t id = NextComponentTypeId();
  return id;
}
}  // namespace scene_detail

// dynamic_cast<T*>(c) for components, at the cost of a table look-up. A cast between two given
// classes always succeeds or fails alike and moves the pointer by the same offset, so it is
// worked out once per concrete class (by dynamic_cast, whose type-name comparisons made every
// GetComponent on a miss cost a walk of the class hierarchy) and kept per target type.
template <typename T>
T* ComponentCast(Component* c) {
  static_assert(std::is_polymorphic_v<T>, "ComponentCast<T>: T must be a class with virtuals");
  if (!c) return nullptr;
  const uint32_t id = c->typeId_;
  if (id == 0) return dynamic_cast<T*>(c);
  constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN, kNotA = PTRDIFF_MIN + 1;
  static std::vector<std::ptrdiff_t> offsets;  // by concrete class id; the engine is one thread
  if (id >= offsets.size()) offsets.resize(id + 1, kUnknown);
  std::ptrdiff_t& offset = offsets[id];
  if (offset == kUnknown) {
    T* t = dynamic_cast<T*>(c);
    offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA;
  }
  return offset == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}

namespace scene_detail {
template <typename T, typename Sig>
constexpr bool Overrides(Sig T::*, Sig Component::*) {
  return true;
}
template <typename Sig>
constexpr bool Overrides(Sig Component::*, Sig Component::*) {
  return false;
}
// Which per-frame and physics hooks T overrides, found at compile time.
template <typename T>
constexpr uint32_t HookMask() {
  uint32_t m = 0;
  if (Overrides(&T::Update, &Component::Update)) m |= hook_bits::Update;
  if (Overrides(&T::FixedUpdate, &Component::FixedUpdate)) m |= hook_bits::FixedUpdate;
  if (Overrides(&T::LateUpdate, &Component::LateUpdate)) m |= hook_bits::LateUpdate;
  if (Overrides(&T::OnTriggerStay, &Component::OnTriggerStay))
    m |= hook_bits::Triggers | hook_bits::TriggerStay;
  if (Overrides(&T::OnTriggerEnter, &Component::OnTriggerEnter) ||
      Overrides(&T::OnTriggerExit, &Component::OnTriggerExit))
    m |= hook_bits::Triggers;
  if (Overrides(&T::OnCollisionStay, &Component::OnCollisionStay))
    m |= hook_bits::Collisions | hook_bits::CollisionStay;
  if (Overrides(&T::OnCollisionEnter, &Component::OnCollisionEnter) ||
      Overrides(&T::OnCollisionExit, &Component::OnCollisionExit))
    m |= hook_bits::Collisions;
  return m;
}
}  // namespace scene_detail

// [SECTION] Transform

// Position, rotation and scale relative to the parent, with a cached world matrix. Every
// GameObject has exactly one, as its first component.
class Transform final : public Component {
 public:
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(Math::Euler(deg)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  Vector3 eulerAngles() const;

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const;

  void Translate(const Vector3& delta, bool worldSpace = false);
  void Rotate(const Vector3& eulerDeg, bool worldSpace = false);
  void LookAt(const Vector3& target, const Vector3& up = Vector3(0, 1, 0));

  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Finds a descendant by name or by a path "Arm/Claw/Finger" (inactive ones included).
  Transform* Find(std::string_view nameOrPath) const;
  // Depth-first search of the whole subtree for the first object of that name.
  Transform* FindDeep(std::string_view name) const;
  bool IsChildOf(const Transform* ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // Moves it after all its siblings (an index past the end is clamped to the last place).
  void SetAsLastSibling() { SetSiblingIndex(parent_ ? parent_->childCount() : 0); }

  // Counts every change to this transform's world pose, whether made on it or on an ancestor.
  // Physics compares it against the value it last synchronised.
  uint64_t worldVersion() const;

 private:
  friend class GameObject;
  friend class Scene;
  void MarkDirty();
  void UpdateWorld() const;

  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 world_{1.0f};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  mutable bool dirty_ = true;
  uint64_t localVersion_ = 0;
  mutable uint64_t worldVersion_ = 0;
};

// [SECTION] GameObject

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void set_layer(int layer);
  // Sets the layer of this object and every descendant.
  void SetLayerRecursively(int layer);

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  bool destroyed() const { return doomed_; }

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Component");
    static_assert(!std::is_same_v<T, Transform>, "every GameObject already has its Transform");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* c = owned.get();
    Attach(std::move(owned), scene_detail::HookMask<T>(), scene_detail::ComponentTypeId<T>());
    return c;
  }
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->doomed_) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->doomed_) out.push_back(t);
    return out;
  }
  // Calls fn(T&) for each T on this object in order, as GetComponents would list them, without
  // building the list: the UI's walks visit every node every frame.
  template <typename T, typename F>
  void ForEachComponent(F&& fn) const {
    for (size_t i = 0; i < components_.size(); ++i)  // by index: fn may add components
      if (auto* t = ComponentCast<T>(components_[i].get()); t && !components_[i]->doomed_) fn(*t);
  }
  // Searches this object, then its descendants depth first (inactive ones only when asked).
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Searches this object, then its ancestors.
  template <typename T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The hooks (hook_bits) that any of its components overrides, enabled or not.
  uint32_t hookMask() const { return hooks_; }

 private:
  friend class Scene;
  friend class Component;
  friend class Transform;
  GameObject(Scene* scene, std::string name);
  void Attach(std::unique_ptr<Component> c, uint32_t hooks, uint32_t typeId);
  void PropagateActive();

  Scene* scene_;
  std::string name_;
  std::string tag_{kUntagged};
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool doomed_ = false;
  bool survivesLoad_ = false;
  size_t sceneIndex_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  uint32_t hooks_ = 0;
};

template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children())
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    if (!includeInactive && !g->activeInHierarchy_) continue;
    for (T* t : g->GetComponents<T>()) out.push_back(t);
    const auto& kids = g->transform_->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

// [SECTION] Prefabs

// A prefab is a named builder: it creates an object hierarchy in the scene and returns its
// root. Builders are plain functions taking a definition struct where they need parameters.
using PrefabBuilder = std::function<GameObject*(Scene&)>;
struct Prefab {
  std::string name;
  PrefabBuilder build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

using SceneBuilder = std::function<void(Scene&)>;

// [SECTION] Scene

class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  const std::string& name() const { return name_; }

  GameObject* CreateObject(std::string name, Transform* parent = nullptr);

  // Builds the prefab (its components wake together when it is complete) and places its root at
  // a world pose, optionally under a parent (the world pose is kept).
  GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);

  // Components added inside a build wake together when the outermost build ends.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();

  void Destroy(GameObject* object, float delay = 0);
  void Destroy(Component* component, float delay = 0);
  // Moves a root object out of scene loads: it and its subtree survive LoadScene.
  void DontDestroyOnLoad(GameObject* object);

  // First active object with that name (or root path "A/B"), in creation order.
  GameObject* Find(std::string_view nameOrPath) const;
  // Like Find, inactive objects included.
  GameObject* FindIncludingInactive(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* g : objects_)
      if (g && !g->doomed_ && (includeInactive || g->activeInHierarchy_))
        if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* g : objects_)
      if (g && !g->doomed_ && (includeInactive || g->activeInHierarchy_))
        for (T* t : g->GetComponents<T>()) out.push_back(t);
    return out;
  }
  std::vector<GameObject*> rootObjects() const;
  size_t objectCount() const { return liveObjects_; }

  // Frame phases, called by the engine.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void FlushDestroys();
  void Broadcast(const std::function<void(Component&)>& fn);
  // Destroys every object not marked to survive, then runs `builder` as one build.
  void Load(const std::string& name, const SceneBuilder& builder);
  void DestroyAll();

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  enum HookList { kUpdateList, kFixedList, kLateList, kHookLists };

  GameObject* BuildPrefab(const Prefab& prefab, const std::function<void(Transform&)>& place);
  void Register(Component* c);
  void Unregister(Component* c);
  void Wake(Component* c);
  void Enable(Component* c);
  void Disable(Component* c);
  void MarkDoomed(GameObject* g);
  void DestroyNow(GameObject* g);
  void DestroyComponentNow(Component* c);
  void ScheduleStart(Component* c);
  void RunList(HookList list, void (Component::*hook)());
  void CompactLists();

  Engine& engine_;
  std::string name_;
  std::vector<GameObject*> objects_;  // owned; creation order; null once destroyed
  size_t liveObjects_ = 0;
  std::vector<Component*> lists_[kHookLists];
  bool listsDirty_ = false;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Component>> pendingWake_;
  int buildDepth_ = 0;
  std::vector<Ref<GameObject>> doomedObjects_;
  std::vector<Ref<Component>> doomedComponents_;
  struct Delayed {
    Ref<GameObject> object;
    Ref<Component> component;
    double at;
  };
  std::vector<Delayed> delayed_;
};

// [SECTION] Free functions (Destroy, Instantiate, Find)
// They act on the current engine's scene.

void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
void DontDestroyOnLoad(GameObject* object);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);

struct SceneManager {
  // Loads the named scene at the end of the frame. An unknown name logs an error and keeps the
  // current scene.
  static void LoadScene(const std::string& name);
  static const std::string& ActiveSceneName();
};

struct Prefabs {
  // The registered prefab of that name; an empty Prefab (and an error line) when unknown.
  static Prefab Get(std::string_view name);
};
