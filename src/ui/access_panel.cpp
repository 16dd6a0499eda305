/*
 * Each handler flips or advances one stored setting and then calls Refresh, which reads all the
 * settings back, so the labels follow what is stored and not what was asked for.
 */
#include "ui/access_panel.h"

#include "device/access_settings.h"
#include "localisation/loc_ids.h"
#include "localisation/loc_labels.h"

void AccessPanel::ToggleTwoHanded() {
  AccessSettings::SetTwoHanded(!AccessSettings::TwoHanded());
  Refresh();
}

void AccessPanel::ToggleLeftHanded() {
  AccessSettings::SetLeftHanded(!AccessSettings::LeftHanded());
  Refresh();
}

void AccessPanel::NextTextSize() {
  // The remainder wraps 2 to 0, so TextSize has to keep three values numbered from 0; a fourth
  // would never be reached.
  const int next = (static_cast<int>(AccessSettings::Size()) + 1) % 3;
  AccessSettings::SetSize(static_cast<TextSize>(next));
  Refresh();
}

void AccessPanel::Refresh() {
  auto onOff = [](bool on) {
    return on ? Tamsor::LocIDs::Settings_On : Tamsor::LocIDs::Settings_Off;
  };
  if (twoHandedValue) twoHandedValue->Set(onOff(AccessSettings::TwoHanded()));
  if (leftHandedValue) leftHandedValue->Set(onOff(AccessSettings::LeftHanded()));
  if (textSizeValue) {
    const TextSize size = AccessSettings::Size();
    textSizeValue->Set(size == TextSize::Normal  ? Tamsor::LocIDs::TextSize_Normal
                       : size == TextSize::Large ? Tamsor::LocIDs::TextSize_Large
                                                 : Tamsor::LocIDs::TextSize_Largest);
  }
}
