// Which language a run starts in: the stored choice when it is a language, else the first of
// the desktop's languages the game has, else English; and the chooser's steps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "localisation/loc_fixture.h"
#include "localisation/loc_notifier.h"

using namespace loc_test;
using Tamsor::LocLanguagesInfo;

namespace {

// Drives the start-up choice of language through a real game scene, then its two inputs and the
// chooser on their own. Each table case gives the device a list of locales and the preferences a
// stored value, builds a scene with a LocManager, steps it and reads currentLanguage. The other
// tests check how a locale tag maps to a language, how environment variables become locale tags,
// and how LocNotifier's steps reach both the manager and the "CurrentLanguage" preference. That
// preference holds the enum's number, from 0 for Arabic to 12 for Thai.
struct ChoiceCase {
  const char* name;
  std::function<void(PreferencesStore&)> stored;  // what the preferences hold before the run
  std::vector<std::string> locales;               // the desktop's, best first
  LocLanguages expected;
  const char* warning;  // a piece of the warning the case must log, or null for none
};

TEST(LanguageChoice, StoredThenDesktopThenEnglish) {
  auto none = [](PreferencesStore&) {};
  // Returns a setter that keeps a copy of the value and picks the preference call by the value's
  // type. The type matters: 8 is stored as an int and means Japanese, while 8.0f is stored as a
  // float and must be refused.
  auto stored = [](auto value) {
    return [value](PreferencesStore& p) {
      if constexpr (std::is_same_v<decltype(value), int>)
        p.SetInt("CurrentLanguage", value);
      else if constexpr (std::is_same_v<decltype(value), float>)
        p.SetFloat("CurrentLanguage", value);
      else
        p.SetString("CurrentLanguage", value);
    };
  };
  // The refused values lie just outside 0 to 12, or have the wrong type, and each is paired with a
  // desktop language other than English, so a fall to the desktop can be told from a fall to
  // English. In the list nl_BE, fy, fr_BE, de, the first two have no match, so French wins before
  // German is reached.
  const ChoiceCase cases[] = {
      {"German desktop", none, {"de_DE"}, LocLanguages::German, nullptr},
      {"Dutch desktop", none, {"nl_NL"}, LocLanguages::English, nullptr},
      {"generic Chinese", none, {"zh"}, LocLanguages::English, nullptr},
      {"Chinese of China", none, {"zh_CN"}, LocLanguages::Chinese_Simplified, nullptr},
      {"Chinese of Taiwan", none, {"zh_TW"}, LocLanguages::Chinese_Traditional, nullptr},
      {"traditional script wins over region",
       none,
       {"zh-Hant-CN"},
       LocLanguages::Chinese_Traditional,
       nullptr},
      {"Portuguese of Portugal", none, {"pt_PT"}, LocLanguages::Brazilian_Portuguese, nullptr},
      {"first language the game has",
       none,
       {"nl_BE", "fy", "fr_BE", "de"},
       LocLanguages::French,
       nullptr},
      {"no desktop language", none, {}, LocLanguages::English, nullptr},
      {"stored Japanese wins", stored(8), {"de_DE"}, LocLanguages::Japanese, nullptr},
      {"stored Arabic (0) wins", stored(0), {"de_DE"}, LocLanguages::Arabic, nullptr},
      {"stored past the end",
       stored(13),
       {"de_DE"},
       LocLanguages::German,
       "\"CurrentLanguage\" is 13, no language"},
      {"stored negative",
       stored(-1),
       {"ko_KR"},
       LocLanguages::Korean,
       "\"CurrentLanguage\" is -1, no language"},
      {"stored as text",
       stored(std::string("Japanese")),
       {"it_IT"},
       LocLanguages::Italian,
       "\"CurrentLanguage\" holds no whole number"},
      {"stored as a float",
       stored(8.0f),
       {"es_MX"},
       LocLanguages::Spanish,
       "\"CurrentLanguage\" holds no whole number"},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame game;
    // Locales and preferences are filled in before Build creates the manager, so both are in place
    // for its first choice.
    game.device().locales = c.locales;
    c.stored(game.engine().prefs());
    game.Build([](Scene& s) { s.CreateObject("LocManager")->AddComponent<LocManager>(); });
    game.Step();
    EXPECT_EQ(LocManager::Get()->currentLanguage, c.expected);
    if (c.warning)
      EXPECT_EQ(game.log().Count(LogLevel::Warning, c.warning), 1);
    else
      EXPECT_EQ(game.log().Count(LogLevel::Warning, "CurrentLanguage"), 0);
    EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
  }
}

TEST(LanguageChoice, LocaleTagsMapToTheGamesLanguages) {
  // Underscore and hyphen both separate, case does not matter, and an encoding or @ suffix is
  // ignored. Region counts for Chinese, where zh alone does not say which script is meant and so
  // gives no language.
  const std::pair<const char*, std::optional<LocLanguages>> tags[] = {
      {"ar_EG.UTF-8", LocLanguages::Arabic},
      {"pt_BR", LocLanguages::Brazilian_Portuguese},
      {"zh-Hans", LocLanguages::Chinese_Simplified},
      {"zh_HK", LocLanguages::Chinese_Traditional},
      {"en", LocLanguages::English},
      {"fr_CA@euro", LocLanguages::French},
      {"DE-at", LocLanguages::German},
      {"it", LocLanguages::Italian},
      {"ja_JP", LocLanguages::Japanese},
      {"ko", LocLanguages::Korean},
      {"ru_UA", LocLanguages::Russian},
      {"es_419", LocLanguages::Spanish},
      {"th_TH", LocLanguages::Thai},
      {"nl_NL", std::nullopt},
      {"zh", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [tag, language] : tags)
    EXPECT_EQ(LocLanguagesInfo::SystemLangToLocLang(tag), language) << tag;
}

// SDL reads LANG and LANGUAGE; without them LC_ALL (then LC_MESSAGES) speaks, and "C" names no
// language.
TEST(LanguageChoice, DesktopLocalesComeFromTheEnvironment) {
  const char* keep[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  // The values are copied into strings because later setenv and unsetenv calls may invalidate the
  // pointers getenv returned.
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* v : keep)
    if (const char* value = std::getenv(v)) saved.emplace_back(v, value);
  // Clears all four variables before setting the given ones, so neither the machine's own settings
  // nor the previous call can leak into the result. A new DeviceService is asked each time.
  auto only = [&](std::vector<std::pair<const char*, const char*>> set) {
    for (const char* v : keep) unsetenv(v);
    for (const auto& [name, value] : set) setenv(name, value, 1);
    return DeviceService().PreferredLocales();
  };
  EXPECT_EQ(only({{"LC_ALL", "de_DE.UTF-8"}}), std::vector<std::string>{"de_DE"});
  EXPECT_EQ(only({{"LC_MESSAGES", "ja_JP.UTF-8@x"}}), std::vector<std::string>{"ja_JP"});
  // Just the front entry is compared here, so the list may hold further entries after it.
  const std::vector<std::string> lang = only({{"LANG", "pt_BR.UTF-8"}});
  ASSERT_FALSE(lang.empty());
  EXPECT_EQ(lang.front(), "pt_BR");
  EXPECT_TRUE(only({{"LC_ALL", "C"}, {"LANG", "POSIX"}}).empty());
  // Clearing first leaves a variable that was unset before the test unset again, since saved holds
  // just those that had a value.
  for (const char* v : keep) unsetenv(v);
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

TEST(LanguageChoice, ChooserStepsWrapAndAreStored) {
  LocScene scene;
  scene.game.Step();
  auto* chooser = scene.game.scene().CreateObject("Chooser")->AddComponent<Tamsor::LocNotifier>();
  // Thai is 12, the last language, so one step forward must wrap to 0, Arabic, and one step back
  // from there must return to 12.
  scene.loc->SetLanguage(LocLanguages::Thai);
  chooser->ChangeToNextLanguage();
  EXPECT_EQ(scene.loc->currentLanguage, LocLanguages::Arabic);
  // The default of -1 tells a missing preference from a stored Arabic, which is 0.
  EXPECT_EQ(Prefs::GetInt("CurrentLanguage", -1), 0);
  chooser->ChangeToPreviousLanguage();
  EXPECT_EQ(scene.loc->currentLanguage, LocLanguages::Thai);
  EXPECT_EQ(Prefs::GetInt("CurrentLanguage", -1), 12);
  // An index out of range goes to the nearer end's opposite: below 0 gives the last language, past
  // 12 the first. It is no remainder, as 40 modulo 13 would be 1, Brazilian Portuguese.
  chooser->ChangeLanguage(-7);
  EXPECT_EQ(scene.loc->currentLanguage, LocLanguages::Thai);
  chooser->ChangeLanguage(40);
  EXPECT_EQ(scene.loc->currentLanguage, LocLanguages::Arabic);
  // SetLanguage alone stores nothing.
  scene.loc->SetLanguage(LocLanguages::Korean);
  // Still the 0 written by ChangeLanguage(40), although Korean, 9, is now on screen.
  EXPECT_EQ(Prefs::GetInt("CurrentLanguage", -1), 0);
  // The stored choice is read back by the next run of the scene.
  scene.game.Build([](Scene& s) { s.CreateObject("LocManager")->AddComponent<LocManager>(); },
                   "Again");
  scene.game.Step();
  // The desktop is en_US and the last language shown was Korean, so Arabic can come from the
  // stored 0 alone.
  EXPECT_EQ(LocManager::Get()->currentLanguage, LocLanguages::Arabic);
}

}  // namespace
