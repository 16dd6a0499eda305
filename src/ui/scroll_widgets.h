// One-job widgets: a spinning loading icon, a grid sizer for scroll content, a scroll list whose
// items shrink towards the viewport's edges, the 3D menu background and the chest hint label.
#pragma once

#include <vector>

#include "engine/animation.h"
#include "engine/ui_widgets.h"

class Text;

class LoadingIcon : public Component {
 public:
  Ref<Transform> image;
  float speed = 45;  // degrees per second
  void Update() override;
};

class ScrollRectScaler : public Component {
 public:
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  float bottomPadding = 0;
  Ref<RectTransform> rectTransform;  // the scroll content
  void Init(float rows, int columns);
};

// Bound to the end of the map's page-scroll animation.
class ScrollAnimCalback : public Component {
 public:
  void UpdatePage();
};

class ScrollShrinkItem : public Component {
 public:
  Ref<Animator> anim;
  Ref<RectTransform> rectTransform;
  void Awake() override { rectTransform = GetComponent<RectTransform>(); }
  void SetScale(float s);
};

class ScrollShrink : public Component {
 public:
  enum class Directions { Horizontal = 0, Vertical = 1 };
  Directions direction = Directions::Horizontal;
  Ref<Animator> leftArrowAnim;
  Ref<Animator> rightArrowAnim;
  float edgeShrinkProximity = 100;
  float minScale = 0;
  float maxScale = 1;

  Ref<ScrollRect> scrollRect;
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  std::vector<Ref<ScrollShrinkItem>> scrollItems;
  bool showLeftArrow = false;
  bool showRightArrow = false;
  float scale = 1;
  float proxToLeft = 0;
  float proxToRight = 0;

  void Awake() override { Initialize(); }
  void OnEnable() override { Initialize(); }
  void Update() override;
  void Initialize();
};

class UI3DBackground : public Component {
 public:
  enum class UIBackgroundIDs { MainMenu = 0, Characters = 1 };
  static inline Ref<UI3DBackground> Instance;

  bool disableOnAwake = false;
  Ref<Animator> cameraAnimator;
  Ref<GameObject> backgroundContainer;
  Signal<> onBGEnabled;
  Signal<> onBGDisabled;
  UIBackgroundIDs location = UIBackgroundIDs::MainMenu;

  void Awake() override;
  void ToggleVisibility(bool visible);
  void SetLocation(UIBackgroundIDs id);
  UIBackgroundIDs GetCurrentLocation() const { return location; }
};

class UI3DBackgroundNotifier : public Component {
 public:
  void SetLocation(int location);
};

class TempTextFix : public Component {
 public:
  Ref<Text> textDisplay;
  void Update() override;
};
