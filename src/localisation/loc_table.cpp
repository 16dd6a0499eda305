/*
 * Turns string table text into key and language cells in separate steps: CutTableLines yields the
 * kept lines, SplitTableLine takes one line apart, and UnescapeLineBreaks works on a single cell.
 * They share no state and return copies, so results outlive the input.
 */
#include "localisation/loc_table.h"

namespace Tamsor {
namespace {
bool IsBlank(std::string_view line) {
  if (line == " ") return false;
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f') return false;
  return true;
}
}  // namespace

std::vector<TableLine> CutTableLines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string normalised;
  normalised.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) normalised += text[i];
  std::vector<TableLine> lines;
  size_t start = 0;
  // A final LF leaves start equal to the size for one more pass: "a\n" yields "a", then an empty
  // line that IsBlank drops.
  for (int index = 0; start <= normalised.size(); ++index) {
    size_t end = normalised.find('\n', start);
    if (end == std::string::npos) end = normalised.size();
    const std::string_view line = std::string_view(normalised).substr(start, end - start);
    if (!IsBlank(line)) lines.push_back({index, std::string(line)});
    start = end + 1;
  }
  return lines;
}

TableRow SplitTableLine(std::string_view line) {
  TableRow row;
  const size_t tab = line.find('\t');
  if (tab == std::string_view::npos) {
    row.cells.emplace_back(line);
    return row;
  }
  row.key = std::string(line.substr(0, tab));
  size_t start = tab + 1;
  while (true) {
    const size_t next = line.find('\t', start);
    // On the last cell next is npos and substr clamps the huge count to the line's end; "k\ta\t"
    // gives the cells "a" and "".
    row.cells.emplace_back(line.substr(start, next - start));
    if (next == std::string_view::npos) break;
    start = next + 1;
  }
  return row;
}

std::string UnescapeLineBreaks(std::string_view cell) {
  std::string out;
  out.reserve(cell.size());
  for (size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += cell[i];
    }
  }
  return out;
}

}  // namespace Tamsor
