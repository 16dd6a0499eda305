/*
 * Drives the bars, the countdown, the pips and the stored-progress labels. Bars and countdown keep
 * plain numbers, change them in Update while their flag is set, and turn them into a fill fraction
 * through Quotient. Pips are spawned into a list and completed in order by a running index that is
 * reset together with that list. The coin and level labels read the saved data in Refresh and are
 * registered for the save event only while enabled.
 */
#include "ui/progress_displays.h"

#include <cmath>
#include <string>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "localisation/loc_labels.h"
#include "persistence/player_data_manager.h"
#include "ui/currency_ui.h"

namespace {
constexpr const char* kMissingLabel =
    "Total Coin Text has not been assigned in the inspector and is not a child of this object. "
    "Help.";

// Dividing by zero gives infinity or NaN; both become 0, so a bar whose range is still zero shows
// empty.
float Quotient(float a, float b) {
  const float q = a / b;
  return std::isfinite(q) ? q : 0;
}
}  // namespace

// [SECTION] LevelBar

void LevelBar::Setup(int currentEXP, int currentLVL, int neededEXP) {
  // Neither target nor moveBar is set here; the bar moves only while moveBar is true, from the
  // start value stored now.
  LVL = currentLVL;
  maximum = static_cast<float>(neededEXP);
  current = start = static_cast<float>(currentEXP);
  timer = 0;
  Refresh();
  if (levelNum) levelNum->text = std::to_string(LVL);
}

void LevelBar::Refresh() {
  if (fill) fill->SetFillAmount(Quotient(current, maximum));
}

void LevelBar::Update() {
  if (!moveBar) return;
  // The cap at 1 makes a move last one second whatever its distance: from 20 to 100 the bar stands
  // at 40 after a quarter second.
  timer = std::min(timer + Time::deltaTime(), 1.f);
  current = Math::Lerp(start, target, timer);
  Refresh();
  if (current == maximum) {
    // Cleared together with the level-up, so one full bar raises LVL once and not again in each
    // later frame.
    moveBar = false;
    ++LVL;
    if (levelNumAnim) levelNumAnim->Play("LevelNumUp");
    if (levelNum) levelNum->text = std::to_string(LVL);
  }
}

// [SECTION] ProgressBar

void ProgressBar::ChangeValue(int value) {
  // Sets target as well, otherwise a move still running would pull the bar back towards its old
  // goal.
  current = target = static_cast<float>(value);
  Refresh();
}

void ProgressBar::LerpValue(int value) {
  timer = 0;
  start = current;
  // Limits the goal to the bar's range: with a maximum of 100, a value of 130 becomes 100.
  // std::clamp requires that maximum is not negative.
  target = std::clamp(static_cast<float>(value), 0.f, maximum);
  moveBar = true;
}

void ProgressBar::Refresh() {
  // Measured from minimum: in a range of 50 to 150, a current value of 75 gives 0.25, which is
  // rounded to 25 for the percentage.
  const float fraction = Quotient(current - minimum, maximum - minimum);
  if (fill) {
    fill->SetFillAmount(fraction);
    fill->color = color;
  }
  if (currentValueText)
    currentValueText->text = CurrencyUI::Format(std::round(fraction * 100)) + "%";
}

void ProgressBar::Update() {
  if (!moveBar) return;
  // Covers a share of the gap that is left, so the bar slows down near its goal: with a share of
  // 0.1 it goes from 0 to 10 and then 19 on the way to 100.
  if (current != target) current = Math::Lerp(current, target, Time::deltaTime() * fillSpeed);
  Refresh();
  // Such steps keep shrinking, so a rising bar is set onto its goal in the last percent, for
  // example from 99.5 to 100.
  if (current >= 0.99f * target) current = target;
  if (gameObject().name() == "Progress Bar" && current == maximum) moveBar = false;
}

// [SECTION] TimeDisplay

void TimeDisplay::Setup(float newMaxTime) {
  // Refills the time but leaves active alone; the countdown runs only while that flag is true.
  currentTime = maxTime = newMaxTime;
  Transform* child = transform().Find("TimeFill");
  fillImage = child ? child->gameObject().GetComponent<Image>() : nullptr;
  if (!fillImage)
    LogWarning(Str("TimeDisplay '", gameObject().name(), "': no child \"TimeFill\" image"));
  if (fillImage) fillImage->SetFillAmount(GetFillValue());
}

