// The authored descriptions of route levels and trucks, read from the resource folders "Levels"
// and "Stages". A record's position in its folder is the number the game uses for it, so the
// files are named to sort in the order of their `index` (route_0.json, route_1.json, ...).
#pragma once

#include <string>

class JsonReader;

// One route level (a street), shown on the map.
struct LevelInfo {
  int index = 0;                 // the route level it describes, 0-based
  std::string levelName;         // title of the map page
  std::string levelDescription;  // text of the map page
  std::string icon;              // sprite name of the map page's picture
};

// One truck.
struct GameStageData {
  int index = 0;               // truck number: names its body mesh and its record in the save
  int stageCost = 0;           // price of the truck in cash
  float costMultiplier = 1;    // factor on skin and hat prices while this truck is driven
  float incomeMultiplier = 1;  // shown on the truck menu as "<value>x" when above 1
  std::string icon;            // sprite name of the truck menu's picture
};

bool ReadJson(JsonReader& reader, LevelInfo& level);
bool ReadJson(JsonReader& reader, GameStageData& stage);
