// [SECTION] Selectable
// [SECTION] Button
// [SECTION] Toggle
// [SECTION] FocusScope
#include "engine/ui_widgets.h"

// [SECTION] Selectable

bool Selectable::IsInteractable() const {
  // Resolved on each call by climbing the hierarchy, so a group change takes effect without any
  // notice.
  return interactable && ResolveGroups(gameObject()).interactable;
}

void Selectable::Awake() {
  // A graphic assigned beforehand is kept.
  if (!targetGraphic.assigned()) targetGraphic = GetComponent<Graphic>();
}

// The tint follows the state every frame, so a group turned non-interactable greys it at once.
void Selectable::Update() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  if (!IsInteractable())
    g->tint = disabledColor;
  else if (pressed_)
    g->tint = pressedColor;
  else if (hovered_)
    g->tint = highlightedColor;
  else
    g->tint = normalColor;
}

void Selectable::OnPointerDown(const PointerEventData&) {
  // Decided at the press: a control enabled while the finger is down does not start to look
  // pressed.
  pressed_ = IsInteractable();
}
void Selectable::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
}
void Selectable::OnPointerEnter(const PointerEventData&) {
  hovered_ = true;
}
void Selectable::OnPointerExit(const PointerEventData&) {
  hovered_ = false;
}

// [SECTION] Button

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) Press();
}

void Button::OnSubmit() {
  if (IsInteractable()) Press();
}

// [SECTION] Toggle

void Toggle::SetIsOn(bool v) {
  if (v == isOn_) return;
  // The state and graphic change before the signal, so listeners read the new value, and one that
  // sets the same value again stops at the check above.
  isOn_ = v;
  ShowGraphic();
  onValueChanged.Emit(v);
}

void Toggle::SetIsOnWithoutNotify(bool v) {
  isOn_ = v;
  ShowGraphic();
}

void Toggle::OnEnable() {
  // Brings the graphic in line with the stored state, since no change of value may ever come.
  ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnSubmit() {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::ShowGraphic() {
  if (GameObject* g = graphic.get(); g && g->activeSelf() != isOn_) g->SetActive(isOn_);
}

// [SECTION] FocusScope

void FocusScope::OnEnable() {
  UIService& ui = EnsureUIService(scene().engine());
  // Removing an earlier entry first puts a re-enabled scope last in the list, where focusScope()
  // looks first.
  std::erase_if(ui.scopes_, [this](const Ref<FocusScope>& r) { return !r || r == this; });
  ui.scopes_.emplace_back(this);
}

void FocusScope::OnDisable() {
  UIService& ui = EnsureUIService(scene().engine());
  std::erase_if(ui.scopes_, [this](const Ref<FocusScope>& r) { return !r || r == this; });
}
