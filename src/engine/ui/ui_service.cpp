// [SECTION] Canvas, scaler, groups
// [SECTION] Layout pass
// [SECTION] Drawing
// [SECTION] Raycast
// [SECTION] Pointer events
// [SECTION] Keyboard and controller focus
#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/ui.h"
#include "engine/ui/tween_runner.h"

// [SECTION] Canvas, scaler, groups

bool Canvas::isRootCanvas() const {
  // The walk begins at the parent, so a canvas does not count itself. Presence alone decides: an
  // ancestor Canvas is not checked for being enabled.
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::Awake() {
  // UpdateLayout and DrawNode both skip an object without a RectTransform, so a canvas lacking one
  // would neither lay out nor draw.
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
  EnsureUIService(scene().engine());
}
void Canvas::OnEnable() {
  EnsureUIService(scene().engine()).Register(this);
}
void Canvas::OnDisable() {
  EnsureUIService(scene().engine()).Unregister(this);
}

float CanvasScaler::ScaleFor(Vector2 screenSize) const {
  // Keeps the divisions and logarithms below defined; an unusable size means no scaling.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 ||
      screenSize.y <= 0)
    return 1;
  // The blend runs on logarithms so that doubling and halving cancel out. With a 1080 x 1920
  // reference, a 2160 x 960 screen and a match of 0.5, logW is 1 and logH is -1, giving a scale of
  // exp2(0) = 1, where a plain average of 2 and 0.5 would give 1.25.
  const float m = Math::Clamp01(matchWidthOrHeight);
  const float logW = std::log2(screenSize.x / referenceResolution.x);
  const float logH = std::log2(screenSize.y / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * m);
}

GroupState ResolveGroups(const GameObject& object) {
  GroupState s;
  // Climbs from the object to the root, so this answers for one object at any time, while the draw
  // and hit walks carry the same state downwards. Groups of alpha 0.5 on both child and parent
  // give 0.25.
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    bool stop = false;
    t->gameObject().ForEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
      if (!g.enabled()) return;
      s.alpha *= Math::Clamp01(g.alpha);
      s.interactable = s.interactable && g.interactable;
      s.blocksRaycasts = s.blocksRaycasts && g.blocksRaycasts;
      stop = stop || g.ignoreParentGroups;
    });
    // Tested once the whole object is done: a group that ignores its parents still applies itself
    // and its neighbours on the same object, and only the objects above are left out.
    if (stop) break;
  }
  return s;
}

UIService& EnsureUIService(Engine& engine) {
  // Canvases and focus scopes both come through here, so whichever needs the service first creates
  // it and the engine then owns it.
  if (auto* s = engine.GetService<UIService>()) return *s;
  return *engine.AddService(std::make_unique<UIService>());
}

bool EventSystem::MenuHasFocus() {
  Engine* e = Engine::Current();
  const UIService* ui = e ? e->GetService<UIService>() : nullptr;
  return ui && ui->focusScope();
}

bool EventSystem::InFocus(const GameObject& object) {
  Engine* e = Engine::Current();
  const UIService* ui = e ? e->GetService<UIService>() : nullptr;
  const FocusScope* scope = ui ? ui->focusScope() : nullptr;
  // With no scope holding focus every object counts as in focus, so key handlers work normally
  // while no menu is open.
  return !scope || object.transform().IsChildOf(&scope->transform());
}

bool EventSystem::IsPointerOverUI(int fingerId) {
  Engine* e = Engine::Current();
  const UIService* ui = e ? e->GetService<UIService>() : nullptr;
  if (!ui) return false;
  // A negative id asks about any finger. Either answer comes from the state recorded when the
  // touch began, not from where the finger is now.
  return fingerId < 0 ? ui->IsAnyPointerOverUI() : ui->IsPointerOverUI(fingerId);
}

// The state of one finger from its Began to its release. Targets are Refs because a handler may
// destroy any of them while the finger is still down, and each use has to cope with an empty one.
struct UIService::Pointer {
  int fingerId = 0;
  Vector2 position{0, 0};
  Vector2 pressPosition{0, 0};
  Ref<GameObject> press;  // receives up
  Ref<GameObject> click;  // receives the click when released over it
  Ref<GameObject> hover;
  Ref<GameObject> drag;
  bool dragging = false;
  bool eligibleForClick = false;
  bool overUI = false;
};

