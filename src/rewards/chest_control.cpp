/*
 * Turns one stored timestamp into the state of the HUD's chest button. Start and Update derive
 * secondsLeft from the wall clock instead of summing frame times, so the wait goes on while the
 * game is closed. The result reaches TimedChest as text and look, and CollectChest asks
 * IsChestReady before it pays. A press opens that popup and changes nothing else here; SaveTime
 * moves the timestamp and so begins the next wait.
 */
#include "rewards/chest_control.h"

#include <charconv>
#include <string>

#include "core/registry.h"
#include "debug/debug_control.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "rewards/collect_chest.h"
#include "rewards/timed_chest.h"
#include "ui/buttons.h"
#include "ui/canvas_switching.h"
#include "ui/hud.h"

namespace {
void SetInteractable(TimedChest* chest, bool on) {
  if (SuperButton* button = chest ? chest->Button() : nullptr) button->SetInteractable(on);
}
}  // namespace

void ChestControl::Awake() {
  instance = this;
}

void ChestControl::Start() {
  // MISSING(local notifications): a pending chest notification is cancelled here.
  LogMissing("local notifications", "no chest notification is cancelled or scheduled");
  if (UI_HUD* hud = UI_HUD::instance.get())
    pressed_ = hud->onPressedTimedChest.Connect([this] { PressedChestButton(); });
  // SetTimeLeft counts from lastChestOpen, so the stored time has to be read first.
  lastChestOpen = ReadStoredTime();
  SetTimeLeft();
  if (IsChestReady()) {
    SetInteractable(timedChest.get(), true);
    if (timedChest) timedChest->EnableTimerDisplay(false);
  } else if (timedChest) {
    timedChest->EnableTimerDisplay(true);
  }
}

void ChestControl::OnDestroy() {
  pressed_.Disconnect();
}

int64_t ChestControl::ReadStoredTime() {
  if (!Prefs::HasKey(prefkeys::kLastChestOpen)) return 0;
  const std::string text = Prefs::GetString(prefkeys::kLastChestOpen, "");
  int64_t ticks = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, ticks);
  // from_chars stops at the first character that does not fit a number, so at != end is the test
  // that rejects text such as "12a", which would otherwise pass as 12.
  if (text.empty() || error != std::errc() || at != end || ticks < 0) {
    LogWarning(Str("ChestControl: the stored \"LastChestOpen\" is not a time in ticks (",
                   text.empty() ? "empty or not a text" : "\"" + text + "\"",
                   "); the chest counts as never opened"));
    return 0;
  }
  return ticks;
}

void ChestControl::StoreTime() {
  Prefs::SetString(prefkeys::kLastChestOpen, std::to_string(lastChestOpen));
}

void ChestControl::SetTimeLeft() {
  const int64_t now = Time::NowTicks();
  if (lastChestOpen > now) {
    // The clock went back past the last collection; counting from a time still to come would
    // make the wait longer than a cooldown, without bound.
    LogWarning(Str("ChestControl: the last chest opening lies ",
                   (lastChestOpen - now) / Time::TicksPerSecond,
                   " s in the future (the clock was turned back); the countdown restarts now"));
    lastChestOpen = now;
    // Setting lastChestOpen keeps this branch from running again next frame; storing it keeps the
    // same future time from coming back at the next start.
    StoreTime();
  }
  // Whole seconds, rounded down: 3.7 s waited counts as 3, which leaves 7 of a 10 s cooldown. With
  // lastChestOpen at 0 the wait spans the seconds since year 1, more than a 32-bit int holds, so
  // the subtraction is done in 64 bits and secondsLeft ends far below zero, which means ready.
  const int64_t waited = (now - lastChestOpen) / Time::TicksPerSecond;
  secondsLeft = static_cast<float>(static_cast<int64_t>(coolDownInSeconds) - waited);
  if (timedChest) timedChest->UpdateTime(secondsLeft);
}

bool ChestControl::TutorialHidesChest() const {
  const StreetController* street = M::street();
  const DebugSwitches* debug = M::deb.get();
  return street && !street->TutorialComplete() && debug && debug->showTutorial &&
         !debug->neverShowTutorial;
}

void ChestControl::Update() {
  if (TutorialHidesChest()) {
    SetInteractable(timedChest.get(), false);
    if (timedChest) timedChest->EnableTimerDisplay(false);
    // Leaving before SetTimeLeft means secondsLeft keeps its last value for as long as the
    // tutorial hides the chest.
    return;
  }
  SetTimeLeft();
  if (IsChestReady()) {
    SetInteractable(timedChest.get(), true);
    if (timedChest) timedChest->EnableTimerDisplay(false);
  }
}

void ChestControl::PressedChestButton() {
  ::PopupManager* popups = UIManager::PopupManager();
  auto* chest = popups ? dynamic_cast<CollectChest*>(popups->CollectChest()) : nullptr;
  if (!chest) {
    LogWarning("ChestControl.PressedChestButton: no chest popup in the scene; nothing opens");
    return;
  }
  if (chest->pending()) {
    Log("ChestControl.PressedChestButton: the chest popup is already up; not asked twice");
    return;
  }
  chest->ShowPopup();
}

void ChestControl::SaveTime() {
  // secondsLeft is not touched here, so IsChestReady keeps its old answer until the next
  // SetTimeLeft, normally in Update.
  lastChestOpen = Time::NowTicks();
  StoreTime();
  if (timedChest) timedChest->EnableTimerDisplay(true);
}

void ChestControl::OnApplicationQuit() {
  // MISSING(local notifications): the chest notification for now + secondsLeft is sent here.
  if (secondsLeft > 0)
    LogMissing("local notifications", "no chest notification is cancelled or scheduled");
}
