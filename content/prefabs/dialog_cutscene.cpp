/*
 * Adds the cutscene director to the controller's object and builds what it drives, handing each
 * piece over through the director's fields. AddCutscene looks up the existing scene objects by
 * path, then builds the dialog box, camera markers, fade, warp and lever slide, and lastly
 * collects the HUD groups. The animators made here only receive named states; nothing in these
 * helpers plays one, so the state names must match those the player of the animation asks for. The
 * warp instead runs on a material property shared with the director.
 */
#include "content/prefabs/dialog_cutscene.h"

#include <memory>
#include <vector>

#include "content/prefabs/dialog_box.h"
#include "content/prefabs/ui_pieces.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "story/cutscene_control.h"
#include "story/dialog.h"
#include "story/mini_ftue.h"

namespace {
constexpr float kFadeSeconds = 1;
constexpr float kLeverSlideSeconds = 0.4f;
constexpr float kLeverHiddenDrop = 1.2f;  // metres below its place in the view

// Wraps a single curve in a clip of the same name. The channel picks the component of the
// property: 1 of Position is the height, which AnimateLeverPanel moves, while Alpha uses 0.
std::shared_ptr<AnimationClip> Clip(const char* name, AnimProperty property, int channel,
                                    AnimationCurve curve, float length) {
  auto clip = std::make_shared<AnimationClip>(name, length);
  clip->Curve("", property, channel, curve);
  return clip;
}

// A black screen over everything that fades in and out; clear at rest.
GameObject* AddTransitionCanvas(Scene& scene) {
  RectTransform* root = CreateUIObject(scene, "TransitionCanvas", nullptr);
  // Sorts above the dialog box, whose canvas is at 10, so a fade covers an open dialog too.
  root->gameObject().AddComponent<Canvas>()->sortingOrder = 40;
  root->gameObject().AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
  auto* group = root->gameObject().AddComponent<CanvasGroup>();
  group->alpha = 0;
  // The canvas lies over the whole screen even when clear, so it must let touches through to the
  // controls beneath.
  group->blocksRaycasts = false;
  RectTransform* black = CreateUIObject(scene, "Black", &root->transform());
  black->Stretch();
  auto* image = black->gameObject().AddComponent<Image>();
  image->color = {0.02f, 0.03f, 0.04f, 1};
  image->raycastTarget = false;
  auto* anim = root->gameObject().AddComponent<Animator>();
  // Each fade starts at the value the other ends on, so playing them in turn makes no jump.
  // FadeOffOff is a zero-length clip that holds the clear state without a ramp.
  anim->AddState("FadeOffOff",
                 Clip("FadeOffOff", AnimProperty::Alpha, 0, AnimationCurve::Constant(0), 0));
  anim->AddState("FadeOn", Clip("FadeOn", AnimProperty::Alpha, 0,
                                AnimationCurve::EaseInOut(0, 0, kFadeSeconds, 1), kFadeSeconds));
  anim->AddState("FadeOff", Clip("FadeOff", AnimProperty::Alpha, 0,
                                 AnimationCurve::EaseInOut(0, 1, kFadeSeconds, 0), kFadeSeconds));
  return &root->gameObject();
}

// The lever panel slides down out of the view and back. At rest (and in scenes without a
// director) it stays where it was authored.
Animator* AnimateLeverPanel(GameObject& panel) {
  // The authored height is baked into the clips as an absolute local value: a panel at y -0.5
  // hides at -1.7. Place the panel before this runs, since the clips go on using the old height if
  // it is moved afterwards.
  const float y = panel.transform().localPosition().y;
  const float hidden = y - kLeverHiddenDrop;
  auto* anim = panel.AddComponent<Animator>();
  anim->AddState("LeverObjectIdle", Clip("LeverObjectIdle", AnimProperty::Position, 1,
                                         AnimationCurve::Constant(y), 0));
  anim->AddState("LeverObjectOff", Clip("LeverObjectOff", AnimProperty::Position, 1,
                                        AnimationCurve::Constant(hidden), 0));
  anim->AddState(
      "LeverObjectShow",
      Clip("LeverObjectShow", AnimProperty::Position, 1,
           AnimationCurve::EaseInOut(0, hidden, kLeverSlideSeconds, y), kLeverSlideSeconds));
  anim->AddState(
      "LeverObjectHide",
      Clip("LeverObjectHide", AnimProperty::Position, 1,
           AnimationCurve::EaseInOut(0, y, kLeverSlideSeconds, hidden), kLeverSlideSeconds));
  // Both states meet at the authored height, so the handover is not visible. Hide has no such
  // exit; its curve ends at the height LeverObjectOff holds.
  anim->AddExitTransition("LeverObjectShow", "LeverObjectIdle");
  return anim;
}

// The warp into a bonus level: a glowing ball in front of the camera that swells with the
// director's "_Transition" until it fills the view.
class WarpLook : public Component {
 public:
  std::shared_ptr<Material> material;
  // Squaring makes the ball grow slowly at first and then rush: a transition of 0.05 gives a scale
  // of 0.0625, 0.5 gives 1.3 and 1 gives 5.05. The 0.05 added keeps the scale above zero.
  void LateUpdate() override {
    if (!material) return;
    const float t = material->GetFloat("_Transition");
    transform().SetLocalScale(Vector3(0.05f + 5 * t * t));
  }
};

// Fills the caller's material pointer as well as returning the object. The director, the renderer
// and WarpLook are all given this one material, so a "_Transition" set through the director's
// warpMat reaches the scale; replacing it in one place only would break that link.
GameObject* AddWarp(Scene& scene, Transform& camera, std::shared_ptr<Material>& material) {
  material = std::make_shared<Material>("Warp", Color{0.75f, 0.35f, 1, 1}, ShaderKind::Unlit);
  material->SetFloat("_Transition", 0.05f);
  GameObject* warp = scene.CreateObject("Warp", &camera);
  warp->transform().SetLocalPosition({0, 0, 1.5f});
  auto* renderer = warp->AddComponent<MeshRenderer>();
  renderer->mesh = Meshes::Sphere(0.5f);
  renderer->castShadows = false;
  renderer->SetSharedMaterial(material);
  warp->AddComponent<WarpLook>()->material = material;
  return warp;
}

// Keeps the order of the paths but skips those not found, so the result can be shorter than the
// list and an index need not match its path.
std::vector<Ref<GameObject>> Found(Scene& scene, std::initializer_list<const char*> paths) {
  std::vector<Ref<GameObject>> found;
  for (const char* path : paths) {
    if (GameObject* g = scene.Find(path))
      found.push_back(g);
    else
      LogError(Str("AddCutscene: no HUD object \"", path, "\"; the cutscenes leave it alone"));
  }
  return found;
}

// A learner's plate on the truck's cab, there only while the tutorial runs.
void AddLearnerPlate(Scene& scene, GameObject& truck) {
  GameObject* plate = scene.CreateObject("LearnerPlate", &truck.transform());
  plate->transform().SetLocalPosition({-1.2f, 2.6f, 0});
  auto* board = plate->AddComponent<MeshRenderer>();
  board->mesh = Meshes::Box({0.05f, 0.55f, 0.55f});
  board->SetSharedMaterial(std::make_shared<Material>("LearnerPlate", Color{1, 1, 1, 1}));
  GameObject* letter = scene.CreateObject("L", &plate->transform());
  auto* mark = letter->AddComponent<MeshRenderer>();
  // Slightly thicker than the board (0.06 against 0.05), so the letter stands proud of both faces
  // instead of lying level with them.
  mark->mesh = Meshes::Box({0.06f, 0.36f, 0.08f});
  mark->SetSharedMaterial(std::make_shared<Material>("LearnerL", Color{0.85f, 0.1f, 0.1f, 1}));
  letter->transform().SetLocalPosition({0, 0, 0.06f});
  GameObject* foot = scene.CreateObject("Foot", &plate->transform());
  auto* footMark = foot->AddComponent<MeshRenderer>();
  footMark->mesh = Meshes::Box({0.06f, 0.08f, 0.22f});
  footMark->SetSharedMaterial(mark->sharedMaterial());
  // Lines the foot up with the upright: both end at y -0.18 and share the edge at z 0.10, which
  // makes the two boxes read as one L. Changing either box's size means working out these offsets
  // again.
  foot->transform().SetLocalPosition({0, -0.14f, -0.01f});
  plate->AddComponent<TutObject>();
}
}  // namespace