UIService::UIService() : tweens_(std::make_unique<TweenRunner>()) {}
// Defined here because the header only declares TweenRunner and Pointer, and destroying the
// unique_ptr and the vector needs the complete types.
UIService::~UIService() = default;

UIService::TweenRunner& UIService::tweens() {
  return *tweens_;
}

void UIService::Register(Canvas* c) {
  // A canvas registered twice would be laid out and drawn twice.
  for (const Ref<Canvas>& r : canvases_)
    if (r == c) return;
  canvases_.push_back(c);
}

void UIService::Unregister(Canvas* c) {
  // Also drops entries whose canvas is already gone, which keeps the list from growing with dead
  // references.
  std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r == c; });
}

// Returns the roots from back to front: drawing walks the list forwards and hit testing walks it
// backwards, so what is seen on top is also hit first. Nested canvases are left out because their
// root's walk covers them.
std::vector<Canvas*> UIService::SortedRoots() {
  std::vector<Canvas*> roots;
  for (const Ref<Canvas>& r : canvases_)
    if (Canvas* c = r.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  // World-space canvases come first whatever their order, so an overlay of order 0 still covers a
  // world canvas of order 50. The stable sort keeps registration order between equals.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    const bool aOver = a->renderMode == RenderMode::ScreenSpaceOverlay;
    const bool bOver = b->renderMode == RenderMode::ScreenSpaceOverlay;
    if (aOver != bOver) return !aOver;
    return a->sortingOrder < b->sortingOrder;
  });
  return roots;
}

void UIService::EarlyUpdate() {
  // The order matters: tweens advance first so the layout includes what they changed, and touches
  // and focus come after the layout because they test against rects as they stand.
  tweens_->Advance(Time::deltaTime(), Time::unscaledDeltaTime());
  UpdateLayout();
  ProcessTouches();
  ProcessFocus();
}

// [SECTION] Layout pass

namespace {
void FitNode(GameObject& g) {
  // Children are fitted before their parent, so a parent that sizes itself to its content sees
  // their new sizes.
  for (Transform* child : g.transform().children())
    if (child->gameObject().activeSelf()) FitNode(child->gameObject());
  g.ForEachComponent<ContentSizeFitter>([](ContentSizeFitter& f) {
    if (f.enabled()) f.Fit();
  });
}

// Parents before children, so each rect is placed in its parent's final rect.
void LayoutNode(RectTransform& rt) {
  rt.RecalculateSelf();
  // Groups run between this rect and its children: they work from the final rect, and what they
  // set on the children is in place when the recursion reaches them.
  rt.gameObject().ForEachComponent<LayoutGroup>([](LayoutGroup& group) {
    if (group.enabled()) group.Arrange();
  });
  for (Transform* child : rt.transform().children()) {
    if (!child->gameObject().activeSelf()) continue;
    // A child without a RectTransform ends the walk there, and rects below it are not laid out
    // from this canvas.
    if (auto* c = child->gameObject().GetComponent<RectTransform>()) LayoutNode(*c);
  }
}

// Sized to the screen in canvas units and placed so canvas space maps onto screen pixels.
void FitOverlayCanvas(Canvas& canvas, RectTransform& rt, Vector2 screen, float scale) {
  // A 2160 x 3840 screen at scale 2 gives a canvas of 1080 x 1920 units centred at pixel (1080,
  // 1920). Each value is written only when it differs, since a size setter invalidates every
  // cached rect.
  const Vector2 size = screen / scale;
  if (rt.sizeDelta() != size) rt.SetSizeDelta(size);
  Transform& t = canvas.transform();
  const Vector3 centre(screen.x * 0.5f, screen.y * 0.5f, 0);
  if (t.position() != centre) t.SetPosition(centre);
  if (t.localRotation() != Math::Identity()) t.SetLocalRotation(Math::Identity());
  if (t.localScale() != Vector3(scale, scale, 1)) t.SetLocalScale({scale, scale, 1});
}
}  // namespace

