// UI core: rect transforms, canvases, canvas groups, pointer events and the UI service.
//
// Conventions:
// - The UI is components on GameObjects. Every UI object carries a RectTransform beside its
//   Transform; a root Canvas (a Canvas with no Canvas above it) draws and hit-tests its subtree
//   in hierarchy order (later siblings on top). A Canvas nested under another is a plain rect.
// - Screen coordinates are pixels, origin bottom-left, y up (as Input and DrawList2D).
// - A screen-space overlay canvas is scaled from its CanvasScaler's reference resolution
//   (default 1080 x 1920); its world space *is* screen pixels, so a RectTransform's world corners
//   are screen points. A world-space canvas sits in the 3D world and is projected through a
//   world-to-screen function (the camera seam, see Canvas::worldToScreen).
// - The layout writes Transform::localPosition of every UI object (x, y; z is kept): move UI
//   through RectTransform::anchoredPosition, never through the Transform position.
// - The UIService claims touches before any FixedUpdate or Update of the frame runs, so world
//   input reads EventSystem::IsPointerOverUI(finger) in the same frame.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/draw2d.h"
#include "engine/engine.h"
#include "engine/signal.h"

class Canvas;
class FocusScope;
class Graphic;
class Selectable;
class UIService;

// [SECTION] RectTransform

class RectTransform : public Component {
 public:
  // The layout box in the parent's rect: 0..1 of the parent's size. Equal min and max pin the
  // rect to one point of the parent; apart, the rect stretches with the parent.
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  // The rect's own origin as 0..1 of its size; rotation and scale act about it.
  Vector2 pivot() const { return pivot_; }
  // The pivot's offset from the anchor reference point, in canvas units.
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  // The size minus the anchor box's size (the size itself when the anchors are together).
  Vector2 sizeDelta() const { return sizeDelta_; }

  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  // Anchors 0..1 and zero size delta: the rect fills its parent.
  void Stretch();
  // Sets the size along an axis (0 x, 1 y) whatever the anchors are.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rect relative to the pivot, in local units; negative sizes read as 0. Kept until a size,
  // anchor or pivot of any rect or the shape of the object tree changes: the UI's walks ask for
  // it many times a frame, and each answer depends on every rect above.
  ScreenRect rect() const;
  Vector2 size() const { return {rect().width, rect().height}; }
  // World corners: bottom-left, bottom-right, top-right, top-left (DrawList2D's quad order).
  std::array<Vector3, 4> GetWorldCorners() const;
  // The same corners on the screen (projected for world-space canvases). False when the canvas
  // has no projection or a corner is behind the camera.
  bool GetScreenCorners(std::array<Vector2, 4>& out) const;
  // The axis-aligned screen box around the screen corners (zero when they are unknown).
  ScreenRect ScreenBounds() const;
  bool ContainsScreenPoint(Vector2 screenPoint) const;
  // The same three under a root canvas the caller already knows (`root` must be this rect's
  // rootCanvas()): the UI service's tree walks, which would otherwise look the root up again
  // for every node.
  bool GetScreenCorners(const Canvas& root, std::array<Vector2, 4>& out) const;
  ScreenRect ScreenBounds(const Canvas& root) const;
  bool ContainsScreenPoint(const Canvas& root, Vector2 screenPoint) const;
  // The screen point in this rect's local space (relative to the pivot). Overlay canvases only.
  bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const;

  // The root canvas this rect belongs to (null outside any canvas).
  Canvas* rootCanvas() const;

  // Recomputes this rect's local position from its parent's rect, then its subtree's. Setters
  // call it.
  void Recalculate();
  // This rect's local position alone. The UI service's frame layout walks the tree itself and
  // calls this once per active rect: the whole-subtree Recalculate at every node made the frame
  // layout quadratic in the tree's depth.
  void RecalculateSelf();

 private:
  // Every setter that can change a rect's size calls this (before recalculating).
  static void SizesChanged() { ++sizesVersion_; }

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};

  static inline uint64_t sizesVersion_ = 1;
  mutable ScreenRect rect_{};
  mutable uint64_t rectSizesVersion_ = 0;  // 0: never computed
  mutable uint64_t rectTreeVersion_ = 0;
};

// Adds a RectTransform (and the object) under `parent`, sized `size` at `position`.
struct UIObjectDef {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 position{0, 0};  // anchored position, canvas units
  Vector2 size{100, 100};  // size delta, canvas units
};
RectTransform* CreateUIObject(Scene& scene, std::string name, Transform* parent,
                              const UIObjectDef& def = {});

// [SECTION] Canvas, CanvasScaler, CanvasGroup

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Higher orders draw later (on top) and are hit first. World-space canvases always draw
  // before overlays.
  int sortingOrder = 0;
  // World-space canvases: world point -> (screen x, screen y, depth); depth <= 0 is behind the
  // camera. The render area owns cameras, so it is handed in as a function; empty means the UI
  // service's default (UIService::SetWorldToScreen), and with neither the canvas is not drawn.
  std::function<Vector3(const Vector3&)> worldToScreen;

  // Overlay canvases: screen pixels per canvas unit (the scaler's result, 1 without a scaler).
  float scaleFactor() const { return scaleFactor_; }
  bool isRootCanvas() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UIService;
  float scaleFactor_ = 1;
};

