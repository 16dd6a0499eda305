#include "content/prefabs/dialog_text.h"

#include <string>
#include <utility>

namespace {
struct Said {
  int speaker;
  const char* text;
};

Block MakeBlock(int index, const char* name, std::initializer_list<Said> lines) {
  Block b{name, {}};
  int n = 0;
  for (const Said& s : lines)
    b.lines.push_back(
        {s.speaker, s.text, "Dialog_" + std::to_string(index) + "_" + std::to_string(n++)});
  return b;
}
}  // namespace

std::vector<Block> DialogBlocks() {
  std::vector<Block> blocks;
  blocks.push_back({"unused", {}});
  blocks.push_back(
      MakeBlock(1, "tutorial opening",
                {{kSpeakerDot, "2Morning, rookie! Welcome to the Kerbside crew."},
                 {kSpeakerDot, "That's your truck.~ Those bins won't empty themselves."},
                 {kSpeakerDot, "Three levers do it all: drive, swing the arm, work the claw."},
                 {kSpeakerDot, "Tip a bin into the hopper and every scrap pays. Let's roll!"}}));
  blocks.push_back(
      MakeBlock(2, "first intersection",
                {{kSpeakerDot, "2Nice driving! That's your first crossing."},
                 {kSpeakerGus, "Gus here, from the depot. Cash buys parts for that old truck."},
                 {kSpeakerGus, "Here's fifty to start.~ Tap Upgrade and spend it!"},
                 {kSpeakerDot, "Go on, treat yourself."}}));
  blocks.push_back(
      MakeBlock(3, "route 0 opening",
                {{kSpeakerDot, "2Back on Maple Street! The bins are full and waiting."}}));
  blocks.push_back(MakeBlock(4, "route 1 opening",
                             {{kSpeakerDot, "2Harbour Road! Sea air, soggy chips,~ heavy bins."}}));
  blocks.push_back(MakeBlock(5, "route 2 opening",
                             {{kSpeakerDot, "2Market Row. Busy kerbs, so mind the crates!"}}));
  blocks.push_back(
      MakeBlock(6, "route 3 opening",
                {{kSpeakerDot, "2Hillside Avenue. Posh bins,~ posh rubbish, posh pay."}}));
  blocks.push_back(
      MakeBlock(7, "route 4 opening",
                {{kSpeakerDot, "2Downtown, the big one.~ Show them how it's done, boss!"}}));
  blocks.push_back(
      MakeBlock(8, "hat dialog",
                {{kSpeakerGus, "2Oi, rookie! A truck this smart needs a hat."},
                 {kSpeakerDot, "A hat? On a bin lorry?"},
                 {kSpeakerGus, "Prizes and chests hand them out.~ Wear one with pride!"},
                 {kSpeakerDot, "Fine.~ But I'm not washing it."}}));
  return blocks;
}
