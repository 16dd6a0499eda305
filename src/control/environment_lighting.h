// The lighting of a run: day, sunset or night. Route level 0 is always day; from route level 1
// on, runs go sunset, night, day, sunset, ... (the cycle is kept in the preferences and carries
// on across route changes). Bonus runs are day, BasketBall night, and show none of the three
// lights. The debug switch debugLightType forces a setting.
//
// Scene layout: this component on "EnvironmentManager"; the scene object "Lights" holds the day,
// sunset and night lights as its children 0, 1 and 2, each with a Light. Day keeps the scene's
// authored ambient colours and fog; sunset and night replace them with the presets below.
#pragma once

#include <vector>

#include "core/types.h"
#include "engine/scene.h"

namespace prefkeys {
// The light setting of the last run on a route level above 0 (0, 1 or 2).
inline constexpr const char* kLightCycle = "LightCycle";
}  // namespace prefkeys

class EnvironmentLighting : public Component {
 public:
  // Takes the controller's Lighting place.
  void Awake() override;

  void Setup();
  // Shows lights[index]; nothing in a bonus run.
  void TurnOnDirLight(int index);

  // The setting for a run, before the debug switch: from the route level and the stored cycle,
  // which it advances on route levels above 0.
  static LightSetting NextCycleSetting(int routeLevel);
  // The setting a run uses: the debug switch when it is not None, else the bonus level's
  // (BasketBall night, the others day), else the cycle's.
  static LightSetting Choose(LightSetting cycle, BonusLevel bonus, LightSetting debugOverride);

  std::vector<Ref<GameObject>> lights;  // the children of "Lights": day, sunset, night
  // The realtime shadow colour sets how dark shadows are: its brightness is what is left of the
  // lit colour in shadow.
  Color nightRealtimeShadow{0, 0, 0, 1};
  Color nightSky{0, 0, 0, 1};
  Color nightEquator{0, 0, 0, 1};
  Color nightGround{0, 0, 0, 1};
  Color sunsetRealtimeShadow{0, 0, 0, 1};
  Color sunsetSky{0, 0, 0, 1};
  Color sunsetEquator{0, 0, 0, 1};
  Color sunsetGround{0, 0, 0, 1};
  // The horizon of the sky and the fog, so a night sky does not fade into a daytime haze.
  Color nightFog{0, 0, 0, 1};
  Color sunsetFog{0, 0, 0, 1};

  LightSetting setting = LightSetting::None;  // the setting of this run, once set up

 private:
  void Apply(const Color& shadow, const Color& sky, const Color& equator, const Color& ground,
             const Color& fog, int lightIndex);
  bool bonusRun_ = false;
};
