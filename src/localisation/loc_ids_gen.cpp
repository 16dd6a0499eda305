// Build step: writes the LocIDs enumeration from the string table's key column, so a row's id
// is always its line number (the header is line 1, blank lines do not count) and a row added
// anywhere in the table renumbers the ids with it. Keys starting with '#' are rows the game does
// not show; they keep their line number but get no name. A key that is no C++ name, or one
// that appears twice, stops the build.
//
//   loc_ids_gen <Loc_Strings.csv> <loc_ids.h>
#include <cctype>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "localisation/loc_table.h"

namespace {
bool IsName(const std::string& key) {
  if (key.empty() || std::isdigit(static_cast<unsigned char>(key[0]))) return false;
  for (unsigned char c : key)
    if (!std::isalnum(c) && c != '_') return false;
  return key != "None";
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: loc_ids_gen <Loc_Strings.csv> <loc_ids.h>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot read the string table\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::ostringstream members, names;
  std::set<std::string> seen;
  int row = 0;
  for (const Tamsor::TableLine& line : Tamsor::CutTableLines(text.str())) {
    ++row;
    if (row == 1) continue;  // the header
    const std::string key = Tamsor::SplitTableLine(line.text).key;
    if (!key.empty() && key[0] == '#') continue;
    if (!IsName(key) || !seen.insert(key).second) {
      std::cerr << argv[1] << ":" << line.index + 1 << ": the key \"" << key << "\" is "
                << (IsName(key) ? "used twice" : "no name a LocIDs member can take") << "\n";
      return 1;
    }
    members << "  " << key << " = " << row << ",\n";
    names << "    {\"" << key << "\", LocIDs::" << key << "},\n";
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << "// Written by loc_ids_gen from Loc_Strings.csv at build time; edit the table, not this.\n"
         "#pragma once\n\n#include <utility>\n\nnamespace Tamsor {\n\n"
         "// The rows of the string table by line number; None (0) is no text.\n"
         "enum class LocIDs : int {\n  None = 0,\n"
      << members.str()
      << "};\n\ninline constexpr std::pair<const char*, LocIDs> kLocIDNames[] = {\n"
         "    {\"None\", LocIDs::None},\n"
      << names.str() << "};\n\ninline constexpr int kLocTableRows = " << row
      << ";\n\n}  // namespace Tamsor\n";
  return out ? 0 : 1;
}
