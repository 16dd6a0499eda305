// TamsorUtils::CSV: a general splitter for simple text tables (a header line, then rows), with
// no quoting. The string table has its own reader (loc_manager.h); this one is for other tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace TamsorUtils {

struct CSV {
  // Cuts at LF, skips the header line and every empty line, drops trailing CRs, splits each row
  // at TAB (isTabs) or at commas. No rows: an error line naming `resourceName`, and nothing.
  static std::vector<std::vector<std::string>> PopulateFromCSV(std::string_view csv, bool isTabs,
                                                               std::string_view resourceName);
};

}  // namespace TamsorUtils
