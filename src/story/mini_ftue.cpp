/*
 * Shows one pending hint at a time and stores its dismissal in Prefs. OnEnable picks the hint into
 * currentFTUE, and MiniFTUEComplete marks and clears that same one, so the next hint waits for the
 * next OnEnable. TutObject works separately and removes itself outside the tutorial.
 */
#include "story/mini_ftue.h"

#include "core/registry.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "util/transforms.h"

std::string MiniFTUE::ShownKey(const GameObject& hint) {
  return prefkeys::kMiniFTUEShownPrefix + TamsorUtils::Transforms::GetFullName(hint);
}

void MiniFTUE::OnEnable() {
  if (!ftueHierarchy) return;
  currentFTUE = nullptr;
  for (const Ref<GameObject>& hint : ftues) {
    if (!hint) continue;
    // Once a hint is chosen, the rest are hidden without reading their keys.
    if (currentFTUE || Prefs::GetInt(ShownKey(*hint), 0) != 0) {
      hint->SetActive(false);
    } else {
      hint->SetActive(true);
      currentFTUE = hint;
    }
  }
  ftueHierarchy->SetActive(static_cast<bool>(currentFTUE));
}

void MiniFTUE::MiniFTUEComplete() {
  GameObject* hint = currentFTUE.get();
  if (!hint) {
    LogError("currentFTUEScreen is null - FTUE screen was not enabled");
    return;
  }
  Prefs::SetInt(ShownKey(*hint), 1);
  Prefs::Save();
  if (ftueHierarchy) ftueHierarchy->SetActive(false);
  hint->SetActive(false);
  currentFTUE = nullptr;
}

void TutObject::Start() {
  if (tutGuy) tutGuy->gameObject().SetActive(false);
  Invoke(
      "CheckTutorial",
      [this] {
        // A missing controller counts as no tutorial, so the object goes.
        const StreetController* street = M::street();
        if (!street || !street->InTutorial()) scene().Destroy(&gameObject());
      },
      0.5f);
}
