/*
 * Builds the story's script as a table of speakers and string table rows, which BuildDialogBox
 * stores in its Dialog.
 */
#include "content/prefabs/dialog_text.h"

using Tamsor::LocIDs;

namespace {
// Leaves the text itself empty and names only its row. The speaker is also the index into the
// portraits BuildDialogBox lists, Gus first.
Line Said(int speaker, LocIDs row) {
  return {.characterIndex = speaker, .line = {}, .row = row};
}
}  // namespace

// A block's number is its position here, so inserting one shifts all later ones; route n opens
// with block n + 3, route 2 with block 5.
std::vector<Block> DialogBlocks() {
  return {
      {"unused", {}},
      {"tutorial opening",
       {Said(kSpeakerDot, LocIDs::Dialog_1_0), Said(kSpeakerDot, LocIDs::Dialog_1_1),
        Said(kSpeakerDot, LocIDs::Dialog_1_2), Said(kSpeakerDot, LocIDs::Dialog_1_3)}},
      {"first intersection",
       {Said(kSpeakerDot, LocIDs::Dialog_2_0), Said(kSpeakerGus, LocIDs::Dialog_2_1),
        Said(kSpeakerGus, LocIDs::Dialog_2_2), Said(kSpeakerDot, LocIDs::Dialog_2_3)}},
      {"route 0 opening", {Said(kSpeakerDot, LocIDs::Dialog_3_0)}},
      {"route 1 opening", {Said(kSpeakerDot, LocIDs::Dialog_4_0)}},
      {"route 2 opening", {Said(kSpeakerDot, LocIDs::Dialog_5_0)}},
      {"route 3 opening", {Said(kSpeakerDot, LocIDs::Dialog_6_0)}},
      {"route 4 opening", {Said(kSpeakerDot, LocIDs::Dialog_7_0)}},
      {"hat dialog",
       {Said(kSpeakerGus, LocIDs::Dialog_8_0), Said(kSpeakerDot, LocIDs::Dialog_8_1),
        Said(kSpeakerGus, LocIDs::Dialog_8_2), Said(kSpeakerDot, LocIDs::Dialog_8_3)}},
  };
}