// Runs at least twice a frame in normal use, from EarlyUpdate and from BuildDrawList, and once
// more for each Raycast, so it must give the same result when nothing has changed.
void UIService::UpdateLayout() {
  const InputService& in = Engine::Require().input();
  const Vector2 screen(static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight()));
  for (Canvas* c : SortedRoots()) {
    auto* rt = c->GetComponent<RectTransform>();
    if (!rt) continue;
    // Only overlays are resized and placed to match the screen; a world-space canvas keeps its own
    // transform, size and scale factor.
    if (c->renderMode == RenderMode::ScreenSpaceOverlay) {
      const CanvasScaler* scaler = c->GetComponent<CanvasScaler>();
      c->scaleFactor_ = scaler && scaler->enabled() ? scaler->ScaleFor(screen) : 1.0f;
      FitOverlayCanvas(*c, *rt, screen, c->scaleFactor_);
    }
    // Fitting goes first because it settles the sizes that LayoutNode then positions against.
    FitNode(c->gameObject());
    LayoutNode(*rt);
  }
}

// [SECTION] Drawing

namespace {
ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  // Rects that do not overlap would give a negative size, which is held at 0. For x spans 0..10
  // and 20..30, x0 is 20 and x1 is 10, so the width is 0 and nothing shows through.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

float GroupAlpha(const GameObject& g, float inherited) {
  // The top-down form of ResolveGroups: `inherited` already holds the product from above. With 0.5
  // inherited and a group alpha of 0.8 the result is 0.4, or 0.8 when the group ignores its
  // parents.
  float alpha = inherited;
  g.ForEachComponent<CanvasGroup>([&](const CanvasGroup& group) {
    if (group.enabled())
      alpha = (group.ignoreParentGroups ? 1.0f : alpha) * Math::Clamp01(group.alpha);
  });
  return alpha;
}

bool GroupBlocks(const GameObject& g, bool inherited) {
  // Follows the same rule as GroupAlpha for the raycast flag: a blocked parent stays blocked below
  // unless a group starts afresh.
  bool blocks = inherited;
  g.ForEachComponent<CanvasGroup>([&](const CanvasGroup& group) {
    if (group.enabled()) blocks = (group.ignoreParentGroups || blocks) && group.blocksRaycasts;
  });
  return blocks;
}

Mask* ActiveMask(const GameObject& g) {
  Mask* m = g.GetComponent<Mask>();
  return m && m->enabled() ? m : nullptr;
}

void DrawNode(DrawList2D& list, const Canvas& root, GameObject& g, float alpha,
              const ScreenRect* clip) {
  // An inactive object, or one without a rect, hides its whole subtree because the walk returns
  // before reaching the children.
  if (!g.activeSelf()) return;
  auto* rt = g.GetComponent<RectTransform>();
  if (!rt) return;
  alpha = GroupAlpha(g, alpha);
  const Mask* mask = ActiveMask(g);
  std::array<Vector2, 4> corners;
  const ScreenRect r = rt->rect();
  // Only this object's graphics are skipped at alpha 0 or zero size. The children are still
  // visited, since one may lie outside this rect or have a group that ignores its parents.
  if (alpha > 0 && r.width > 0 && r.height > 0 && rt->GetScreenCorners(root, corners))
    g.ForEachComponent<Graphic>([&](Graphic& graphic) {
      // A mask can hide its own graphics and still clip its children.
      if (graphic.enabled() && (!mask || mask->showMaskGraphic))
        graphic.Populate(list, corners, alpha);
    });
  ScreenRect inner;
  if (mask) {
    // Nested masks only narrow the area: the new clip is the overlap with the one above. `inner`
    // lives in this call's frame and `clip` points at it, which holds because the children are
    // drawn before the call returns.
    inner = clip ? Intersect(*clip, rt->ScreenBounds(root)) : rt->ScreenBounds(root);
    clip = &inner;
    list.PushClip(inner);
  }
  for (Transform* child : g.transform().children())
    DrawNode(list, root, child->gameObject(), alpha, clip);
  // Must match the PushClip above, or siblings drawn later would stay clipped to this mask.
  if (mask) list.PopClip();
}
}  // namespace

void UIService::BuildDrawList(DrawList2D& list) {
  // Laid out again because game code may have changed the UI since EarlyUpdate.
  UpdateLayout();
  // Set before the walk so that text populated during it uses the current scale.
  Text::drawTextScale_ = textScale_;
  for (Canvas* c : SortedRoots()) DrawNode(list, *c, c->gameObject(), 1.0f, nullptr);
  // Drawn after every canvas, so the focus frame lies on top and outside any mask's clip.
  DrawFocus(list);
}

// [SECTION] Raycast

