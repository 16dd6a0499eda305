#include "content/scenes/scenes.h"

#include "content/prefabs/backdrop.h"
#include "content/prefabs/bonus_hud.h"
#include "content/prefabs/cosmetic_cells.h"
#include "content/prefabs/cosmetics.h"
#include "content/prefabs/dialog_cutscene.h"
#include "content/prefabs/effects.h"
#include "content/prefabs/ftue_panel.h"
#include "content/prefabs/hud.h"
#include "content/prefabs/key_caps.h"
#include "content/prefabs/map_screen.h"
#include "content/prefabs/popups.h"
#include "content/prefabs/sounds.h"
#include "content/prefabs/street_blocks.h"
#include "content/prefabs/title_text.h"
#include "content/prefabs/truck.h"
#include "content/prefabs/upgrade_menu.h"
#include "control/control_garbage.h"
#include "control/level_generator.h"
#include "core/level_manager.h"
#include "debug/debug_control.h"
#include "device/vibration_manager.h"
#include "economy/currency_manager.h"
#include "economy/customisation_manager.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "localisation/loc_manager.h"
#include "persistence/player_data_manager.h"
#include "persistence/save_handler.h"
#include "presentation/camera_follow.h"
#include "presentation/visual_effects.h"
#include "rewards/ad_advance_control.h"
#include "rewards/ad_controller.h"
#include "rewards/cash_reward_button.h"
#include "rewards/chest_control.h"
#include "rewards/timed_chest.h"
#include "street/frenzy_manager.h"
#include "truck/magnet_arm.h"
#include "truck/truck.h"
#include "truck/upgrade_manager.h"
#include "truck/vacuum.h"
#include "ui/upgrade_menu_ui.h"

