// UI widgets: Button, Toggle, ScrollRect and FocusScope.
#pragma once

#include "engine/ui_graphics.h"

// [SECTION] Selectable

// Pressable: tracks hover and press, and tints its target graphic by state.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // empty: the Graphic on the same object, found at Awake
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Its own flag and every canvas group above it.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  // What the keyboard's Return or a controller's A does to the focused selectable (FocusScope).
  virtual void OnSubmit() {}

  void Awake() override;
  void Update() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;

 private:
  bool pressed_ = false;
  bool hovered_ = false;
};

// [SECTION] Button

class Button : public Selectable, public IPointerClickHandler {
 public:
  Signal<> onClick;

  // What a click does when interactable: emits onClick. A game button that animates first
  // overrides it.
  virtual void Press() { onClick.Emit(); }
  void OnPointerClick(const PointerEventData& e) override;
  void OnSubmit() override;
};

// [SECTION] Toggle

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Ref<GameObject> graphic;  // the check mark: active while on
  Signal<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool v);
  void SetIsOnWithoutNotify(bool v);

  void OnEnable() override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnSubmit() override;

 private:
  void ShowGraphic();
  bool isOn_ = true;
};

// [SECTION] ScrollRect

// Drags its content inside its viewport, with inertia, elastic edges and optional snapping to
// the content's child nearest the viewport's centre. Runs in unscaled time, so menus scroll while
// the game is paused.
class ScrollRect : public Component, public IDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: its own rect
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds for an overscroll to spring back (about)
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second of coasting
  // Snapping: once coasting slows below snapVelocity, glide so the nearest child is centred.
  bool snapToChildren = false;
  float snapVelocity = 200;        // canvas units per second
  float snapSpeed = 10;            // 1/s: the share of the remaining distance covered per second
  Signal<Vector2> onValueChanged;  // the normalized position

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  bool dragging() const { return dragging_; }
  // 0..1 per axis: 0 shows the content's left / bottom edge, 1 its right / top edge.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  // The content child whose centre is nearest the viewport centre (-1 without children).
  int NearestChild() const;
  // Centres content child `index` in the viewport, gliding (or at once); bad indices warn.
  void SnapTo(int index, bool instant = false);
  bool snapping() const { return snapTarget_ >= 0; }

  void LateUpdate() override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

 private:
  RectTransform* View() const;
  // The content's and the view's boxes in the view's local space.
  bool Bounds(ScreenRect& contentBox, ScreenRect& viewBox, Vector2 contentDelta = {0, 0}) const;
  Vector2 Offset(Vector2 contentDelta) const;
  Vector2 ChildOffset(int index) const;
  void SetContentPosition(Vector2 p);

  Vector2 velocity_{0, 0};
  Vector2 prevPosition_{0, 0};
  Vector2 pointerStart_{0, 0};
  Vector2 contentStart_{0, 0};
  bool dragging_ = false;
  int snapTarget_ = -1;
};

// [SECTION] FocusScope

// A menu (a popup, a pause screen) that the keyboard and a game controller can work. While any
// scope is active the top-most one (the last enabled) holds focus:
// - the arrow keys, the d-pad and the left stick move the focus to the nearest selectable in that
//   direction on screen; Return, Space or the controller's A submit it (a button's press);
//   Escape or B press `cancelButton`, for menus without a back key of their own;
// - selectables under the scope count when active, interactable and inside their masks; one
//   with other selectables under it is a backdrop (a tap-anywhere-to-resume screen) and is not
//   focused;
// - the focused one is framed on top of the UI while the player's latest press was not a touch.
// World input asks EventSystem::MenuHasFocus() and leaves the keys and the controller alone then.
class FocusScope : public Component {
 public:
  Ref<Selectable> firstSelected;  // empty: the top-left selectable
  Ref<Button> cancelButton;

  void OnEnable() override;
  void OnDisable() override;
};
