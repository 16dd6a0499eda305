#include "core/tutorial_reports.h"

#include "core/registry.h"
#include "engine/log.h"

void Tutorial::CompleteSection(FTUESections section) {
  if (TutorialReports* r = reports()) {
    r->CompleteFTUESection(section);
    return;
  }
  const StreetController* street = M::street();
  // MISSING(tutorial): the street scene carries its FTUEManager once the tutorial is wired in.
  if (street && street->InTutorial())
    LogMissing("tutorial", "the street has no FTUEManager; the tutorial's steps complete nothing");
}
