// The tutorial as the folders below the story see it. The tutorial manager (src/story/) sits
// above the truck and the upgrades, which report the player's actions to it: the first manager
// created registers itself as Tutorial::manager, and reports reach it only through this
// interface, so no lower folder includes the story. Outside the tutorial a report without a
// manager has nobody to tell and does nothing.
#pragma once

#include "core/types.h"
#include "engine/scene.h"

class TutorialReports {
 public:
  // The player did what `section` asks; ignored unless it is the section shown now.
  virtual void CompleteFTUESection(FTUESections section) = 0;

 protected:
  ~TutorialReports() = default;
};

struct Tutorial {
  static inline Ref<Component> manager;
  static TutorialReports* reports() { return dynamic_cast<TutorialReports*>(manager.get()); }
  // Tells the manager; during a tutorial run without one, the gap is logged once.
  static void CompleteSection(FTUESections section);
};