namespace {
constexpr float kFrenzyMeterMax = 30;

// The switch board with its release values: every switch off.
void AddDebugManager(Scene& scene) {
  GameObject* debug = scene.CreateObject("DebugManager");
  DebugControl* control = debug->AddComponent<DebugControl>();
  GameObject* hand = scene.CreateObject("HandCanvas", &debug->transform());
  hand->SetActive(false);
  control->handCanvas = hand;
  GameObject* pauseMenu = scene.CreateObject("DebugPauseMenu", &debug->transform());
  pauseMenu->SetActive(false);
  control->debugPauseMenu = pauseMenu;
}

void AddCameras(Scene& scene) {
  GameObject* cam = scene.CreateObject("Main Camera");
  cam->set_tag("MainCamera");
  cam->transform().SetPosition({8, 9, -14});
  cam->transform().LookAt({0, 0, 0});
  Camera* view = cam->AddComponent<Camera>();
  view->fieldOfView = 50;
  view->farClipPlane = 400;
  cam->AddComponent<CameraFollow>();  // its target is the truck, authored with the truck
  cam->AddComponent<RenderDepth>();   // soft particles, at the qualities that draw them
  // Authored under the main camera so it starts where the view is; setup detaches it, keeping
  // its world pose, so camera moves never shift the levers' touch mapping.
  GameObject* input = scene.CreateObject("Input Camera", &cam->transform());
  input->transform().SetLocalPosition({0, 0, 0});
  // Orthographic and disabled: it never renders, it only turns fingers into world points.
  Camera* inputView = input->AddComponent<Camera>();
  inputView->orthographic = true;
  inputView->orthographicSize = 10;
  inputView->set_enabled(false);
  // The lever panel hangs in front of the main camera on the layer "Lever". Its own camera draws
  // it after the street over a cleared depth buffer, so rubbish flying at the lens never covers a
  // handle; the main camera leaves that layer out.
  const uint32_t leverMask = LayerMask::GetMask({"Lever"});
  view->cullingMask &= ~leverMask;
  GameObject* leverCam = scene.CreateObject("Lever Camera", &cam->transform());
  Camera* leverView = leverCam->AddComponent<Camera>();
  leverView->fieldOfView = view->fieldOfView;
  leverView->farClipPlane = 5;  // the panel stands 2 m in front
  leverView->cullingMask = leverMask;
  leverView->clearFlags = CameraClearFlags::Depth;
  leverView->depth = view->depth + 1;
}

// The controller's object; the managers that share it join it as their subsystems land.
void AddController(Scene& scene) {
  GameObject* controller = scene.CreateObject("ControlGarbage");
  ControlGarbage* control = controller->AddComponent<ControlGarbage>();
  controller->AddComponent<VibrationManager>();
  GameObject* bonus = &CreateUIObject(scene, "BonusCanvas", nullptr)->gameObject();
  bonus->SetActive(false);
  control->bonusCanvas = bonus;
}

// The cash balance, the save handler and the reader of the stored level and coins. The money
// popup templates are authored with the HUD (AddHud).
void AddEconomyAndSave(Scene& scene) {
  GameObject* cash = scene.CreateObject("CurrencyManager");
  cash->AddComponent<CurrencyManager>();
  // About three bins' worth of rubbish collected during frenzies fills the meter.
  cash->AddComponent<FrenzyManager>()->frenzyBonus.max = kFrenzyMeterMax;
  // The skins' and hats' manager sits beside the cash it spends.
  auto* cosmetics = cash->AddComponent<CustomisationManager>();
  cosmetics->materials = SkinMaterials();
  UseCosmeticIcons(cosmetics->materials);
  cash->AddComponent<NeonManager>()->neonSkins = NeonSkins(cosmetics->materials);
  scene.CreateObject("SaveHandler")->AddComponent<SaveHandler>();
  scene.CreateObject("PlayerDataManager")->AddComponent<PlayerDataManager>();
}

// The player's truck near the start of the street, in the kerb-side lane, and the lever panel at
// the bottom of the main camera's view. The main camera frames the truck from the road side; the
// input camera looks straight down at the scale that makes a handle follow the finger.
void AddTruckAndLevers(Scene& scene) {
  const float laneZ = 5.5f - kTruckClawReach;  // the claw reaches the street's bin line
  GameObject* truck = SpawnTruck(scene, {.position = {0, 0.1f, laneZ}});

  GameObject* cam = scene.Find("Main Camera");
  GameObject* input = scene.Find("Main Camera/Input Camera");
  GameObject* controller = scene.Find("ControlGarbage");
  if (!cam || !input || !controller) return;
  // High on the road side and behind the arm: seen from straight across, the arm swings edge on
  // (lowered and raised both a vertical bar) and the truck hides a bin at the claw. From here the
  // swing reads across the screen, the sight line to a kerbside bin passes over the hopper, and
  // the whole truck sits above the lever panel with the kerb ahead in view.
  const Vector3 truckAt = truck->transform().position();
  cam->transform().SetPosition(truckAt + Vector3(4, 13, -10));
  cam->transform().LookAt(truckAt + Vector3(-1.6f, -3.4f, 3));
  if (auto* follow = cam->GetComponent<CameraFollow>()) follow->target = &truck->transform();
  Camera* view = cam->GetComponent<Camera>();
  input->transform().SetRotation(Math::Euler(90, 0, 0));
  if (Camera* inputView = input->GetComponent<Camera>())
    inputView->orthographicSize = LeverInputCameraSize(view ? view->fieldOfView : 50);
  SpawnLeverPanel(scene, cam->transform(), *controller);
  // The handles are only ever hit by the levers' ray; nothing collides with them.
  const int lever = LayerMask::NameToLayer("Lever");
  for (int layer = 0; layer < LayerMask::kLayerCount; ++layer)
    Physics::IgnoreLayerCollision(lever, layer, true);
}

// The upgrades, with the truck's parts they fit: the backboard, the vacuum and the magnet.
void AddUpgrades(Scene& scene) {
  auto* upgrades = scene.CreateObject("UpgradeManager")->AddComponent<UpgradeManager>();
  upgrades->upgradeParticle = Prefabs::Get(kUpgradeParticlePrefab);
  GameObject* truck = scene.Find("Truck");
  if (!truck) {
    LogError("AddUpgrades: the scene has no \"Truck\"; upgrades have nothing to fit");
    return;
  }
  if (Transform* board = truck->transform().Find("Backboard")) upgrades->backboard = board;
  if (Transform* vacuum = truck->transform().Find("Vacuum"))
    upgrades->vacuum = vacuum->gameObject().GetComponent<Vacuum>();
  if (Truck* t = truck->GetComponent<Truck>()) upgrades->magnetArm = t->magnetArm;
}

// The chest's clock and the reward offers, wired to the HUD's chest and cash buttons and to the
// question on the bonus canvas. The chest comes back two hours after each collection.
void AddRewards(Scene& scene) {
  auto* chest = scene.CreateObject("ChestControl")->AddComponent<ChestControl>();
  chest->coolDownInSeconds = 2 * 60 * 60;
  chest->timedChest = scene.FindObjectOfType<TimedChest>(true);
  auto* offers = scene.CreateObject("AdController")->AddComponent<AdController>();
  offers->cashRewardButton = scene.FindObjectOfType<CashRewardButton>(true);
  auto* advance = scene.CreateObject("AdAdvanceControl")->AddComponent<AdAdvanceControl>();
  advance->freeAdvanceDisplay = scene.FindIncludingInactive("FreeAdvanceTag");
  advance->upgrades = [] {
    const UpgradeManager* shop = UpgradeManager::instance.get();
    return shop ? shop->upgrades : std::vector<std::shared_ptr<Upgrade>>{};
  };
  advance->subLevelCost = [](const Upgrade& u) {
    const UpgradeManager* shop = UpgradeManager::instance.get();
    return shop ? shop->GetSubLevelCost(u) : Upgrade::kNoPrice;
  };
  if (UpgradeMenuUI* menu = scene.FindObjectOfType<UpgradeMenuUI>(true))
    menu->onUpgradeRowsShown.Connect([a = Ref<AdAdvanceControl>(advance)](const auto& rows) {
      if (AdAdvanceControl* control = a.get()) control->CheckForUI(rows);
    });
  else
    LogError("AddRewards: no upgrade menu; no upgrade is offered a free advance");
  if (GameObject* bonus = scene.FindIncludingInactive("BonusCanvas"))
    AuthorQuestionCanvas(scene, *bonus);
  else
    LogError("AddRewards: no \"BonusCanvas\"; special bins grant without asking");
}

// The route generator on the controller's object with the street's block and bin templates,
// and the lighting of the three presets.
void AddRouteGenerator(Scene& scene) {
  AddStreetLighting(scene);
  GameObject* controller = scene.Find("ControlGarbage");
  if (!controller) {
    LogError("AddRouteGenerator: the scene has no \"ControlGarbage\"; no street is built");
    return;
  }
  AuthorLevelGenerator(*controller->AddComponent<LevelGenerator>());
}
}  // namespace

// The street scene: one run of the game.
void BuildGarbageScene(Scene& scene) {
  // First: every screen's labels take their texts from it when they are enabled.
  scene.CreateObject("LocManager")->AddComponent<Tamsor::LocManager>();
  AddCameras(scene);
  AddDebugManager(scene);
  scene.CreateObject("LevelManager")->AddComponent<LevelManager>();
  AddController(scene);
  AddSoundManager(scene);
  AddEconomyAndSave(scene);
  AddRouteGenerator(scene);
  AddBackdrop(scene);
  AddTitleText(scene);
  AddTruckAndLevers(scene);
  AddUpgrades(scene);
  AddHud(scene);
  AddLeverKeyCaps(scene);
  AddHudKeyCaps(scene);
  if (GameObject* cash = scene.Find("CurrencyManager"))
    if (auto* frenzy = cash->GetComponent<FrenzyManager>()) AddFrenzyBar(scene, *frenzy);
  AddBonusMoney(scene);
  BuildUpgradeMenu(scene);
  BuildMapAndTruckMenu(scene);
  AddPopups(scene);
  AddRewards(scene);
  AddCutscene(scene);
  BuildFTUEPanel(scene);
}
