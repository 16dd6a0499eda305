// The string table's text format and what bad tables do: every case leaves a readable text
// (the language's, else English) and a log line that names what was wrong.
#include <gtest/gtest.h>

#include "localisation/loc_fixture.h"
#include "localisation/tamsor_csv.h"

using namespace loc_test;

namespace {

// Feeds small hand-made tables to LocManager::ParseLanguageStrings and checks both the text a
// reader gets and the log line left behind. A table is built from the fixture's Header and Row,
// damaged in one place where the case needs it, parsed under a LogCapture, and read by row number
// and language. Row numbers start at 1 with the header, so row n is rows[n - 1]. Later tests put
// such tables into a live LocManager to check lookups by id, number and name, and the last one
// covers the separate TamsorUtils::CSV splitter.
struct FormatCase {
  const char* name;
  std::string table;
  int row;  // asked for
  LocLanguages language;
  std::string expected;
  LogLevel level;         // of the log line the case must write (Info: none expected)
  const char* logNeedle;  // a piece of that line
};

// Puts a CR before every line feed, turning a table into its Windows form.
std::string Crlf(std::string text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Changes the first match in a copy of the text. The piece must be present: if find fails, replace
// throws std::out_of_range, so a mistyped case cannot pass unnoticed.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Row 1 is the header, row 2 Confirm_Yes and row 3 Confirm_No; the cases below count on these
// numbers.
const std::string kTable = Header() + Row("Confirm_Yes", "Yes") + Row("Confirm_No", "No");

TEST(StringTable, FormatAndBadInputs) {
  const FormatCase cases[] = {
      {"plain", kTable, 3, LocLanguages::German, "No@German", LogLevel::Info, nullptr},
      {"header row", kTable, 1, LocLanguages::French, "French", LogLevel::Info, nullptr},
      {"windows line ends leave no CR in the last cell", Crlf(kTable), 2, LocLanguages::Thai,
       "Yes@Thai", LogLevel::Info, nullptr},
      {"a byte order mark is not part of the header", "\xEF\xBB\xBF" + kTable, 2,
       LocLanguages::Arabic, "Yes@Arabic", LogLevel::Info, nullptr},
      {"a blank line is no row",
       Header() + Row("Confirm_Yes", "Yes") + "\n \t \n" + Row("Confirm_No", "No"), 3,
       LocLanguages::Korean, "No@Korean", LogLevel::Info, nullptr},
      {"a line of one space is a row, and too short", Header() + " \n" + Row("Confirm_No", "No"), 3,
       LocLanguages::Korean, "No@Korean", LogLevel::Error,
       "Error parsing 'Loc_Strings.csv' line 1: Incorrect number of columns (has 1, expected 13"},
      {"a short row shows English in the languages it lacks",
       Header() + Row("Confirm_Yes", "Yes") + "Confirm_No\tNo\tلا\tNão\n", 3, LocLanguages::German,
       "No", LogLevel::Error, "line 2: Incorrect number of columns (has 3, expected 13"},
      {"a short row keeps the languages it has", Header() + "Confirm_Yes\tYes\tنعم\tSim\n", 2,
       LocLanguages::Brazilian_Portuguese, "Sim", LogLevel::Error, "Incorrect number of columns"},
      {"an empty cell shows English and says which", Replace(kTable, "No@Thai", ""), 3,
       LocLanguages::Thai, "No", LogLevel::Warning,
       "row 3 (Confirm_No) has no text in Thai; its English text is shown"},
      {"a stray tab is reported", Replace(kTable, "No@French", "No\t@French"), 3,
       LocLanguages::English, "No", LogLevel::Warning,
       "row 3 (Confirm_No) has 14 language cells but the header names 13"},
      {"a stray quote is a character, not the start of a quoted cell",
       Replace(kTable, "Yes@French", "\"Oui"), 3, LocLanguages::French, "No@French", LogLevel::Info,
       nullptr},
      {"the quote stays in its cell", Replace(kTable, "Yes@French", "\"Oui"), 2,
       LocLanguages::French, "\"Oui", LogLevel::Info, nullptr},
      {"a header cell matches its language without regard to case",
       Replace(kTable, "\tFrench", "\tFRENCH"), 2, LocLanguages::French, "Yes@French",
       LogLevel::Info, nullptr},
      {"a language the header lacks shows English", Replace(kTable, "\tThai\n", "\tKlingon\n"), 2,
       LocLanguages::Thai, "Yes", LogLevel::Error,
       "Could not find \"Thai\" in the Localisation Strings file"},
      {"backslash-n is a line break", Replace(kTable, "Yes@German", "Ja\\nklar"), 2,
       LocLanguages::German, "Ja\nklar", LogLevel::Info, nullptr},
      {"a lone CR stays in its cell", Replace(kTable, "Yes@German", "Ja\rklar"), 2,
       LocLanguages::German, "Ja\rklar", LogLevel::Info, nullptr},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The capture must exist before parsing, because the parser itself writes the lines being
    // counted.
    LogCapture log;
    const auto rows = LocManager::ParseLanguageStrings(c.table);
    // Guards the index on the next line. A failed ASSERT leaves the whole test, so the cases after
    // it do not run.
    ASSERT_GE(static_cast<int>(rows.size()), c.row);
    EXPECT_EQ(rows[static_cast<size_t>(c.row - 1)].Get(c.language), c.expected);
    if (c.logNeedle) {
      EXPECT_EQ(log.Count(c.level, c.logNeedle), 1) << "the log line naming the fault";
    } else {
      // A well-formed table must be silent, not merely give the right text.
      EXPECT_EQ(log.Count(LogLevel::Warning, ""), 0);
      EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    }
  }
}

// Line numbers skip blank lines: the row after a blank line is still the next row, and the
// short-line error counts the blank line in its index.
TEST(StringTable, BlankLinesKeepTheRowNumbers) {
  LogCapture log;
  const std::string table = Header() + Row("Confirm_Yes", "Yes") + Row("Confirm_No", "No") +
                            Row("Confirm_Ok", "OK") + Row("Confirm_Cancel", "Cancel") + "\n" +
                            Row("Play", "Play") + "Language\tLanguage\n";
  const auto rows = LocManager::ParseLanguageStrings(table);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[5].key, "Play");
  EXPECT_EQ(rows[5].Get(LocLanguages::Italian), "Play@Italian");
  EXPECT_EQ(log.Count(LogLevel::Error, "line 7: Incorrect number of columns (has 1,"), 1);
}

TEST(StringTable, EmptyOrMissingTableLeavesNoTextAndSaysSo) {
  // No text at all, lines that are empty or hold just a CR or two spaces, and a lone byte order
  // mark: none of them may yield a row.
  for (const char* text : {"", "\n\r\n  \n", "\xEF\xBB\xBF"}) {
    LogCapture log;
    EXPECT_TRUE(LocManager::ParseLanguageStrings(text).empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "Loc_Strings.csv holds no rows"), 1);
  }
  LocScene scene;
  scene.UseTable("");
  // Starts out non-empty to show that a failed Get clears the caller's string and does not leave
  // old text in it.
  std::string out = "stale";
  EXPECT_FALSE(scene.loc->Get(Tamsor::LocIDs::Confirm_Yes, out));
  EXPECT_EQ(out, "");
  // Without a table even the header's row number, 1, is invalid.
  EXPECT_FALSE(scene.loc->IsValidCSVLineNo(1));
}

