#include "content/prefabs/key_caps.h"

#include <cctype>
#include <string>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "ui/key_cap.h"

namespace {
constexpr Color kCapPlate{0.97f, 0.96f, 0.90f, 0.94f};
constexpr Color kCapInk{0.10f, 0.11f, 0.13f, 1};

// A lever's base frame: local x up the screen, y to the right, z toward the viewer; a canvas
// lies with its x to the right and its y up.
const Quaternion kCanvasOnBase =
    glm::quat_cast(glm::mat3(Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, -1)));

std::string KeyName(KeyCode key) {
  const int c = static_cast<int>(key);
  if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(std::toupper(c)));
  LogWarning(Str("Key caps: no short name for key ", c, "; the cap shows '?'"));
  return "?";
}

// Up then down for a vertical lever, left then right for a horizontal one, as the keys sit.
std::string KeyCapText(const LeverKeys& keys, bool horizontal) {
  const std::string up = KeyName(keys.toward[0]), down = KeyName(keys.away[0]);
  return horizontal ? down + "/" + up : up + "/" + down;
}

const char* GamepadName(int lever) {
  switch (lever) {
    case LeverControl::kDrive:
      return "LS";
    case LeverControl::kArm:
      return "RS";
    default:
      return "LB/RB";
  }
}

// The plate and its label under `holder`, which carries the KeyCap that shows and hides them.
void Plate(Scene& scene, RectTransform& holder, const std::string& keys, const char* gamepad,
           float fontSize) {
  RectTransform* plate = CreateUIObject(scene, "Plate", &holder.transform());
  plate->Stretch();
  auto* image = plate->gameObject().AddComponent<Image>();
  image->sprite = Sprites::RoundedRect(14);
  image->type = Image::Type::Sliced;
  image->color = kCapPlate;
  image->raycastTarget = false;
  RectTransform* labelRect = CreateUIObject(scene, "Label", &plate->transform());
  labelRect->Stretch();
  auto* text = labelRect->gameObject().AddComponent<Text>();
  text->style.fontSize = fontSize;
  text->style.bold = true;
  text->style.color = kCapInk;
  text->style.bestFit = true;
  text->style.minSize = fontSize * 0.5f;
  text->style.maxSize = fontSize;
  text->style.wrap = false;
  auto* cap = holder.gameObject().AddComponent<KeyCap>();
  cap->cap = &plate->gameObject();
  cap->label = text;
  cap->keys = keys;
  cap->gamepad = gamepad;
}

Vector3 MainCameraProjection(const Vector3& world) {
  Camera* cam = Camera::main();
  return cam ? cam->WorldToScreenPoint(world) : Vector3(0, 0, -1);
}
}  // namespace

void AddLeverKeyCaps(Scene& scene) {
  LeverControl* control = scene.FindObjectOfType<LeverControl>(true);
  if (!control) {
    LogError("AddLeverKeyCaps: no LeverControl in the scene; the levers get no key caps");
    return;
  }
  for (const LeverKeys& keys : LeverControl::KeyBindings()) {
    Lever* lever = control->levers[static_cast<size_t>(keys.lever)].get();
    Transform* base = lever ? lever->transform().parent() : nullptr;
    if (!base) continue;
    // 1 canvas unit = 1 mm: a cap 14 cm wide just under the lever's slot.
    RectTransform* holder = CreateUIObject(scene, "KeyCap", base, {.size = {140, 70}});
    holder->transform().SetLocalPosition({lever->horizontal ? -0.09f : -0.23f, 0, 0.02f});
    holder->transform().SetLocalRotation(kCanvasOnBase);
    holder->transform().SetLocalScale({0.001f, 0.001f, 0.001f});
    auto* canvas = holder->gameObject().AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->worldToScreen = MainCameraProjection;
    Plate(scene, *holder, KeyCapText(keys, lever->horizontal), GamepadName(keys.lever), 48);
  }
}

void AddHudKeyCaps(Scene& scene) {
  struct HudCap {
    const char* button;
    const char* keys;
    const char* gamepad;
  };
  for (const HudCap& c : {HudCap{"PauseButton", "Esc", "Start"}, HudCap{"UpgradeButton", "E", "Y"},
                          HudCap{"MapButton", "M", "X"}}) {
    GameObject* button = scene.FindIncludingInactive(c.button);
    if (!button) {
      LogError(Str("AddHudKeyCaps: no HUD button \"", c.button, "\"; it gets no key cap"));
      continue;
    }
    // Beside the button's left edge, halfway up: the buttons line the screen's right edge.
    RectTransform* holder = CreateUIObject(scene, "KeyCap", &button->transform(),
                                           {.anchorMin = {0, 0.5f},
                                            .anchorMax = {0, 0.5f},
                                            .pivot = {1, 0.5f},
                                            .position = {-14, 0},
                                            .size = {110, 60}});
    Plate(scene, *holder, c.keys, c.gamepad, 36);
  }
}