namespace {
// The last hit in draw order is the top-most.
void HitNode(const Canvas& root, GameObject& g, Vector2 point, bool blocks, Graphic*& best) {
  if (!g.activeSelf()) return;
  auto* rt = g.GetComponent<RectTransform>();
  if (!rt) return;
  blocks = GroupBlocks(g, blocks);
  // Being outside this rect does not end the search, because children may extend beyond their
  // parent; only an active mask cuts them off below.
  const bool inside = rt->ContainsScreenPoint(root, point);
  if (blocks && inside)
    g.ForEachComponent<Graphic>([&](Graphic& graphic) {
      if (graphic.enabled() && graphic.raycastTarget) best = &graphic;
    });
  if (ActiveMask(g) && !inside) return;  // masked children cannot be hit outside the mask
  for (Transform* child : g.transform().children())
    HitNode(root, child->gameObject(), point, blocks, best);
}
}  // namespace

Graphic* UIService::Raycast(Vector2 screenPoint) {
  UpdateLayout();
  return HitTest(screenPoint);
}

Graphic* UIService::HitTest(Vector2 screenPoint) {
  std::vector<Canvas*> roots = SortedRoots();
  // Goes from the front canvas to the back and stops at the first with a hit, so a canvas further
  // back receives nothing through a raycast target in front of it.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    Graphic* best = nullptr;
    HitNode(**it, (*it)->gameObject(), screenPoint, true, best);
    if (best) return best;
  }
  return nullptr;
}

// [SECTION] Pointer events

namespace {
// The object itself or its nearest ancestor with a live component implementing H.
template <typename H>
GameObject* HandlerObject(GameObject* g) {
  // Each event type makes its own climb, so a press on a label can send the click to a button
  // above it and the drag to a list higher still.
  for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (c->isActiveAndEnabled() && ComponentCast<H>(c.get())) return &t->gameObject();
  return nullptr;
}

// Calls `fn` on every live H component of the object (a handler may destroy the object).
template <typename H, typename F>
void Execute(GameObject* g, F fn) {
  if (!g) return;
  // The targets are copied first because a handler may add or remove components, which would upset
  // a loop over the live list. Each is checked again just before its call, as an earlier handler
  // may have destroyed or disabled it.
  std::vector<Ref<Component>> targets;
  for (const auto& c : g->components())
    if (ComponentCast<H>(c.get())) targets.emplace_back(c.get());
  for (const Ref<Component>& r : targets)
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(*ComponentCast<H>(c));
}

GameObject* HitObject(UIService& ui, Vector2 p) {
  Graphic* g = ui.HitTest(p);
  return g ? &g->gameObject() : nullptr;
}
}  // namespace

bool UIService::IsPointerOverUI(int fingerId) const {
  for (const Pointer& p : pointers_)
    if (p.fingerId == fingerId) return p.overUI;
  return false;
}

bool UIService::IsAnyPointerOverUI() const {
  return std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.overUI; });
}

void UIService::ProcessTouches() {
  const std::vector<Touch>& touches = Engine::Require().input().touches();
  // Pointers whose finger vanished without an end (a scene change, a cleared input) end quietly.
  for (size_t i = 0; i < pointers_.size();) {
    const bool alive = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) {
      return t.fingerId == pointers_[i].fingerId;
    });
    if (alive) {
      ++i;
      continue;
    }
    // Copied out and erased before any handler runs, so the finger no longer counts as over the UI
    // during its release. The index stays put because the next pointer has moved into this slot.
    Pointer p = pointers_[i];
    pointers_.erase(pointers_.begin() + static_cast<std::ptrdiff_t>(i));
    ReleasePointer(p, true);
  }
  for (const Touch& t : touches) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const Pointer& p) { return p.fingerId == t.fingerId; });
    if (t.phase == TouchPhase::Began) {
      // A second Began for a finger still tracked means its end was never seen, so the old press
      // is cancelled without a click before the new one starts.
      if (it != pointers_.end()) {
        Pointer old = *it;
        pointers_.erase(it);
        ReleasePointer(old, true);
      }
      Pointer p;
      p.fingerId = t.fingerId;
      p.position = p.pressPosition = t.position;
      GameObject* hit = HitObject(*this, t.position);
      // Any raycast target claims the finger, even one with no handler, so a plain panel also
      // keeps touches from the world.
      p.overUI = hit != nullptr;
      const PointerEventData e{t.fingerId, t.position, {0, 0}, t.position, false};
      p.hover = HandlerObject<IPointerEnterHandler>(hit);
      Execute<IPointerEnterHandler>(p.hover.get(), [&](auto& h) { h.OnPointerEnter(e); });
      GameObject* down = HandlerObject<IPointerDownHandler>(hit);
      p.click = HandlerObject<IPointerClickHandler>(hit);
      // An object that only handles clicks still becomes the press target, so that it gets the
      // pointer up.
      p.press = down ? down : p.click.get();
      p.drag = HandlerObject<IDragHandler>(hit);
      p.eligibleForClick = true;
      Execute<IPointerDownHandler>(down, [&](auto& h) { h.OnPointerDown(e); });
      pointers_.push_back(p);
      continue;
    }
    if (it == pointers_.end()) continue;  // began before the UI existed
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      Pointer p = *it;
      // The release is judged at the point where the finger lifted, not at its last move.
      p.position = t.position;
      pointers_.erase(it);
      ReleasePointer(p, t.phase == TouchPhase::Canceled);
    } else {
      UpdatePointer(*it, t);
    }
  }
}

