// Small string tables for the localisation tests, and a scene that holds a LocManager.
#pragma once

#include <string>
#include <vector>

#include "localisation/loc_manager.h"
#include "support/harness.h"

namespace loc_test {

using Tamsor::LocLanguages;
using Tamsor::LocManager;

inline const std::vector<std::string>& Languages() {
  static const std::vector<std::string> names = {"English",
                                                 "Arabic",
                                                 "Brazilian_Portuguese",
                                                 "Chinese_Simplified",
                                                 "Chinese_Traditional",
                                                 "French",
                                                 "German",
                                                 "Italian",
                                                 "Japanese",
                                                 "Korean",
                                                 "Russian",
                                                 "Spanish",
                                                 "Thai"};
  return names;
}

inline std::string Header() {
  std::string line = "Key";
  for (const std::string& name : Languages()) line += "\t" + name;
  return line + "\n";
}

// A full row: the English text, and "<english>@<Language>" in every other language.
inline std::string Row(const std::string& key, const std::string& english) {
  std::string line = key + "\t" + english;
  for (size_t i = 1; i < Languages().size(); ++i) line += "\t" + english + "@" + Languages()[i];
  return line + "\n";
}

// A scene with a LocManager on its first frame, the shipped table loaded.
struct LocScene {
  TestGame game;
  LocManager* loc = nullptr;

  explicit LocScene(std::vector<std::string> locales = {"en_US"}) {
    game.device().locales = std::move(locales);
    game.Build([](Scene& s) { s.CreateObject("LocManager")->AddComponent<LocManager>(); });
    loc = LocManager::Get();
  }
  void UseTable(const std::string& text) { loc->allText = LocManager::ParseLanguageStrings(text); }
};

}  // namespace loc_test
