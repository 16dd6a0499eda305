// The folders' layers, checked on the includes: the engine at the bottom, its backends beside it,
// then the game's shared vocabulary (core/), the subsystems, and the street controller (control/)
// and the scene wiring (content/) on top. A folder may include only the folders listed for it;
// game code sees the engine only through src/engine/*.h, never a backend's own headers. A new
// folder under src/ fails here until it is given its place in the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// The folders each game folder may include besides itself and the engine's public headers.
const std::map<std::string, std::set<std::string>>& GameLayers() {
  static const std::map<std::string, std::set<std::string>> layers = {
      // 1. the shared vocabulary
      {"core", {}},
      // 2. the subsystems, lower ones first
      {"device", {"core"}},
      {"debug", {"core"}},
      {"economy", {"core", "debug", "device"}},
      {"persistence", {"core", "economy"}},
      {"street", {"core", "debug", "device", "economy"}},
      {"truck", {"core", "debug", "device", "economy", "street"}},
      {"presentation", {"core", "device"}},
      {"localisation", {"core"}},
      {"ui", {"core", "device", "economy", "localisation", "persistence", "street", "truck"}},
      {"util", {}},
      {"story",
       {"core", "debug", "device", "economy", "localisation", "street", "truck", "presentation",
        "ui", "util"}},
      {"rewards", {"core", "debug", "device", "economy", "localisation", "street", "ui"}},
      // 3. the street controller on top
      {"control",
       {"core", "debug", "device", "street", "truck", "economy", "localisation", "persistence",
        "presentation", "ui", "story", "util", "rewards"}},
  };
  return layers;
}

struct Include {
  std::string file;  // relative to the root
  std::string target;
};

// The target of a line `#include "target"`, else empty.
std::string QuotedInclude(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return {};
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
  const size_t open = line.find_first_not_of(" \t", i + 7);
  if (open == std::string::npos || line[open] != '"') return {};
  const size_t close = line.find('"', open + 1);
  return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

std::vector<Include> QuotedIncludes(const fs::path& root, const fs::path& folder) {
  std::vector<Include> found;
  if (!fs::is_directory(folder)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line))
      if (std::string target = QuotedInclude(line); !target.empty())
        found.push_back({fs::relative(entry.path(), root).generic_string(), target});
  }
  return found;
}

std::string FirstPart(const std::string& path) {
  const size_t slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// True for "engine/x.h", a public engine header; false for "engine/bullet/world.h".
bool PublicEngineHeader(const std::string& target) {
  return target.rfind("engine/", 0) == 0 && target.find('/', 7) == std::string::npos;
}

// Every include against the layers under `root`, as "file: includes target (why)".
std::vector<std::string> LayerViolations(const fs::path& root) {
  std::vector<std::string> bad;
  auto report = [&](const Include& inc, const std::string& why) {
    bad.push_back(inc.file + ": includes \"" + inc.target + "\" (" + why + ")");
  };
  // The engine and its backends include engine headers only; a backend's own headers are for
  // the engine's folders, not the game's.
  for (const Include& inc : QuotedIncludes(root, root / "src/engine")) {
    const std::string part = FirstPart(inc.target);
    if (!part.empty() && part != "engine") report(inc, "the engine never includes game code");
  }
  const fs::path src = root / "src";
  if (!fs::is_directory(src)) return bad;
  for (const auto& entry : fs::directory_iterator(src)) {
    if (!entry.is_directory()) continue;
    const std::string folder = entry.path().filename().string();
    if (folder == "engine") continue;
    const auto layer = GameLayers().find(folder);
    for (const Include& inc : QuotedIncludes(root, entry.path())) {
      if (layer == GameLayers().end()) {
        report(inc, "src/" + folder + " has no place in the layers; give it one in this test");
        continue;
      }
      const std::string part = FirstPart(inc.target);
      if (part.empty() || part == folder || PublicEngineHeader(inc.target)) continue;
      if (part == "engine") {
        report(inc, "game code sees the engine only through src/engine/*.h");
      } else if (!layer->second.count(part)) {
        report(inc, folder + " may not include " + part +
                        "; call up through the event bus, a signal or an interface it owns");
      }
    }
  }
  return bad;
}

TEST(Layering, IncludesPointOneWay) {
  for (const std::string& line : LayerViolations(KERBSIDE_SOURCE_DIR)) ADD_FAILURE() << line;
}

// The check itself: a small tree with one include of each wrong kind and allowed ones beside them.
TEST(Layering, IncludesAgainstTheDirectionAreReported) {
  const fs::path root = MakeScratchFolder("kerbside-layers");
  auto write = [&](const std::string& file, const std::string& include) {
    fs::create_directories((root / file).parent_path());
    std::ofstream(root / file) << "// a file\n#include <vector>\n  #  include \"" << include
                               << "\"\n";
  };
  write("src/truck/arm.cpp", "street/bin.h");                // a subsystem below: allowed
  write("src/street/lid.h", "engine/scene.h");               // the engine's public header: allowed
  write("src/street/bin.cpp", "control/control_garbage.h");  // up to the controller
  write("src/street/trash.cpp", "truck/truck.h");            // sideways to a subsystem above
  write("src/truck/body.cpp", "engine/bullet/world.h");      // a backend's own header
  write("src/engine/scene.cpp", "core/registry.h");          // the engine reaching into the game
  write("src/minigame/intro.cpp", "core/types.h");           // a folder without a layer

  const std::vector<std::string> bad = LayerViolations(root);
  std::set<std::string> files;
  for (const std::string& line : bad) files.insert(line.substr(0, line.find(':')));
  EXPECT_EQ(files, (std::set<std::string>{"src/street/bin.cpp", "src/street/trash.cpp",
                                          "src/truck/body.cpp", "src/engine/scene.cpp",
                                          "src/minigame/intro.cpp"}));
  EXPECT_EQ(bad.size(), 5u);
  fs::remove_all(root);
}

}  // namespace