void UIService::UpdatePointer(Pointer& p, const Touch& t) {
  // Taken before the stored position is overwritten, or it would be zero.
  const Vector2 delta = t.position - p.position;
  p.position = t.position;
  PointerEventData e{p.fingerId, t.position, delta, p.pressPosition, p.dragging};
  // Measured from the press point, so slow movement adds up. With a threshold of 10, a press at
  // (100, 100) starts dragging at (106, 108), which is exactly 10 pixels away. If the pressed
  // object is also the dragged one, the click stays possible.
  if (p.drag && !p.dragging && glm::length(t.position - p.pressPosition) >= dragThreshold) {
    p.dragging = e.dragging = true;
    Execute<IDragHandler>(p.drag.get(), [&](auto& h) { h.OnBeginDrag(e); });
    // Another object took the drag (a list scrolled under a button): the press is over.
    if (p.press != p.drag) {
      Execute<IPointerUpHandler>(p.press.get(), [&](auto& h) { h.OnPointerUp(e); });
      p.press = nullptr;
      p.eligibleForClick = false;
    }
  }
  // The frame that begins a drag also delivers its first OnDrag; a finger held still delivers
  // none.
  if (p.dragging && delta != Vector2(0, 0))
    Execute<IDragHandler>(p.drag.get(), [&](auto& h) { h.OnDrag(e); });
  GameObject* hover = HandlerObject<IPointerEnterHandler>(HitObject(*this, t.position));
  // Compares the handling objects rather than the graphics hit, so moving between parts of one
  // button sends neither exit nor enter.
  if (p.hover != hover) {
    Execute<IPointerExitHandler>(p.hover.get(), [&](auto& h) { h.OnPointerExit(e); });
    p.hover = hover;
    Execute<IPointerEnterHandler>(hover, [&](auto& h) { h.OnPointerEnter(e); });
  }
}

void UIService::ReleasePointer(Pointer& p, bool canceled) {
  const PointerEventData e{p.fingerId, p.position, {0, 0}, p.pressPosition, p.dragging};
  Execute<IPointerUpHandler>(p.press.get(), [&](auto& h) { h.OnPointerUp(e); });
  if (!canceled && p.eligibleForClick && p.click) {
    // Hit again after OnPointerUp, which may have changed the UI. The click goes through only if
    // the same object would still receive it, so sliding off a button before lifting cancels it.
    GameObject* under = HandlerObject<IPointerClickHandler>(HitObject(*this, p.position));
    if (p.click == under)
      Execute<IPointerClickHandler>(under, [&](auto& h) { h.OnPointerClick(e); });
  }
  if (p.dragging) Execute<IDragHandler>(p.drag.get(), [&](auto& h) { h.OnEndDrag(e); });
  // A lifted finger hovers over nothing, so the exit is sent on every release, cancelled or not.
  Execute<IPointerExitHandler>(p.hover.get(), [&](auto& h) { h.OnPointerExit(e); });
}

// [SECTION] Keyboard and controller focus

