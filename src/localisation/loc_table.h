// The string table's text format, shared by the loader and the build step that turns the key
// column into LocIDs (no engine, so the build tool links nothing else):
// - a UTF-8 byte order mark at the start is dropped;
// - every CR LF becomes LF, then the text is cut at LF (a lone CR stays in its cell);
// - a line that is empty or only white space is skipped but keeps its place in the line index,
//   except a line of exactly one space, which is kept (and then fails the column check);
// - cells are separated by TAB, with no quoting or escaping: a quote is a character like any
//   other; cell 0 is the row's key, the rest are the language cells, English first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tamsor {

inline constexpr int kLanguageCount = 13;

struct TableLine {
  int index = 0;  // in the cut text, counted from 0, skipped lines included
  std::string text;
};

// The kept lines of a table, in file order.
std::vector<TableLine> CutTableLines(std::string_view text);

struct TableRow {
  std::string key;                 // cell 0; empty when the line has no TAB
  std::vector<std::string> cells;  // the language cells; the whole line when it has no TAB
};
TableRow SplitTableLine(std::string_view line);

// The two characters backslash and "n" become a line break.
std::string UnescapeLineBreaks(std::string_view cell);

}  // namespace Tamsor
