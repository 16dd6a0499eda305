// The table the game ships: every row in all thirteen languages, the same placeholders in every
// translation, and every text drawable with real glyphs in its language's font settings.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/text.h"
#include "localisation/loc_fixture.h"

using namespace loc_test;

namespace {

std::multiset<std::string> Placeholders(const std::string& text) {
  static const std::regex placeholder(R"(\[\d+\])");
  std::multiset<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
       it != std::sregex_iterator(); ++it)
    found.insert(it->str());
  return found;
}

TEST(ShippedTable, EveryRowInEveryLanguage) {
  LocScene scene;
  scene.game.Step();
  EXPECT_EQ(scene.game.log().Count(LogLevel::Warning, ""), 0);
  EXPECT_EQ(scene.game.log().Count(LogLevel::Error, ""), 0);
  const LocManager& loc = *scene.loc;
  ASSERT_EQ(static_cast<int>(loc.allText.size()), Tamsor::kLocTableRows);
  for (size_t r = 1; r < loc.allText.size(); ++r) {
    const auto& row = loc.allText[r];
    ASSERT_GE(row.strings.size(), 13u) << row.key;
    const std::string& english = row.strings[0];
    for (int i = 0; i < 13; ++i) {
      const auto language = static_cast<LocLanguages>(i);
      const std::string& text =
          row.strings[static_cast<size_t>(LocManager::locLanguageCellIndexIds[i])];
      EXPECT_FALSE(text.empty()) << row.key << " in " << Tamsor::ToName(language);
      EXPECT_EQ(Placeholders(text), Placeholders(english))
          << row.key << " in " << Tamsor::ToName(language) << ": " << text;
    }
  }
}

TEST(ShippedTable, EveryTextHasRealGlyphs) {
  LocScene scene;
  scene.game.Step();
  TextEngine& engine = TextEngine::Get();
  ASSERT_TRUE(engine.HasFonts());
  ASSERT_EQ(engine.Layout("\xEE\x80\x80", TextStyle{}, {400, 100}).missingGlyphs, 1)
      << "a character no font has is counted";
  for (int i = 0; i < 13; ++i) {
    const auto language = static_cast<LocLanguages>(i);
    scene.loc->SetLanguage(language);
    TextStyle style{.fontSize = 30, .bold = true};
    if (const auto& font = scene.loc->GetOverrideFont()->font)
      style.cjkLanguage = font->cjkLanguage;
    for (size_t r = 1; r < scene.loc->allText.size(); ++r) {
      // As shown: the placeholders filled with a name and a number.
      std::string text = Tamsor::ReplacePlaceholders(scene.loc->Get(static_cast<int>(r + 1)),
                                                     {"Kerbside", "12", "3"});
      // A story line's typing marks are read, never shown.
      if (scene.loc->allText[r].key.starts_with("Dialog_"))
        std::erase_if(text, [](char c) { return c == '~' || c == '1' || c == '2' || c == '3'; });
      const TextLayout layout = engine.Layout(text, style, {4000, 400});
      EXPECT_EQ(layout.missingGlyphs, 0)
          << scene.loc->allText[r].key << " in " << Tamsor::ToName(language) << ": " << text;
      // Arabic reads right to left, except a name kept in Latin letters (the game's).
      const bool arabic =
          language == LocLanguages::Arabic &&
          text != scene.loc->Get(static_cast<Tamsor::LocIDs>(r + 1), LocLanguages::English);
      EXPECT_EQ(layout.rightToLeft, arabic)
          << scene.loc->allText[r].key << " in " << Tamsor::ToName(language) << ": " << text
          << "only Arabic runs right to left";
    }
  }
}

// The story's lines keep the English line's marks in every language, in the same order: a
// speed mark opening each block, a pause where the line takes a breath. A "1", "2" or "3" is a
// mark to the typing, so no translation writes one as text.
TEST(ShippedTable, DialogLinesKeepTheirMarks) {
  LocScene scene;
  scene.game.Step();
  auto marks = [](const std::string& text) {
    std::string found;
    for (char c : text)
      if (c == '~' || c == '1' || c == '2' || c == '3') found += c;
    return found;
  };
  int lines = 0;
  for (const auto& [key, id] : Tamsor::kLocIDNames) {
    const std::string name = key;
    if (name.rfind("Dialog_", 0) != 0 || !std::isdigit(static_cast<unsigned char>(name[7])))
      continue;
    ++lines;
    const std::string english = scene.loc->Get(id, LocLanguages::English);
    EXPECT_FALSE(marks(english).empty() && name.ends_with("_0")) << name << " sets no speed";
    for (int i = 0; i < 13; ++i) {
      const auto language = static_cast<LocLanguages>(i);
      const std::string text = scene.loc->Get(id, language);
      EXPECT_EQ(marks(text), marks(english))
          << name << " in " << Tamsor::ToName(language) << ": " << text;
    }
  }
  EXPECT_EQ(lines, 17) << "the lines of blocks 1 to 8";
}

}  // namespace