namespace {
Vector2 Centre(const ScreenRect& r) {
  return {r.x + r.width / 2, r.y + r.height / 2};
}

ScreenRect BoundsOf(const Selectable& s) {
  const auto* rt = s.GetComponent<RectTransform>();
  return rt ? rt->ScreenBounds() : ScreenRect{};
}

bool InsideMasks(const GameObject& g, Vector2 point) {
  // Starts at the parent because an object's own mask clips its children, not itself.
  for (const Transform* t = g.transform().parent(); t; t = t->parent()) {
    const auto* rt = t->gameObject().GetComponent<RectTransform>();
    if (ActiveMask(t->gameObject()) && rt && !rt->ContainsScreenPoint(point)) return false;
  }
  return true;
}

std::vector<Selectable*> Navigable(const FocusScope& scope) {
  const std::vector<Selectable*> all = scope.gameObject().GetComponentsInChildren<Selectable>();
  std::vector<Selectable*> out;
  for (Selectable* s : all) {
    if (!s->isActiveAndEnabled() || !s->IsInteractable()) continue;
    const ScreenRect r = BoundsOf(*s);
    // Selectables scrolled out of a masked list are left out, judged by their centre alone, so
    // focus does not land on something unseen.
    if (r.width <= 0 || r.height <= 0 || !InsideMasks(s->gameObject(), Centre(r))) continue;
    // A selectable with another beneath it in the hierarchy is treated as a background. The search
    // covers the unfiltered list, so a panel does not become focusable merely because its buttons
    // are disabled.
    const bool backdrop = std::any_of(all.begin(), all.end(), [s](const Selectable* o) {
      return o != s && o->transform().IsChildOf(&s->transform());
    });
    if (!backdrop) out.push_back(s);
  }
  return out;
}

// The top row first (centres within 20 px count as one row), then the leftmost.
Selectable* TopLeft(const std::vector<Selectable*>& list) {
  Selectable* best = nullptr;
  Vector2 bestAt{0, 0};
  for (Selectable* s : list) {
    const Vector2 at = Centre(BoundsOf(*s));
    // Screen y points up, so a larger y is higher. Centres at (200, 500) and (50, 490) share a row
    // and the second wins on x; at (50, 470) it would be in a lower row and lose.
    if (!best || at.y > bestAt.y + 20 || (std::abs(at.y - bestAt.y) <= 20 && at.x < bestAt.x)) {
      best = s;
      bestAt = at;
    }
  }
  return best;
}

// The nearest selectable whose centre lies in `dir` from the focused one's (within about 63
// degrees of it), sideways distance counting double so a step keeps to its row or column.
Selectable* Nearest(const std::vector<Selectable*>& list, const Selectable& from, Vector2 dir) {
  const Vector2 c = Centre(BoundsOf(from));
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : list) {
    if (s == &from) continue;
    const Vector2 d = Centre(BoundsOf(*s)) - c;
    const float along = glm::dot(d, dir);
    const float across = std::abs(d.x * dir.y - d.y * dir.x);
    // Drops whatever is behind or level with the focused one. Moving right, an offset of (100, 30)
    // scores 100 + 60 = 160 and loses to (150, 0) with 150, while (40, 100) is rejected because
    // 100 exceeds 80.
    if (along <= 1 || across > 2 * along) continue;
    const float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = s;
      bestScore = score;
    }
  }
  return best;
}

// The left stick's direction once it is pushed past half way, along its larger axis.
Vector2 StickDirection(const InputService& in) {
  const float x = in.gamepadAxis(GamepadAxis::LeftX);
  const float y = in.gamepadAxis(GamepadAxis::LeftY);
  // The result is exactly 0 or 1 on each axis, signed, so ProcessFocus can compare two frames for
  // equality. A stick at (0.6, -0.8) reads as (0, -1), and equal axes count as vertical.
  if (std::max(std::abs(x), std::abs(y)) < 0.5f) return {0, 0};
  if (std::abs(x) > std::abs(y)) return {x > 0 ? 1.f : -1.f, 0};
  return {0, y > 0 ? 1.f : -1.f};
}
}  // namespace

