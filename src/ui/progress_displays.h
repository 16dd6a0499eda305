// Simple displays of the side games' results screens and the UI kit: an experience bar with a
// level number, a percentage bar, a countdown fill, a row of progress pips and two labels of the
// stored progress.
#pragma once

#include <memory>
#include <vector>

#include "core/event_manager.h"
#include "engine/math.h"
#include "engine/scene.h"

class Animator;
class Image;
class Text;
struct Sprite;

class LevelBar : public Component {
 public:
  float maximum = 1, current = 0, target = 0;
  float fillSpeed = 1;
  Ref<Image> mask;
  Ref<Image> fill;
  Ref<Text> levelNum;
  Ref<Animator> levelNumAnim;
  float timer = 0, start = 0;
  bool moveBar = false;
  int LVL = 0;

  void Setup(int currentEXP, int currentLVL, int neededEXP);
  void SetTargetValue(int value) { target = std::min(maximum, static_cast<float>(value)); }
  void StartBar() { moveBar = true; }
  void SetMaximum(int value) { maximum = static_cast<float>(value); }
  void Update() override;

 private:
  void Refresh();
};

class ProgressBar : public Component {
 public:
  float minimum = 0, maximum = 1, current = 0, target = 0;
  float fillSpeed = 1;
  Ref<Image> mask;
  Ref<Image> fill;
  Ref<Text> currentValueText;
  Color color{1, 1, 1, 1};
  Ref<Component> eor;  // the results screen that owns it
  Ref<GameObject> promotionUnlockText;
  float timer = 0, start = 0;
  bool moveBar = false;

  void ChangeValue(int value);
  void LerpValue(int value);
  void SetMaximum(int value) { maximum = static_cast<float>(value); }
  void LevelUp() { moveBar = false; }
  void SetMaster(Component* resultsScreen) { eor = resultsScreen; }
  void Update() override;

 private:
  void Refresh();
};

class TimeDisplay : public Component {
 public:
  float currentTime = 0, maxTime = 0;
  Ref<Image> fillImage;
  bool active = false;

  // Full at `newMaxTime`; takes the image of the child "TimeFill".
  void Setup(float newMaxTime);
  void Activate() { active = true; }
  void Deactivate() { active = false; }
  float GetFillValue() const;
  void Update() override;
};

class Pip : public Component {
 public:
  std::shared_ptr<Sprite> notCompleteSprite;
  std::shared_ptr<Sprite> completeSprite;
  Ref<Image> displayImage;

  void Start() override;
  void TogglePip(bool complete);
};

class SubLevelPipManager : public Component {
 public:
  Prefab pipPrefab;
  std::vector<Ref<Pip>> spawnedPips;
  int index = 0;

  void Start() override;
  void SpawnPips(int count);
  void ActivatePip();
  void ToggleAllPips(bool complete);
  void DestroyAllPips();
};

// The stored total coins as a whole number; refreshes on PlayerDataSaved while enabled.
class TotalCoinDisplay : public Component {
 public:
  Ref<Text> totalCoinText;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Refresh();

 private:
  EventCallback onSaved_{*this, [this] { Refresh(); }};
};

// "Level " + (n + 1): the stored level index when showIndexLevel, else the display level.
class CurrentLevelDisplay : public Component {
 public:
  Ref<Text> currentLevelText;
  bool showIndexLevel = false;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Refresh();

 private:
  EventCallback onSaved_{*this, [this] { Refresh(); }};
};