float TimeDisplay::GetFillValue() const {
  return Quotient(currentTime, maxTime);
}

void TimeDisplay::Update() {
  if (!active) return;
  currentTime -= Time::deltaTime();
  if (currentTime <= 0) {
    // The fill below still runs in this frame, so the display ends empty and not at the last
    // positive value.
    active = false;
    currentTime = 0;
  }
  if (fillImage) fillImage->SetFillAmount(GetFillValue());
}

// [SECTION] Pips

void Pip::Start() {
  if (!displayImage) displayImage = GetComponent<Image>();
}

void Pip::TogglePip(bool complete) {
  // Looked up here too, because a pip can be toggled before its own Start has run.
  if (!displayImage) displayImage = GetComponent<Image>();
  if (displayImage) displayImage->sprite = complete ? completeSprite : notCompleteSprite;
}

// Pips completed before this runs are switched back, and counting begins again at the first.
void SubLevelPipManager::Start() {
  index = 0;
  ToggleAllPips(false);
}

// Adds to the pips already there: 3 and then 2 make 5. Call DestroyAllPips first for a fresh set.
void SubLevelPipManager::SpawnPips(int count) {
  if (!pipPrefab) {
    LogWarning(Str("SubLevelPipManager '", gameObject().name(), "': no pip template"));
    return;
  }
  for (int i = 0; i < count; ++i) {
    GameObject* g = scene().Instantiate(pipPrefab, transform().position(), transform().rotation());
    if (!g) continue;
    g->transform().SetParent(&transform(), true);
    // Set after parenting, because local scale is relative to the parent.
    g->transform().SetLocalScale({1, 1, 1});
    if (Pip* pip = g->GetComponent<Pip>()) spawnedPips.emplace_back(pip);
  }
}

void SubLevelPipManager::ActivatePip() {
  if (index < 0 || index >= static_cast<int>(spawnedPips.size())) {
    LogWarning(
        Str("SubLevelPipManager '", gameObject().name(), "': no pip ", index, " to complete"));
    return;
  }
  // A pip that no longer exists still uses up its place, so the index keeps matching the list.
  if (Pip* pip = spawnedPips[static_cast<size_t>(index)].get()) pip->TogglePip(true);
  ++index;
}

void SubLevelPipManager::ToggleAllPips(bool complete) {
  for (const Ref<Pip>& pip : spawnedPips)
    if (pip) pip->TogglePip(complete);
}

void SubLevelPipManager::DestroyAllPips() {
  index = 0;
  for (const Ref<Pip>& pip : spawnedPips)
    if (pip) scene().Destroy(&pip->gameObject());
  spawnedPips.clear();
}

// [SECTION] Stored-progress labels

void TotalCoinDisplay::Start() {
  Refresh();
}
void TotalCoinDisplay::OnEnable() {
  EventManager::StartListening(Events::PlayerDataSaved, onSaved_);
}
void TotalCoinDisplay::OnDisable() {
  EventManager::StopListening(Events::PlayerDataSaved, onSaved_);
}

void TotalCoinDisplay::Refresh() {
  if (!totalCoinText) totalCoinText = gameObject().GetComponentInChildren<Text>(true);
  if (!totalCoinText) {
    LogError(kMissingLabel);
    return;
  }
  totalCoinText->text = std::to_string(PlayerDataManager::LoadPlayersTotalCoins());
}

void CurrentLevelDisplay::Start() {
  Refresh();
}
void CurrentLevelDisplay::OnEnable() {
  EventManager::StartListening(Events::PlayerDataSaved, onSaved_);
}
void CurrentLevelDisplay::OnDisable() {
  EventManager::StopListening(Events::PlayerDataSaved, onSaved_);
}

void CurrentLevelDisplay::Refresh() {
  if (!currentLevelText) currentLevelText = GetComponent<Text>();
  if (!currentLevelText) {
    LogError(kMissingLabel);
    return;
  }
  // Both stored numbers are counted from zero, so a stored 0 is shown as level 1.
  const int n = showIndexLevel ? PlayerDataManager::LoadPlayersCurrentLevel()
                               : PlayerDataManager::LoadPlayersCurrentDisplayLevel();
  Tamsor::LocalisedLabel(*currentLevelText)
      .Set(Tamsor::LocIDs::Level_Number, {std::to_string(n + 1)});
}
