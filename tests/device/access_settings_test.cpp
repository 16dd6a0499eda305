// The accessibility settings as stored in the preferences: each reads back what was set, and a
// stored value of the wrong type or out of range reads as the default with one warning and is
// put right in the store.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "device/access_settings.h"
#include "engine/prefs.h"
#include "support/harness.h"

namespace {

// Drives the static AccessSettings calls inside a TestGame, whose log is counted for warnings. The
// first test goes through the setters and listens for the change signal. The second writes
// straight to Prefs under the same keys, reads through AccessSettings and then looks at the store
// again, in that order.
TEST(AccessSettings, ReadBackWhatWasSetAndAnnounceIt) {
  TestGame game;
  EXPECT_FALSE(AccessSettings::TwoHanded()) << "off until chosen";
  EXPECT_FALSE(AccessSettings::LeftHanded());
  EXPECT_EQ(AccessSettings::Size(), TextSize::Normal);
  int changes = 0;
  // The counter is declared before the connection, so it outlives the lambda that holds a
  // reference to it.
  ScopedConnection listening = AccessSettings::Changed().Connect([&] { ++changes; });
  AccessSettings::SetTwoHanded(true);
  AccessSettings::SetLeftHanded(true);
  AccessSettings::SetSize(TextSize::Largest);
  EXPECT_TRUE(AccessSettings::TwoHanded());
  EXPECT_TRUE(AccessSettings::LeftHanded());
  EXPECT_EQ(AccessSettings::Size(), TextSize::Largest);
  EXPECT_FLOAT_EQ(AccessSettings::TextScale(), 1.4f);
  EXPECT_EQ(changes, 3);
  AccessSettings::SetSize(TextSize::Large);
  EXPECT_FLOAT_EQ(AccessSettings::TextScale(), 1.2f);
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "AccessSettings"), 0);
}

TEST(AccessSettings, ABadStoredValueReadsAsTheDefaultWithOneWarning) {
  struct Case {
    const char* key;
    std::function<void()> store;
    std::function<bool()> readsDefault;
  };
  // Each key gets one value of the wrong type and one integer out of range; 1.0f is refused for a
  // switch although it equals 1.
  const Case cases[] = {
      {prefkeys::kTwoHandedTouch, [] { Prefs::SetString(prefkeys::kTwoHandedTouch, "yes"); },
       [] { return !AccessSettings::TwoHanded(); }},
      {prefkeys::kTwoHandedTouch, [] { Prefs::SetInt(prefkeys::kTwoHandedTouch, 2); },
       [] { return !AccessSettings::TwoHanded(); }},
      {prefkeys::kLeftHanded, [] { Prefs::SetFloat(prefkeys::kLeftHanded, 1.0f); },
       [] { return !AccessSettings::LeftHanded(); }},
      {prefkeys::kLeftHanded, [] { Prefs::SetInt(prefkeys::kLeftHanded, -1); },
       [] { return !AccessSettings::LeftHanded(); }},
      {prefkeys::kTextSize, [] { Prefs::SetInt(prefkeys::kTextSize, 3); },
       [] { return AccessSettings::Size() == TextSize::Normal; }},
      {prefkeys::kTextSize, [] { Prefs::SetString(prefkeys::kTextSize, "Largest"); },
       [] { return AccessSettings::TextScale() == 1.0f; }},
  };
  for (const Case& c : cases) {
    // A new game for each case starts the log count at zero, which matters because two cases share
    // each key.
    TestGame game;
    SCOPED_TRACE(c.key);
    c.store();
    EXPECT_TRUE(c.readsDefault());
    EXPECT_TRUE(c.readsDefault()) << "and again";
    EXPECT_EQ(game.log().Count(LogLevel::Warning, c.key), 1) << "one warning naming the key";
    // The fallback of -7 tells a stored 0 from a missing entry.
    EXPECT_EQ(Prefs::GetInt(c.key, -7), 0) << "the default stored in its place";
  }
}

}  // namespace
