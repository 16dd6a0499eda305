// Resources: read-only authored data under the asset folder's Resources/.
//
// LoadAll<T>("Levels") reads every Resources/Levels/*.json, in file-name order, into T records.
// T provides `bool ReadJson(JsonReader&, T&)` (found by argument-dependent lookup) that reads
// its fields through the reader. A file that is not valid JSON or fails a field is an error
// line naming the file (and field) and is skipped; loading never aborts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/log.h"

struct Resources {
  // The folder that holds Resources/ (the engine's asset path).
  static std::string Root();
  // Paths of Resources/<folder>/*.json in name order.
  static std::vector<std::string> ListJson(const std::string& folder);
  // Reads a text resource: Resources/<name>.csv, .txt or .json, the first that exists.
  static std::optional<std::string> LoadText(const std::string& name);
  // Reads and parses one JSON file; logs and returns nullopt when unreadable or malformed.
  static std::optional<Json> LoadJsonFile(const std::string& path);
  static std::string RelativeName(const std::string& path);

  template <typename T>
  static std::vector<T> LoadAll(const std::string& folder) {
    std::vector<T> out;
    for (const std::string& path : ListJson(folder)) {
      std::optional<Json> j = LoadJsonFile(path);
      if (!j) continue;
      T record{};
      JsonReader reader(*j);
      const bool accepted = ReadJson(reader, record);
      if (!reader.ok() || !accepted) {
        LogError(Str(RelativeName(path), ": ", reader.ok() ? "record refused" : reader.error(),
                     "; asset skipped"));
        continue;
      }
      out.push_back(std::move(record));
    }
    return out;
  }
};
