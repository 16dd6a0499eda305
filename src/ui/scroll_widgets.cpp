/*
 * Small, unrelated UI behaviours driven by the frame loop or by calls from other UI code. The
 * largest is a scroll list: Initialize looks up the scroll rect's parts, fixes their pivots and
 * collects the items, and Update then derives each item's scale from its distance to the
 * viewport's edges. The 3D background keeps one shared instance, through which the notifier passes
 * on its location number. The others spin an icon, size a scroll content, forward an animation
 * event to the map and keep the chest label up to date.
 */
#include "ui/scroll_widgets.h"

#include <algorithm>

#include "economy/currency_manager.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui_text.h"
#include "localisation/loc_labels.h"
#include "ui/currency_ui.h"
#include "ui/map_ui.h"

// Scaling by the frame time makes the spin independent of the frame rate: at 45 degrees per second
// a full turn takes 8 seconds.
void LoadingIcon::Update() {
  if (image) image->Rotate({0, 0, speed * Time::deltaTime()});
}

void ScrollRectScaler::Init(float rows, int columns) {
  if (!rectTransform) {
    LogWarning(Str("ScrollRectScaler on '", gameObject().name(), "': no content rect to size"));
    return;
  }
  // Axis 0 is the width, axis 1 the height. The spacing counts once per cell, the last included: 3
  // columns of 100 with a spacing of 10 give 330, not 320.
  rectTransform->SetSizeWithCurrentAnchors(0, (cellSize.x + spacing.x) * columns);
  rectTransform->SetSizeWithCurrentAnchors(1, bottomPadding + (cellSize.y + spacing.y) * rows);
}

void ScrollAnimCalback::UpdatePage() {
  if (PNL_Map* map = gameObject().GetComponentInParent<PNL_Map>())
    map->UpdatePage();
  else
    LogWarning(Str("ScrollAnimCalback on '", gameObject().name(), "': no map above it"));
}

// An inactive item keeps its old scale. With an animator the value goes into its "Scale"
// parameter, so the animation decides the look; otherwise the transform is scaled evenly.
void ScrollShrinkItem::SetScale(float s) {
  if (!gameObject().activeInHierarchy()) return;
  if (anim)
    anim->SetFloat("Scale", s);
  else
    transform().SetLocalScale({s, s, s});
}

// Runs on Awake and on every enable, rebuilding the item list from scratch. Items added to the
// content later are not scaled until it runs again.
void ScrollShrink::Initialize() {
  scrollRect = GetComponent<ScrollRect>();
  if (!scrollRect) {
    LogWarning(Str("ScrollShrink on '", gameObject().name(), "': no ScrollRect on its object"));
    return;
  }
  content = scrollRect->content;
  viewport = scrollRect->viewport ? scrollRect->viewport.get() : GetComponent<RectTransform>();
  if (!content || !viewport) return;
  const bool horizontal = direction == Directions::Horizontal;
  // Only the pivot along the scroll direction changes. Update measures from the middle of the
  // viewport, so the viewport's pivot must be central and the content's must sit at its starting
  // edge, left or top.
  Vector2 cp = content->pivot(), vp = viewport->pivot();
  if (horizontal) {
    cp.x = 0;
    vp.x = 0.5f;
  } else {
    cp.y = 1;
    vp.y = 0.5f;
  }
  content->SetPivot(cp);
  viewport->SetPivot(vp);
  scrollItems.clear();
  for (ScrollShrinkItem* item :
       content->gameObject().GetComponentsInChildren<ScrollShrinkItem>(true))
    scrollItems.emplace_back(item);
}

void ScrollShrink::Update() {
  // The proximity is a divisor and the upper bound of a clamp below, so zero or less must stop
  // here.
  if (!content || !viewport || edgeShrinkProximity <= 0) return;
  const int axis = direction == Directions::Horizontal ? 0 : 1;
  const float h = viewport->size()[axis] / 2;
  for (const Ref<ScrollShrinkItem>& item : scrollItems) {
    if (!item || !item->rectTransform) continue;
    // The item's offset from the viewport's middle, h being half the viewport. With h = 200, an
    // offset of 150 and a proximity of 100, the distances are 350 and 50, and the smaller gives a
    // scale of 0.5. Past an edge the distance turns negative and clamps to 0.
    const float q =
        item->rectTransform->anchoredPosition()[axis] + content->anchoredPosition()[axis];
    proxToLeft = h + q;
    proxToRight = h - q;
    scale = std::clamp(std::min(proxToLeft, proxToRight), 0.f, edgeShrinkProximity) /
            edgeShrinkProximity;
    const float s = std::clamp(scale, minScale, maxScale);
    item->transform().SetLocalScale({s, s, s});
  }
  showLeftArrow = showRightArrow = false;
  if (leftArrowAnim) leftArrowAnim->SetTrigger("Off");
  if (rightArrowAnim) rightArrowAnim->SetTrigger("Off");
}

// The first background to wake becomes the shared instance; later ones leave it in place.
void UI3DBackground::Awake() {
  if (!Instance) Instance = this;
  if (disableOnAwake) ToggleVisibility(false);
}

// The signals fire on every call, even when the visibility does not change or no container is set.
void UI3DBackground::ToggleVisibility(bool visible) {
  if (backgroundContainer) backgroundContainer->SetActive(visible);
  if (visible)
    onBGEnabled.Emit();
  else
    onBGDisabled.Emit();
}

void UI3DBackground::SetLocation(UIBackgroundIDs id) {
  location = id;
  if (cameraAnimator) cameraAnimator->SetInteger("Location", static_cast<int>(id));
}

void UI3DBackgroundNotifier::SetLocation(int location) {
  if (UI3DBackground* bg = UI3DBackground::Instance.get())
    bg->SetLocation(static_cast<UI3DBackground::UIBackgroundIDs>(location));
  else
    LogWarning("UI3DBackgroundNotifier.SetLocation: no 3D menu background in the scene");
}

// Polls every frame but sets the label only when its row or amount differs. The amount is moved
// from only after the comparison has used it.
void TempTextFix::Update() {
  if (!textDisplay) return;
  const CurrencyManager* cash = CurrencyManager::instance.get();
  std::string amount = CurrencyUI::Format(cash ? cash->GetChestAmount() : 0);
  Tamsor::UILocLabelText& label = Tamsor::LocalisedLabel(*textDisplay);
  if (label.csvLineNo != static_cast<int>(Tamsor::LocIDs::Chest_ComeBack) ||
      label.substituteStrings != std::vector<std::string>{amount})
    label.Set(Tamsor::LocIDs::Chest_ComeBack, {std::move(amount)});
}