FocusScope* UIService::focusScope() const {
  // The scope enabled last wins, and closing it hands focus back to the one enabled before it.
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it)
    if (FocusScope* s = it->get(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

Selectable* UIService::focused() const {
  return focused_.get();
}

void UIService::SetFocus(Selectable* s) {
  const FocusScope* scope = focusScope();
  // A null argument is ignored, so this cannot clear the focus.
  if (s && scope && s->transform().IsChildOf(&scope->transform())) focused_ = s;
}

void UIService::ProcessFocus() {
  const InputService& in = Engine::Require().input();
  const Vector2 stick = StickDirection(in);
  const Vector2 stickWas = stickWas_;
  // Stored before the early return below, so a stick already held when a menu opens does not move
  // its focus.
  stickWas_ = stick;
  FocusScope* scope = focusScope();
  if (!scope) {
    focused_ = nullptr;
    return;
  }
  const std::vector<Selectable*> list = Navigable(*scope);
  // Covers no focus yet, a destroyed selectable, and one that was disabled or scrolled out of
  // view. An empty list leaves the focus null.
  if (std::find(list.begin(), list.end(), focused_.get()) == list.end()) {
    Selectable* first = scope->firstSelected.get();
    focused_ = std::find(list.begin(), list.end(), first) != list.end() ? first : TopLeft(list);
  }
  auto pressed = [&in](KeyCode key, GamepadButton button) {
    return in.keyDown(key) || in.gamepadButtonDown(button);
  };
  Vector2 dir{0, 0};
  // Later lines override earlier ones when several are pressed in one frame, and a fresh stick
  // push overrides them all.
  if (pressed(KeyCode::UpArrow, GamepadButton::DpadUp)) dir = {0, 1};
  if (pressed(KeyCode::DownArrow, GamepadButton::DpadDown)) dir = {0, -1};
  if (pressed(KeyCode::LeftArrow, GamepadButton::DpadLeft)) dir = {-1, 0};
  if (pressed(KeyCode::RightArrow, GamepadButton::DpadRight)) dir = {1, 0};
  // Steps only when the direction changes, so holding the stick moves once until it is centred or
  // turned.
  if (stick != Vector2(0, 0) && stick != stickWas) dir = stick;
  if (Selectable* from = focused_.get(); from && dir != Vector2(0, 0))
    if (Selectable* to = Nearest(list, *from, dir)) focused_ = to;
  // Runs after the move, so a direction and a submit in the same frame act on the newly focused
  // selectable. Submit also takes precedence over cancel.
  if (in.keyDown(KeyCode::Return) || pressed(KeyCode::Space, GamepadButton::A)) {
    // The press may close the scope or destroy the selectable.
    if (Selectable* s = focused_.get()) s->OnSubmit();
  } else if (pressed(KeyCode::Escape, GamepadButton::B)) {
    if (Button* cancel = scope->cancelButton.get(); cancel && cancel->isActiveAndEnabled())
      cancel->OnSubmit();
  }
}

// A bright frame with a dark edge, so it reads over light and dark buttons alike.
void UIService::DrawFocus(DrawList2D& list) {
  const Selectable* s = focused_.get();
  // No frame is drawn while touch was the last input, though the focus itself is kept.
  if (!s || !focusScope() || Engine::Require().input().touchedLast()) return;
  const auto* rt = s->GetComponent<RectTransform>();
  const Canvas* root = rt ? rt->rootCanvas() : nullptr;
  const float unit = root ? root->scaleFactor() : 1;
  const ScreenRect r = BoundsOf(*s);
  // Four strips just outside `b`: the top and bottom ones take the corners and the side ones only
  // the height, so none overlap. Overlaps would show as darker corners in the translucent edge
  // colour.
  auto frame = [&list](const ScreenRect& b, float w, const Color& c) {
    list.AddRect({b.x - w, b.y - w, b.width + 2 * w, w}, c);
    list.AddRect({b.x - w, b.y + b.height, b.width + 2 * w, w}, c);
    list.AddRect({b.x - w, b.y, w, b.height}, c);
    list.AddRect({b.x + b.width, b.y, w, b.height}, c);
  };
  const float gap = 10 * unit;
  const ScreenRect inner{r.x - gap, r.y - gap, r.width + 2 * gap, r.height + 2 * gap};
  // Minimum widths in pixels keep the frame visible on small canvases: at scale 0.2 the ring would
  // be 2.4 and the edge 0.8, so they become 3 and 1.
  const float ring = std::max(3.0f, 12 * unit);
  const float edge = std::max(1.0f, 4 * unit);
  frame(inner, ring, {1.0f, 0.84f, 0.1f, 1});
  frame({inner.x - ring, inner.y - ring, inner.width + 2 * ring, inner.height + 2 * ring}, edge,
        {0.05f, 0.05f, 0.08f, 0.85f});
}
