/*
 * Picks day, sunset or night for a run and applies it to the scene's lights and render settings.
 * Setup reads the route, bonus level and debug switch, lets Choose settle which of them wins,
 * switches all lights off, then turns on the one that fits. Its order matters: bonusRun_ and
 * lights must be filled before Apply or TurnOnDirLight reads them.
 */
#include "control/environment_lighting.h"

#include <algorithm>

#include "control/control_garbage.h"
#include "core/level_manager.h"
#include "core/manager_hooks.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render.h"

void EnvironmentLighting::Awake() {
  ManagerHooks::Register(ManagerHook::Lighting, *this, [this] { Setup(); });
}

// Reads and stores the cycle in one go, so each call on route level 1 or above moves it on: stored
// 0 gives 1 (sunset), 1 gives 2 (night), 2 gives 0 (day).
LightSetting EnvironmentLighting::NextCycleSetting(int routeLevel) {
  int c = 0;
  if (routeLevel >= 1) {
    // A stored value outside 0..2 restarts the cycle rather than sticking; it is checked before
    // the step so a value stored by hand cannot overflow it.
    const int stored = Prefs::GetInt(prefkeys::kLightCycle, 0);
    c = stored >= 0 && stored < 2 ? stored + 1 : 0;
    Prefs::SetInt(prefkeys::kLightCycle, c);
  }
  if (c == 2) return LightSetting::Night;
  if (c == 1) return LightSetting::Sunset;
  return LightSetting::Day;
}

LightSetting EnvironmentLighting::Choose(LightSetting cycle, BonusLevel bonus,
                                         LightSetting debugOverride) {
  if (debugOverride != LightSetting::None) return debugOverride;
  if (bonus == BonusLevel::None) return cycle;
  return bonus == BonusLevel::BasketBall ? LightSetting::Night : LightSetting::Day;
}

void EnvironmentLighting::Setup() {
  const int route = LevelManager::instance ? LevelManager::instance->currentLevel : 0;
  const BonusLevel bonus = M::conG ? M::conG->bonusLevel : BonusLevel::None;
  bonusRun_ = bonus != BonusLevel::None;
  const LightSetting debugLight = M::deb ? M::deb->debugLightType : LightSetting::None;
  // The cycle is advanced before Choose looks at the other inputs, so a bonus or debug run on
  // route level 1 or above uses up a step too.
  setting = Choose(NextCycleSetting(route), bonus, debugLight);

  lights.clear();
  if (GameObject* holder = scene().FindIncludingInactive("Lights")) {
    for (Transform* child : holder->transform().children()) {
      lights.push_back(&child->gameObject());
      child->gameObject().SetActive(false);
    }
  } else {
    LogError(
        "EnvironmentLighting.Setup: the scene has no \"Lights\"; the run has ambient light only");
  }

  switch (setting) {
    case LightSetting::Night:
      Apply(nightRealtimeShadow, nightSky, nightEquator, nightGround, nightFog, 2);
      break;
    case LightSetting::Sunset:
      Apply(sunsetRealtimeShadow, sunsetSky, sunsetEquator, sunsetGround, sunsetFog, 1);
      break;
    // Day changes no colours; it relies on the scene still having its authored ones.
    default:
      TurnOnDirLight(0);
      break;
  }
  Log(Str("EnvironmentLighting: ", ToName(setting), " (route ", route, ")"));
}

void EnvironmentLighting::Apply(const Color& shadow, const Color& sky, const Color& equator,
                                const Color& ground, const Color& fog, int lightIndex) {
  RenderSettings& s = RenderSettings::Current();
  s.ambientSkyColor = sky;
  s.ambientEquatorColor = equator;
  s.ambientGroundColor = ground;
  s.fogColor = fog;
  TurnOnDirLight(lightIndex);
  // The renderer's sun is the first enabled light; the other two are off, so this one is it.
  if (static_cast<size_t>(lightIndex) < lights.size() && lights[static_cast<size_t>(lightIndex)])
    if (Light* light = lights[static_cast<size_t>(lightIndex)]->GetComponent<Light>())
      light->shadowStrength = 1 - std::max({shadow.r, shadow.g, shadow.b});
}

// Switches a light on without touching the others, so Setup must have turned them all off first.
void EnvironmentLighting::TurnOnDirLight(int index) {
  if (bonusRun_) return;
  if (index < 0 || static_cast<size_t>(index) >= lights.size() ||
      !lights[static_cast<size_t>(index)]) {
    LogError(Str("EnvironmentLighting: no light ", index, " under \"Lights\""));
    return;
  }
  lights[static_cast<size_t>(index)]->SetActive(true);
}
