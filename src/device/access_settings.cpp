#include "device/access_settings.h"

#include "engine/log.h"
#include "engine/prefs.h"

namespace AccessSettings {
namespace {
// The stored whole number at `key` if it is one within first..last, else `fallback`. A value of
// another type reads as neither of two different defaults while the key exists.
int StoredChoice(const char* key, int first, int last, int fallback) {
  if (!Prefs::HasKey(key)) return fallback;
  const int stored = Prefs::GetInt(key, first - 1);
  if (stored >= first && stored <= last) return stored;
  const bool wrongType = stored == first - 1 && Prefs::GetInt(key, first - 2) == first - 2;
  LogWarning(Str("AccessSettings: the stored \"", key, "\" ",
                 wrongType ? std::string("is not a whole number")
                           : Str("is ", stored, ", outside ", first, "..", last),
                 "; using ", fallback));
  Prefs::SetInt(key, fallback);
  return fallback;
}
}  // namespace

bool TwoHanded() {
  return StoredChoice(prefkeys::kTwoHandedTouch, 0, 1, 0) == 1;
}

bool LeftHanded() {
  return StoredChoice(prefkeys::kLeftHanded, 0, 1, 0) == 1;
}

TextSize Size() {
  return static_cast<TextSize>(StoredChoice(prefkeys::kTextSize, 0, 2, 0));
}

float TextScale() {
  switch (Size()) {
    case TextSize::Large:
      return 1.2f;
    case TextSize::Largest:
      return 1.4f;
    case TextSize::Normal:
      break;
  }
  return 1.0f;
}

void SetTwoHanded(bool on) {
  Prefs::SetInt(prefkeys::kTwoHandedTouch, on ? 1 : 0);
  Changed().Emit();
}

void SetLeftHanded(bool on) {
  Prefs::SetInt(prefkeys::kLeftHanded, on ? 1 : 0);
  Changed().Emit();
}

void SetSize(TextSize size) {
  Prefs::SetInt(prefkeys::kTextSize, static_cast<int>(size));
  Changed().Emit();
}

Signal<>& Changed() {
  static Signal<> changed;
  return changed;
}
}  // namespace AccessSettings
