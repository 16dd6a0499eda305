/*
 * Finds and reads files below the asset path's Resources folder. Listing yields full paths, which
 * are then loaded one at a time as JSON, while a text lookup builds its own candidates from a bare
 * name. Nothing is cached, and the root is asked of the engine on each use, so an engine must be
 * running.
 */
#include "engine/resources.h"

#include <algorithm>
#include <filesystem>

#include "engine/engine.h"
#include "engine/files.h"

namespace fs = std::filesystem;

std::string Resources::Root() { return Engine::Require().assetPath() + "/Resources"; }

std::string Resources::RelativeName(const std::string& path) {
  const std::string root = Root() + "/";
  // Searching backwards from position 0 can match only at the front, so this is a prefix test.
  return path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
}

std::vector<std::string> Resources::ListJson(const std::string& folder) {
  std::vector<std::string> out;
  const fs::path dir = fs::path(Root()) / folder;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    LogError(Str("Resources: no folder '", folder, "' under '", Root(), "'"));
    return out;
  }
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") out.push_back(entry.path().string());
  // Directory iteration has no defined order, so the sort fixes it; "10.json" comes before
  // "2.json".
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<Json> Resources::LoadJsonFile(const std::string& path) {
  std::optional<std::string> text = Files::ReadText(path);
  if (!text) {
    LogError(Str(RelativeName(path), ": cannot be read; asset skipped"));
    return std::nullopt;
  }
  std::string error;
  std::optional<Json> j = ParseJson(*text, &error);
  if (!j) LogError(Str(RelativeName(path), ": not valid JSON (", error, "); asset skipped"));
  return j;
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
  for (const char* ext : {".csv", ".txt", ".json", ""}) {
    const std::string path = Root() + "/" + name + ext;
    std::error_code ec;
    // The first file that exists decides: if reading it fails, later extensions are not tried.
    if (fs::is_regular_file(path, ec)) return Files::ReadText(path);
  }
  LogError(Str("Resources: no text resource '", name, "' under '", Root(), "'"));
  return std::nullopt;
}
