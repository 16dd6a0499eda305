/*
 * Runs the life of objects and components, from handle registration through waking and per-frame
 * hooks to deferred destruction. A new component is filed in the hook lists, then woken at once or
 * queued until the outermost build ends; enabling it queues its Start, and the frame passes call
 * it while its cached live flag is set. Destroying first marks things doomed and frees them in a
 * later flush, so pointers held by a running pass stay usable. Code that changes the enabled,
 * awoken, started, doomed or active state has to refresh the live flag afterwards.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"

// [SECTION] Object and HandleTable

Object::Object() {
  Engine::Require().handles().Register(this, slot_, serial_);
}

Object::~Object() {
  // Current may be null, and then there is no table to leave.
  if (Engine* e = Engine::Current()) e->handles().Unregister(slot_);
}

void HandleTable::Register(Object* o, uint32_t& slot, uint64_t& serial) {
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  // The table does not reuse serials, so an old Ref fails Lookup even when its slot is taken
  // again. If slot 3 is freed with serial 7 and reissued with 12, a Ref holding (3, 7) reads null.
  serial = nextSerial_++;
  entries_[slot] = {o, serial};
}

void HandleTable::Unregister(uint32_t slot) {
  // Keeps a slot from entering the free list twice, which would hand it to two objects.
  if (slot >= entries_.size() || entries_[slot].object == nullptr) return;
  entries_[slot] = {};
  free_.push_back(slot);
}

// [SECTION] Layers

int LayerMask::NameToLayer(std::string_view name) {
  // An empty name would otherwise match the first layer whose entry is empty.
  if (name.empty()) return -1;
  const auto& names = Engine::Require().layerNames();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Engine::Require().layerNames()[layer];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    const int layer = NameToLayer(n);
    if (layer < 0) {
      LogError(Str("LayerMask.GetMask: no layer is named '", n, "'"));
      continue;
    }
    // Layers 0 and 5 give 1 | 32 = 33. The unsigned 1 keeps the shift well defined for layer 31.
    mask |= 1u << layer;
  }
  return mask;
}

void LayerMask::Define(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) {
    LogError(Str("LayerMask.Define: layer ", layer, " is outside 0..31"));
    return;
  }
  Engine::Require().layerNames()[layer] = std::move(name);
}

// [SECTION] Component

Component::~Component() = default;

void* Component::operator new(std::size_t size) {
  return Engine::Require().componentPool().Allocate(size);
}

// Because the destructor is virtual, the size passed here is that of the concrete class, the same
// number Allocate was given.
void Component::operator delete(void* p, std::size_t size) {
  // Components are only destroyed while their engine runs (it destroys its scene first).
  Engine::Require().componentPool().Free(p, size);
}

Transform& Component::transform() const {
  return gameObject_->transform();
}
Scene& Component::scene() const {
  return gameObject_->scene();
}

// Computed afresh and without regard to awoken_ or started_, so it can be true before Start has
// run, when live() is still false.
bool Component::isActiveAndEnabled() const {
  return enabled_ && !doomed_ && gameObject_->activeInHierarchy_;
}

void Component::RefreshLive() {
  live_ = enabled_ && awoken_ && started_ && !doomed_ && gameObject_->activeInHierarchy_;
}

void Component::set_enabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Before Awake no hook is sent; Wake reads enabled_ later and calls Enable itself if it is still
  // set.
  if (awoken_ && !doomed_ && gameObject_->activeInHierarchy_) {
    if (value)
      scene().Enable(this);
    else
      scene().Disable(this);
  }
  RefreshLive();
}

SequenceHandle Component::StartSequence(Sequence sequence) {
  return scene().engine().StartSequence(*this, std::move(sequence));
}
void Component::StopSequence(SequenceHandle handle) {
  scene().engine().StopSequence(handle.id);
}
void Component::StopAllSequences() {
  scene().engine().StopSequencesOf(serial());
}

void Component::Invoke(std::string name, std::function<void()> fn, float delay) {
  // The -1 stands where InvokeRepeating passes its rate; the clamp to 0 there keeps a negative
  // rate from looking like a single call.
  scene().engine().AddInvoke(*this, std::move(name), std::move(fn), delay, -1);
}
void Component::InvokeRepeating(std::string name, std::function<void()> fn, float delay,
                                float rate) {
  scene().engine().AddInvoke(*this, std::move(name), std::move(fn), delay, std::max(rate, 0.0f));
}
void Component::CancelInvoke(std::string_view name) {
  scene().engine().CancelInvokes(serial(), name, false);
}
void Component::CancelInvoke() {
  scene().engine().CancelInvokes(serial(), {}, true);
}
bool Component::IsInvoking(std::string_view name) const {
  return scene().engine().IsInvoking(serial(), name);
}

// [SECTION] GameObject

uint32_t scene_detail::NextComponentTypeId() {
  static uint32_t next = 0;
  // The first id is 1, which leaves 0 to mean "unknown" in ComponentCast.
  return ++next;
}

GameObject::GameObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {
  // The Transform bypasses Attach: it joins no hook list and counts as awoken and started from
  // birth. It must stay entry 0, since the loops that send lifecycle hooks begin at index 1 to
  // pass over it.
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  t->typeId_ = scene_detail::ComponentTypeId<Transform>();
  t->awoken_ = t->started_ = true;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Components go in reverse order of creation, the Transform last.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::set_layer(int layer) {
  if (layer < 0 || layer >= LayerMask::kLayerCount) {
    LogError(Str("GameObject.layer: ", layer, " is outside 0..31 on '", name_, "'"));
    return;
  }
  layer_ = layer;
}

void GameObject::SetLayerRecursively(int layer) {
  set_layer(layer);
  for (Transform* c : transform_->children()) c->gameObject().SetLayerRecursively(layer);
}

void GameObject::Attach(std::unique_ptr<Component> owned, uint32_t hooks, uint32_t typeId) {
  Component* c = owned.get();
  c->gameObject_ = this;
  c->hooks_ = hooks;
  c->typeId_ = typeId;
  hooks_ |= hooks;
  components_.push_back(std::move(owned));
  scene_detail::TreeChanged();
  scene_->Register(c);
  // A component added to a doomed object is never awoken; it is freed together with the object.
  if (doomed_) {
    c->doomed_ = true;
    return;
  }
  // Outside a build, Awake and OnEnable run before AddComponent returns. On an inactive object
  // neither branch applies, and PropagateActive wakes the component later.
  if (scene_->buildDepth_ > 0)
    scene_->pendingWake_.emplace_back(c);
  else if (activeInHierarchy_)
    scene_->Wake(c);
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  PropagateActive();
}

void GameObject::PropagateActive() {
  Transform* p = transform_->parent();
  const bool now = activeSelf_ && (p == nullptr || p->gameObject().activeInHierarchy_);
  // Descendants depend on this object only through activeInHierarchy_, so an unchanged value ends
  // the walk.
  if (now == activeInHierarchy_) return;
  // Set before the hooks run, so they see the new state. If a hook flips it back, the nested call
  // walks the components itself and the loop below stops.
  activeInHierarchy_ = now;
  Engine& engine = scene_->engine();
  // Index loops: hooks may add components or children while we walk.
  for (size_t i = 1; i < components_.size() && activeInHierarchy_ == now; ++i) {
    Component* c = components_[i].get();
    if (c->doomed_) continue;
    if (now) {
      if (!c->awoken_) {
        if (scene_->buildDepth_ == 0) scene_->Wake(c);
      } else if (c->enabled_) {
        scene_->Enable(c);
      }
    } else {
      if (c->awoken_ && c->enabled_) scene_->Disable(c);
      // Deactivation ends sequences even on a disabled component, but leaves its invokes in place.
      engine.StopSequencesOf(c->serial());
    }
    c->RefreshLive();
  }
  // The copy keeps this loop valid if a hook changes the child list. Each child works from its
  // parent's current flag, not from `now`.
  const std::vector<Transform*> kids = transform_->children();
  for (Transform* k : kids) k->gameObject().PropagateActive();
}

// [SECTION] Scene

Scene::Scene(Engine& engine) : engine_(engine) {}

Scene::~Scene() {
  DestroyAll();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  auto* g = new GameObject(this, std::move(name));
  // Remembering the position lets DestroyNow clear the entry without a search.
  g->sceneIndex_ = objects_.size();
  objects_.push_back(g);
  ++liveObjects_;
  if (parent) {
    g->transform_->SetParent(parent, false);
    // The child is marked but not queued: DestroyNow reaches it by walking down from the doomed
    // ancestor.
    if (parent->gameObject().doomed_) MarkDoomed(g);
  }
  return g;
}

GameObject* Scene::BuildPrefab(const Prefab& prefab, const std::function<void(Transform&)>& place) {
  if (!prefab) {
    LogError(
        "Instantiate: the prefab is empty; register it with Engine::RegisterPrefab and fetch it by "
        "name");
    return nullptr;
  }
  // The placement happens inside the build, so the prefab's Awake hooks see their final pose.
  BeginBuild();
  GameObject* root = prefab.build(*this);
  if (root)
    place(root->transform());
  else
    LogError(Str("Instantiate: prefab '", prefab.name, "' built nothing"));
  // Also reached when the builder returned null, because an unbalanced depth would hold back all
  // later waking.
  EndBuild();
  return root;
}

GameObject* Scene::Instantiate(const Prefab& prefab, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
  return BuildPrefab(prefab, [&](Transform& t) {
    // Parenting comes first, so the world pose set next is converted to a local one against the
    // new parent.
    if (parent) t.SetParent(parent, true);
    t.SetPositionAndRotation(position, rotation);
  });
}

GameObject* Scene::Instantiate(const Prefab& prefab, Transform* parent) {
  return BuildPrefab(prefab, [&](Transform& t) {
    // The root keeps its local pose: built at (0, 1, 0) under an unrotated, unscaled parent at (5,
    // 0, 0), it ends up at (5, 1, 0).
    if (parent) t.SetParent(parent, false);
  });
}

void Scene::EndBuild() {
  if (buildDepth_ <= 0) {
    LogError("Scene.EndBuild without a matching BeginBuild");
    return;
  }
  if (--buildDepth_ > 0) return;
  std::vector<Ref<Component>> wake;
  // The member is emptied before any hook runs, since an Awake may instantiate a prefab and so
  // queue and wake components of its own.
  wake.swap(pendingWake_);
  for (const Ref<Component>& r : wake) {
    Component* c = r.get();
    // Tested again because an earlier Awake in this loop may have destroyed, deactivated or
    // already woken this component.
    if (c && !c->awoken_ && !c->doomed_ && c->gameObject_->activeInHierarchy_) Wake(c);
  }
}

void Scene::Register(Component* c) {
  static constexpr uint32_t bits[kHookLists] = {hook_bits::Update, hook_bits::FixedUpdate,
                                                hook_bits::LateUpdate};
  for (int k = 0; k < kHookLists; ++k) {
    if (!(c->hooks_ & bits[k])) continue;
    // The stored index lets Unregister find the entry directly; appending keeps creation order.
    c->listIndex_[k] = static_cast<int32_t>(lists_[k].size());
    lists_[k].push_back(c);
  }
}

void Scene::Unregister(Component* c) {
  for (int k = 0; k < kHookLists; ++k) {
    if (c->listIndex_[k] < 0) continue;
    // Leaves a hole instead of erasing, since a shift would make other stored indices wrong and
    // cause a running pass to skip entries. CompactLists closes it later.
    lists_[k][static_cast<size_t>(c->listIndex_[k])] = nullptr;
    c->listIndex_[k] = -1;
    listsDirty_ = true;
  }
}

void Scene::Wake(Component* c) {
  if (!c->awoken_) {
    // Set before the call, so a nested Wake cannot run Awake twice.
    c->awoken_ = true;
    c->Awake();
  }
  // Awake may have disabled, destroyed or deactivated the component, so its state is read again.
  if (c->enabled_ && !c->doomed_ && c->gameObject_->activeInHierarchy_) Enable(c);
  c->RefreshLive();
}

void Scene::Enable(Component* c) {
  c->OnEnable();
  // Start waits for RunStarts. A component that has already started goes live again at the refresh
  // below.
  if (!c->started_) ScheduleStart(c);
  c->RefreshLive();
}

void Scene::Disable(Component* c) {
  c->OnDisable();
  c->RefreshLive();
}

void Scene::ScheduleStart(Component* c) {
  // The flag holds the queue to one entry for a component toggled several times before it starts.
  if (c->started_ || c->pendingStart_) return;
  c->pendingStart_ = true;
  pendingStart_.emplace_back(c);
}

void Scene::RunStarts() {
  // Index loop: a Start may create components that start in the same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].get();
    if (!c) continue;
    // Cleared before the test, so a component skipped for being disabled can be queued again by
    // its next Enable.
    c->pendingStart_ = false;
    if (c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
    c->RefreshLive();
  }
  pendingStart_.clear();
}

void Scene::RunFixedUpdate() {
  auto& list = lists_[kFixedList];
  // The count is fixed before the pass, so components added by a hook are not reached, and
  // indexing survives a reallocation of the list.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = list[i]; c && c->live_) c->FixedUpdate();
}

void Scene::RunUpdate() {
  // As in RunFixedUpdate, live_ is read just before each call: a component that an earlier Update
  // disabled or destroyed is skipped in the same pass.
  auto& list = lists_[kUpdateList];
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = list[i]; c && c->live_) c->Update();
}

void Scene::RunLateUpdate() {
  auto& list = lists_[kLateList];
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = list[i]; c && c->live_) c->LateUpdate();
}

// Moves survivors down in order and rewrites their indices: [A, null, B] becomes [A, B], and B's
// index goes from 2 to 1. It must not run during a frame pass, whose position would then be wrong.
void Scene::CompactLists() {
  if (!listsDirty_) return;
  for (int k = 0; k < kHookLists; ++k) {
    auto& list = lists_[k];
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      list[r]->listIndex_[k] = static_cast<int32_t>(w);
      list[w++] = list[r];
    }
    list.resize(w);
  }
  listsDirty_ = false;
}

void Scene::Destroy(GameObject* g, float delay) {
  if (!g) return;
  if (delay > 0) {
    // The entry holds a Ref, so if the target goes earlier it simply resolves to null when due. A
    // delay of 2 requested at time 10 falls due at 12.
    delayed_.push_back({g, nullptr, engine_.time().time + delay});
    return;
  }
  if (g->doomed_) return;
  MarkDoomed(g);
  doomedObjects_.emplace_back(g);
}

void Scene::Destroy(Component* c, float delay) {
  if (!c) return;
  // The object keeps a raw pointer to its Transform, so the two can only go together.
  if (dynamic_cast<Transform*>(c)) {
    LogError(Str("Destroy: the Transform of '", c->gameObject().name(),
                 "' cannot be destroyed; destroy its GameObject instead"));
    return;
  }
  if (delay > 0) {
    delayed_.push_back({nullptr, c, engine_.time().time + delay});
    return;
  }
  if (c->doomed_) return;
  // OnDisable, OnDestroy and the freeing wait for DestroyComponentNow, so the pointer stays valid
  // until the flush.
  c->doomed_ = true;
  scene_detail::TreeChanged();  // lookups skip it from now on
  c->RefreshLive();
  engine_.StopSequencesOf(c->serial());
  doomedComponents_.emplace_back(c);
}

// Marks the whole subtree at once, so hooks and lookups pass it over from here on. It leaves
// activeInHierarchy_ alone because DestroyNow reads it to decide who gets OnDisable.
void Scene::MarkDoomed(GameObject* g) {
  g->doomed_ = true;
  scene_detail::TreeChanged();
  for (auto& c : g->components_) {
    c->doomed_ = true;
    c->RefreshLive();
    engine_.StopSequencesOf(c->serial());
  }
  for (Transform* k : g->transform_->children()) MarkDoomed(&k->gameObject());
}

void Scene::DontDestroyOnLoad(GameObject* g) {
  if (!g) return;
  // The flag goes on the root because Load tests root objects only; the entire tree around g
  // therefore survives.
  g->transform().root()->gameObject().survivesLoad_ = true;
}

void Scene::DestroyComponentNow(Component* c) {
  GameObject* g = c->gameObject_;
  if (c->awoken_ && c->enabled_ && g->activeInHierarchy_) c->OnDisable();
  engine_.StopSequencesOf(c->serial());
  engine_.CancelInvokes(c->serial(), {}, true);
  if (c->awoken_) c->OnDestroy();
  // Must precede the erase below, which frees the component; the hook lists hold raw pointers.
  Unregister(c);
  auto it = std::find_if(g->components_.begin(), g->components_.end(),
                         [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  if (it != g->components_.end()) g->components_.erase(it);
  scene_detail::TreeChanged();
  // Several components may share a bit, so the mask is rebuilt from those that remain.
  g->hooks_ = 0;
  for (const auto& rest : g->components_) g->hooks_ |= rest->hooks_;
}

// Works in passes over the collected subtree: the OnDisable calls come first, then the OnDestroy
// calls, and freeing starts only after both, so these hooks can still reach the other objects of
// the subtree.
void Scene::DestroyNow(GameObject* root) {
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    subtree.push_back(g);
    g->doomed_ = true;
    const auto& kids = g->transform_->children();
    // Pushing in reverse makes siblings pop in order. A root R with children A and B, where A has
    // child C, is collected as R, A, C, B and freed as B, C, A, R.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  scene_detail::TreeChanged();
  for (GameObject* g : subtree)
    for (size_t i = 1; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      c->doomed_ = true;
      if (c->awoken_ && c->enabled_ && g->activeInHierarchy_) c->OnDisable();
      c->live_ = false;
      engine_.StopSequencesOf(c->serial());
      engine_.CancelInvokes(c->serial(), {}, true);
    }
  for (GameObject* g : subtree)
    for (size_t i = 1; i < g->components_.size(); ++i)
      if (g->components_[i]->awoken_) g->components_[i]->OnDestroy();
  // Children before parents, so no transform outlives the one it points at.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    for (auto& c : g->components_) Unregister(c.get());
    // The subtree's root may hang under a parent that lives on, whose child list must not keep a
    // pointer to freed memory.
    if (Transform* p = g->transform_->parent_) std::erase(p->children_, g->transform_);
    g->transform_->parent_ = nullptr;
    scene_detail::TreeChanged();
    // A hole keeps the other objects' sceneIndex_ values right until FlushDestroys packs the list.
    objects_[g->sceneIndex_] = nullptr;
    --liveObjects_;
    delete g;
  }
}

void Scene::FlushDestroys() {
  const double now = engine_.time().time;
  for (size_t i = 0; i < delayed_.size();) {
    if (delayed_[i].at > now + 1e-7) {  // tolerance for summed frame times
      ++i;
      continue;
    }
    // Taken out before use; i stays put because the next entry has moved into its place.
    Delayed d = delayed_[i];
    delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
    if (GameObject* g = d.object.get()) Destroy(g);
    if (Component* c = d.component.get()) Destroy(c);
  }
  // OnDestroy hooks may destroy more; loop until nothing is left.
  while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
    // Swapping leaves the member empty, so what a hook dooms lands in a fresh list for the next
    // round of the outer loop.
    std::vector<Ref<Component>> comps;
    comps.swap(doomedComponents_);
    for (const Ref<Component>& r : comps)
      if (Component* c = r.get()) DestroyComponentNow(c);
    std::vector<Ref<GameObject>> objs;
    // Some Refs may be null by now, when an object went as part of an ancestor's subtree.
    objs.swap(doomedObjects_);
    for (const Ref<GameObject>& r : objs)
      if (GameObject* g = r.get()) DestroyNow(g);
  }
  CompactLists();
  // Keep the object list from growing over many reloads: drop the holes once they dominate.
  if (objects_.size() > 64 && liveObjects_ * 2 < objects_.size()) {
    // With 100 entries, 49 live objects get here (98 < 100) and 50 do not. Packing moves entries,
    // so each sceneIndex_ is rewritten.
    std::erase(objects_, nullptr);
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
  }
}

void Scene::Load(const std::string& name, const SceneBuilder& builder) {
  for (GameObject* g : rootObjects())
    if (!g->survivesLoad_) Destroy(g);
  // Flushes before the builder runs, so the old objects' OnDestroy hooks are done and lookups in
  // the new scene cannot find them.
  FlushDestroys();
  // Drops entries whose component is gone; survivors still waiting for Start keep theirs.
  std::erase_if(pendingStart_, [](const Ref<Component>& r) { return !r; });
  name_ = name;
  BeginBuild();
  builder(*this);
  EndBuild();
}

// Pays no heed to survivesLoad_. Delayed requests are dropped because their targets go here
// anyway.
void Scene::DestroyAll() {
  for (GameObject* g : rootObjects()) Destroy(g);
  delayed_.clear();
  FlushDestroys();
}

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> out;
  for (GameObject* g : objects_)
    if (g && !g->transform_->parent()) out.push_back(g);
  return out;
}

void Scene::Broadcast(const std::function<void(Component&)>& fn) {
  // The copy allows fn to create objects, which are then not visited. Its pointers stay good
  // because Destroy defers the freeing, so fn must not cause a flush.
  const std::vector<GameObject*> snapshot = objects_;
  for (GameObject* g : snapshot) {
    if (!g || g->doomed_) continue;
    for (size_t i = 1; i < g->components_.size(); ++i)
      if (Component* c = g->components_[i].get(); c->awoken_ && !c->doomed_) fn(*c);
  }
}

namespace {
bool NameMatches(const GameObject* g, std::string_view name, bool includeInactive) {
  return g && !g->destroyed() && (includeInactive || g->activeInHierarchy()) && g->name() == name;
}
}  // namespace

GameObject* Scene::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  if (slash == std::string_view::npos) {
    for (GameObject* g : objects_)
      if (NameMatches(g, path, false)) return g;
    return nullptr;
  }
  // For "A/B/C" the head "A" must name a root object and "B/C" is searched below it. A name
  // without a slash matches at any depth.
  const std::string_view head = path.substr(0, slash);
  for (GameObject* g : objects_) {
    if (!NameMatches(g, head, false) || g->transform_->parent()) continue;
    // Transform::Find also returns inactive objects, hence the extra test; on a miss the search
    // goes on to the next root of the same name.
    if (Transform* t = g->transform_->Find(path.substr(slash + 1));
        t && t->gameObject().activeInHierarchy())
      return &t->gameObject();
  }
  return nullptr;
}

// The name is compared whole, so a slash in it is not treated as a path.
GameObject* Scene::FindIncludingInactive(std::string_view name) const {
  for (GameObject* g : objects_)
    if (NameMatches(g, name, true)) return g;
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (GameObject* g : objects_)
    if (g && !g->doomed_ && g->activeInHierarchy_ && g->tag_ == tag) return g;
  return nullptr;
}

std::vector<GameObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* g : objects_)
    if (g && !g->doomed_ && g->activeInHierarchy_ && g->tag_ == tag) out.push_back(g);
  return out;
}

// [SECTION] Free functions

void Destroy(GameObject* object, float delay) {
  Engine::Require().scene().Destroy(object, delay);
}
void Destroy(Component* component, float delay) {
  Engine::Require().scene().Destroy(component, delay);
}
void DontDestroyOnLoad(GameObject* object) {
  Engine::Require().scene().DontDestroyOnLoad(object);
}
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  return Engine::Require().scene().Instantiate(prefab, position, rotation, parent);
}
GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  return Engine::Require().scene().Instantiate(prefab, parent);
}

void SceneManager::LoadScene(const std::string& name) {
  Engine::Require().LoadScene(name);
}
const std::string& SceneManager::ActiveSceneName() {
  // Refers to the scene's own string, which Load overwrites; copy it to compare names across a
  // load.
  return Engine::Require().scene().name();
}

Prefab Prefabs::Get(std::string_view name) {
  if (const Prefab* p = Engine::Require().FindPrefab(name)) return *p;
  LogError(Str("Prefabs.Get: no prefab is registered as '", name, "'"));
  // An empty Prefab tests false, and Instantiate answers it with a log line and null.
  return {};
}
