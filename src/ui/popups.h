// The floating words over the street. UIPopup is a money, penalty or praise popup: a world-space
// label made at a street point that comes 2 units towards the camera, always faces it and lives
// 2.5 seconds. TextPopup is a label that rises and fades out over its lifetime.
#pragma once

#include <string>

#include "economy/currency_manager.h"
#include "engine/math.h"
#include "engine/scene.h"

class Text;

class UIPopup : public Component, public MoneyPopupTarget {
 public:
  static constexpr float kLifetime = 2.5f;
  static constexpr float kTowardsCamera = 2;
  static inline const Color kFrenzyColor{1, 0.86f, 0.1f, 1};

  bool good = false;  // a praise popup: writes "NICE!", "GREAT!" or "AMAZING!"
  Ref<Text> textDisplay;

  void Start() override;
  void Update() override;
  // "$" + the amount; a gain in a frenzy or a bonus run turns yellow.
  void SetupMoney(float value) override;
};

class TextPopup : public Component {
 public:
  std::string Text;
  Color TextColour{1, 1, 1, 1};
  float Seconds = 1;
  float Speed = 0.02f;  // world units per frame

  void Start() override;
  void Update() override;

 private:
  Ref<::Text> _textObj;
  float _timer = 0;
  Color _fade{1, 1, 1, 1};
};

// Whether the cash manager's frenzy is running.
bool FrenzyRunning();
