/*
 * Splits table text into rows of cells in one pass over its lines, copying each cell; rows may
 * differ in length, since the cell count is not checked.
 */
#include "localisation/tamsor_csv.h"

#include "engine/log.h"

namespace TamsorUtils {

std::vector<std::vector<std::string>> CSV::PopulateFromCSV(std::string_view csv, bool isTabs,
                                                           std::string_view resourceName) {
  std::vector<std::vector<std::string>> rows;
  const char separator = isTabs ? '\t' : ',';
  bool header = true;
  for (size_t start = 0; start <= csv.size();) {
    size_t end = csv.find('\n', start);
    if (end == std::string_view::npos) end = csv.size();
    std::string_view line = csv.substr(start, end - start);
    start = end + 1;
    // The first line is dropped unread, so a blank first line counts as the header.
    if (header) {
      header = false;
      continue;
    }
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::vector<std::string> cells;
    for (size_t from = 0;;) {
      const size_t next = line.find(separator, from);
      // Neighbouring separators give an empty cell: "a,,b" becomes "a", "" and "b".
      cells.emplace_back(line.substr(from, next - from));
      if (next == std::string_view::npos) break;
      from = next + 1;
    }
    rows.push_back(std::move(cells));
  }
  if (rows.empty()) LogError(Str("There was no data in this CSV: ", resourceName));
  return rows;
}

}  // namespace TamsorUtils