void AddCutscene(Scene& scene) {
  GameObject* controller = scene.Find("ControlGarbage");
  GameObject* cam = scene.Find("Main Camera");
  GameObject* truck = scene.Find("Truck");
  // Checked before anything is created, so a scene that lacks one of these is left as it was. A
  // missing lever panel or HUD object further down is only logged, and the rest is still built.
  if (!controller || !cam || !truck) {
    LogError(
        "AddCutscene: the scene lacks the controller, the main camera or the truck; "
        "no cutscenes play");
    return;
  }
  auto* director = controller->AddComponent<CutsceneControl>();
  director->dialog = BuildDialogBox(scene);

  // The opening's wide view: low at the kerb ahead of the truck, looking back along the street.
  const Vector3 truckAt = truck->transform().position();
  GameObject* start = scene.CreateObject("StartCamPos");
  // The offsets are along world axes, with -x as ahead, and do not turn with the truck. The
  // position is set before LookAt because the direction is worked out from it.
  start->transform().SetPosition(truckAt + Vector3(-11, 4.5f, -7));
  start->transform().LookAt(truckAt + Vector3(0, 1.5f, 1));
  // Rides with the truck until the finish leaves it behind, ahead and above the road.
  GameObject* finish = scene.CreateObject("FinishCamPos");
  finish->transform().SetPosition(truckAt + Vector3(-16, 7, -9));
  finish->transform().LookAt(truckAt + Vector3(-26, 0, 2));
  // Parented only after it has been placed and aimed in world space, so that pose is kept and from
  // here on moves with the truck.
  finish->transform().SetParent(&truck->transform(), true);

  director->transitionCanvas = AddTransitionCanvas(scene);
  director->warpObject = AddWarp(scene, cam->transform(), director->warpMat);
  if (GameObject* levers = scene.Find("Main Camera/LeverPanel"))
    director->leverObjectAnim = AnimateLeverPanel(*levers);
  else
    LogError("AddCutscene: no lever panel under the main camera; it does not slide");

  director->thingsToHide = Found(scene, {"HUDCanvas/HUD/CashPlate", "HUDCanvas/HUD/PauseButton"});
  director->thingsToHide2 = Found(scene, {"HUDCanvas/HUD/UpgradeButton"});
  director->thingsToHide3 = Found(scene, {"HUDCanvas/HUD/MapButton"});
  // Copies group 1, so it has to come after that group is filled; the cash plate and pause button
  // then belong to both sets.
  director->bonusUISet = director->thingsToHide;
  AddLearnerPlate(scene, *truck);
}