// Only English in the header: every other language logs once at load and reads English.
TEST(StringTable, OnlyEnglishInTheHeader) {
  LogCapture log;
  std::string table = "Key\tEnglish";
  std::string row = "Confirm_Yes\tYes";
  // Twelve columns with unknown names keep the count at 13, so the missing names are tested
  // without a wrong column count. Their cells say "note", which would show up if a language read a
  // column that is not its own.
  for (int i = 1; i < 13; ++i) {
    table += "\tNotes" + std::to_string(i);
    row += "\tnote";
  }
  const auto rows = LocManager::ParseLanguageStrings(table + "\n" + row + "\n");
  // Thirteen languages less English gives twelve errors, one for each name the header lacks.
  EXPECT_EQ(log.Count(LogLevel::Error, "Could not find \""), 12);
  EXPECT_EQ(log.Count(LogLevel::Error, "Could not find \"English\""), 0);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(rows[1].Get(static_cast<LocLanguages>(i)), "Yes");
}

TEST(StringTable, RowsByIdNameAndPlaceholders) {
  LocScene scene;
  // The order of the rows matters, since an id is a row number: Confirm_Yes is 2 and Confirm_No is
  // 3.
  scene.UseTable(Header() + Row("Confirm_Yes", "[0] of [1]") + Row("Confirm_No", "No"));
  LocManager& loc = *scene.loc;
  using Tamsor::LocIDs;
  EXPECT_EQ(loc.Get(LocIDs::None), "");
  // The header and two rows make three, so 4 is the first number past the end.
  EXPECT_EQ(loc.Get(4), "") << "a row past the end";
  EXPECT_EQ(loc.GetWithSubstrings(LocIDs::Confirm_Yes, std::vector<std::string>{"3", "5"}),
            "3 of 5");
  // Ids given as values are looked up first, so Confirm_No goes in as "No". There is no second
  // value, and [1] stays as written.
  EXPECT_EQ(loc.GetWithSubstrings(LocIDs::Confirm_Yes, std::vector<LocIDs>{LocIDs::Confirm_No}),
            "No of [1]");
  // The name is resolved to an id first, and the language given here overrides the current one for
  // this call.
  EXPECT_EQ(loc.Get("Confirm_No", LocLanguages::Russian), "No@Russian");
  {
    LogCapture log;
    EXPECT_EQ(loc.Get("Confirm_Maybe"), "");
    EXPECT_EQ(log.Count(LogLevel::Error, "\"Confirm_Maybe\" is no LocIDs name"), 1);
  }
  // A Get without a language follows the manager's current one, so the same id now reads from the
  // Japanese column.
  loc.SetLanguage(LocLanguages::Japanese);
  EXPECT_EQ(loc.Get(LocIDs::Confirm_No), "No@Japanese");
}

// The general table splitter: header and empty lines skipped, CRs dropped, no quoting.
TEST(StringTable, TamsorCsvSplitsRowsWithoutQuoting) {
  // The flag picks the separator, comma for false and tab for true. The header a,b is dropped, the
  // quote in "2 stays a plain character, and the last row keeps its three cells although the
  // header has two.
  const auto rows = TamsorUtils::CSV::PopulateFromCSV("a,b\r\n1,\"2\r\n\r\n3,4,5\n", false, "t");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "\"2"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"3", "4", "5"}));
  EXPECT_EQ(TamsorUtils::CSV::PopulateFromCSV("x\ty\n1\t2\n", true, "t")[0][1], "2");
  LogCapture log;
  // A header with no rows under it counts as no data, and the last argument is the name the error
  // reports.
  EXPECT_TRUE(TamsorUtils::CSV::PopulateFromCSV("header only\n\n", true, "Prizes").empty());
  EXPECT_EQ(log.Count(LogLevel::Error, "There was no data in this CSV: Prizes"), 1);
}

}  // namespace
