// Resources: typed records from a folder of JSON files; malformed files skipped with a line
// naming the file and field.
#include "engine/resources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/files.h"
#include "support/harness.h"

namespace {
// Loads typed JSON records and plain text from a scratch asset folder made afresh for each test.
// Route is the sample record, and its ReadJson decides which fields are needed and which values
// are refused. Tests write files under the folder the engine was configured with, load them by
// folder or resource name, and check both the records returned and the errors captured in the log.
struct Route {
  std::string name;
  int price = 0;
  float factor = 1;
  std::vector<int> bins;
};
// The reader gathers field failures along the chain, and ok() reports them at the end. A price of
// -1 parses well but returns false here, which the loader logs as a refused record.
bool ReadJson(JsonReader& r, Route& out) {
  r.Required("name", out.name)
      .Required("price", out.price)
      .Optional("factor", out.factor)
      .Optional("bins", out.bins);
  return r.ok() && out.price >= 0;
}

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeScratchFolder();
    dir = root + "/Resources/Routes";
    EngineConfig config;
    config.dataDir = root + "/data";
    config.assetDir = root;
    engine = std::make_unique<Engine>(config);
  }
  void TearDown() override {
    // The engine goes first, so it isn't running on folders that have been deleted.
    engine.reset();
    std::filesystem::remove_all(root);
  }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(Files::WriteText(dir + "/" + name, text));
  }

  // Declared before the engine, so it is built earlier and destroyed later.
  LogCapture log;
  std::string root, dir;
  std::unique_ptr<Engine> engine;
};
}  // namespace

TEST_F(ResourcesTest, LoadsGoodRecordsInNameOrderAndSkipsBadOnes) {
  // Written before a_first.json, so the expected order must come from the names and not from
  // creation.
  Write("b_second.json", R"({"name": "Second", "price": 800, "bins": [1, 2]})");
  Write("a_first.json", R"({"name": "First", "price": 300, "factor": 1.5})");
  Write("c_broken.json", R"({"name": "Broken", "price": )");
  Write("d_wrongtype.json", R"({"name": "Wrong", "price": "cheap"})");
  Write("e_missing.json", R"({"price": 5})");
  Write("f_badlist.json", R"({"name": "L", "price": 1, "bins": [1, "x"]})");
  Write("g_refused.json", R"({"name": "Negative", "price": -1})");
  Write("notes.txt", "not an asset");

  const auto routes = Resources::LoadAll<Route>("Routes");
  ASSERT_EQ(routes.size(), 2u);
  EXPECT_EQ(routes[0].name, "First");
  EXPECT_FLOAT_EQ(routes[0].factor, 1.5f);
  EXPECT_EQ(routes[1].bins, (std::vector<int>{1, 2}));

  struct Expect {
    const char* needle;
  };
  const Expect errors[] = {
      {"Routes/c_broken.json: not valid JSON"},
      {"Routes/d_wrongtype.json: field 'price': expected a whole number"},
      {"Routes/e_missing.json: field 'name': missing"},
      {"Routes/f_badlist.json: field 'bins[1]': expected a whole number"},
      {"Routes/g_refused.json: record refused"},
  };
  // Each bad file logs its line exactly once; bins[1] counts from zero and means the second item,
  // "x".
  for (const Expect& e : errors) EXPECT_EQ(log.Count(LogLevel::Error, e.needle), 1) << e.needle;
}

TEST_F(ResourcesTest, MissingFolderAndTextResource) {
  EXPECT_TRUE(Resources::LoadAll<Route>("Nowhere").empty());
  EXPECT_EQ(log.Count(LogLevel::Error, "no folder 'Nowhere'"), 1);
  // Asked for before the file exists; the later success shows that a miss isn't remembered. The
  // name is given without its extension.
  EXPECT_FALSE(Resources::LoadText("Loc_Strings"));
  ASSERT_TRUE(Files::WriteText(root + "/Resources/Loc_Strings.csv", "key\tEnglish\n"));
  EXPECT_EQ(Resources::LoadText("Loc_Strings").value_or(""), "key\tEnglish\n");
}
