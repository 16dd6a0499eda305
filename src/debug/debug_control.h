// The switch board of development flags that gameplay code reads, authored on the scene object
// "DebugManager". The release values are all off: bonusLevel None, debugCurrency 0,
// debugLightType None, no debug bin.
//
// For development, `kerbside --debug name=value` overrides one switch of every DebugControl
// created during the run, so the override holds across reloads.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/types.h"
#include "engine/scene.h"

// The switches, in authoring order. Each reader states the effect at its reading site.
struct DebugSwitches {
  BonusLevel bonusLevel = BonusLevel::None;  // not None: every run is played as this bonus level
  bool showTutorial = false;                 // the tutorial runs on route 0 even if completed
  bool neverShowTutorial = false;            // the tutorial never runs
  float debugCurrency = 0;                   // not 0: the cash balance is set to it after start
  bool quickCashReward = false;              // cash reward cooldown 10 s instead of 60 s
  bool quickChestCooldown = false;           // read by nothing
  bool hideTVBriefaceBonusPopup = false;     // special bins grant their reward without asking
  bool alwaysHatPrize = false;               // the prize track always offers a new hat
  Prefab debugBin;                           // set: replaces every new ordinary bin
  bool moreBins = false;                     // 35 bins per street block
  bool recordingUISet = false;               // the UI comes back as a fixed set of HUD objects
  bool showHand = false;                     // the hand overlay is shown
  bool debugMenu = false;                    // read by nothing
  bool noPopups = false;                     // no money or penalty popups
  bool quickFrenzy = false;                  // the frenzy meter's maximum becomes 20
  LightSetting debugLightType = LightSetting::None;  // not None: forces that lighting
  bool noCharacters = false;                         // no people by the roadside
  int truckType = 0;                                 // read by nothing
};

// Sets the switch `name` from text: booleans take true/false/on/off/1/0, enumerations their
// member names, debugBin a registered prefab name. False with `error` set for an unknown name
// or a bad value; the switches are then unchanged.
bool SetDebugSwitch(DebugSwitches& switches, std::string_view name, std::string_view value,
                    std::string& error);

class DebugControl : public Component, public DebugSwitches {
 public:
  // Checks and records a command-line override; false with `error` set when it is refused.
  static bool AddOverride(std::string_view name, std::string_view value, std::string& error);
  static void ClearOverrides() { overrides_.clear(); }

  void Awake() override;

  Ref<GameObject> handCanvas;      // the hand overlay
  Ref<GameObject> debugPauseMenu;  // hidden at start
  bool UIon = false;               // the UI is currently shown by the H shortcut
  int currentHatIndex = 0;         // the hat last given by the K shortcut

 private:
  static inline std::vector<std::pair<std::string, std::string>> overrides_;
};