// Scales an overlay canvas so a layout made for the reference resolution fits any screen.
class CanvasScaler : public Component {
 public:
  Vector2 referenceResolution{1080, 1920};
  // 0: scale by width, 1: by height, between: a logarithmic blend of the two.
  float matchWidthOrHeight = 0;

  float ScaleFor(Vector2 screenSize) const;
};

// Alpha, interactable and blocksRaycasts for a whole subtree; nested groups multiply alpha and
// AND the flags unless a group ignores its parents.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// The combined group state of an object: every enabled CanvasGroup on it and above it.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState ResolveGroups(const GameObject& object);

// [SECTION] Pointer events

struct PointerEventData {
  int fingerId = 0;
  Vector2 position{0, 0};       // screen pixels
  Vector2 delta{0, 0};          // since the last event, screen pixels
  Vector2 pressPosition{0, 0};  // where the finger went down
  bool dragging = false;
};

// A component receives an event when it implements the matching interface and sits on the hit
// object or its nearest ancestor that implements it (events bubble up independently).
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// Press and release on the same object, with no drag taken over by another object between.
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};
// Drags start once the finger has moved dragThreshold pixels from where it went down.
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& /*e*/) {}
  virtual void OnDrag(const PointerEventData& e) = 0;
  virtual void OnEndDrag(const PointerEventData& /*e*/) {}
};

// [SECTION] UIService: layout, drawing, raycasts and the event system

class UIService : public EngineService, public Overlay2DSource {
 public:
  // Pixels a finger must travel before a drag begins.
  float dragThreshold = 10;

  void EarlyUpdate() override;
  void BuildDrawList(DrawList2D& list) override;

  // Lays out every canvas now (screen size, scalers, layout groups, fitters, rects).
  void UpdateLayout();
  // The top-most raycast-target graphic under a screen point (null if none), on a fresh layout.
  Graphic* Raycast(Vector2 screenPoint);
  // The same on the layout as it stands (the event system lays out once per frame).
  Graphic* HitTest(Vector2 screenPoint);
  // The default projection for world-space canvases (the main camera's, set by the renderer
  // or the game).
  void SetWorldToScreen(std::function<Vector3(const Vector3&)> fn) {
    worldToScreen_ = std::move(fn);
  }
  const std::function<Vector3(const Vector3&)>& worldToScreen() const { return worldToScreen_; }

  // The player's text size: every label's font size is multiplied by it (see Text). 1 by default;
  // a label lays out again when it changes.
  void SetTextScale(float scale) { textScale_ = scale > 0 ? scale : 1; }
  float textScale() const { return textScale_; }

  // True while the finger's touch began over a raycast target of the UI (until it ends).
  bool IsPointerOverUI(int fingerId) const;
  // True while any finger is claimed by the UI.
  bool IsAnyPointerOverUI() const;

  // Keyboard and controller focus (see FocusScope in ui_widgets.h).
  FocusScope* focusScope() const;  // the scope holding focus, or null
  Selectable* focused() const;
  // Focuses `s` (it must be under the scope holding focus; otherwise nothing changes).
  void SetFocus(Selectable* s);

  // Tweens run here (see tween.h).
  struct TweenRunner;
  TweenRunner& tweens();

  UIService();
  ~UIService() override;

 private:
  friend class Canvas;
  struct Pointer;
  void Register(Canvas* c);
  void Unregister(Canvas* c);
  std::vector<Canvas*> SortedRoots();
  void ProcessTouches();
  void UpdatePointer(Pointer& p, const Touch& t);
  void ReleasePointer(Pointer& p, bool canceled);
  friend class FocusScope;
  void ProcessFocus();
  void DrawFocus(DrawList2D& list);

  std::vector<Ref<FocusScope>> scopes_;  // in the order they were enabled
  Ref<Selectable> focused_;
  Vector2 stickWas_{0, 0};  // the left stick's direction last frame, to step once per push

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Pointer> pointers_;
  std::function<Vector3(const Vector3&)> worldToScreen_;
  std::unique_ptr<TweenRunner> tweens_;
  float textScale_ = 1;
};

// The engine's UI service, added on first call.
UIService& EnsureUIService(Engine& engine);

struct EventSystem {
  // The running engine's UI: did the UI take this finger's touch? fingerId -1: any finger.
  static bool IsPointerOverUI(int fingerId = -1);
  // A menu holds the keyboard's and the controller's focus (a FocusScope is active).
  static bool MenuHasFocus();
  // No menu holds focus, or `object` is inside the one that does: its keys may act.
  static bool InFocus(const GameObject& object);
};
