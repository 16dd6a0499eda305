// The first-time tutorial: chapters (FTUEChapters), each a chain of sections (FTUESections). A
// section is an overlay on the FTUE panel that stays up until the game reports that the player
// did what it asks; FTUEManager runs the chains, PNL_FTUE holds the authored chapter and
// section objects. Nothing here is saved: every load of the street starts with empty lists, and
// the tutorial runs only while the street controller's tutorial flag is set.
//
// A section: not started -> shown (current) -> completing ("Section_Complete", then
// sectionCompleteTime) -> completed (hidden), and its chain moves on. Chapters and sections are
// never restarted within a scene load.
#pragma once

#include <vector>

#include "core/tutorial_reports.h"
#include "core/types.h"
#include "engine/scene.h"
#include "engine/sequence.h"

class Animator;

class FTUESECTION : public Component {
 public:
  FTUESections sectionType = FTUESections::None;
  FTUESections nextSection = FTUESections::None;  // None ends the chapter
  Ref<Animator> sectionAnimator;                  // with a state "Section_Complete"

  void Awake() override;
};

class FTUECHAPTER : public Component {
 public:
  FTUEChapters chapterType = FTUEChapters::None;
  std::vector<Ref<FTUESECTION>> sections;
  FTUESections startSection = FTUESections::None;
};

// The FTUE panel's component: the authored chapters.
class PNL_FTUE : public Component {
 public:
  static inline Ref<PNL_FTUE> instance;

  std::vector<Ref<FTUECHAPTER>> chapters;

  void Awake() override;
  // The first match in chapter order, then section order; null (and an error naming the
  // section or chapter) when the panel holds none: an authoring fault that stops the caller.
  FTUESECTION* GetFTUESection(FTUESections section) const;
  FTUECHAPTER* GetFTUEChapter(FTUEChapters chapter) const;
};

class FTUEManager : public Component, public TutorialReports {
 public:
  static inline Ref<FTUEManager> instance;

  std::vector<FTUESections> completedSections;
  std::vector<FTUEChapters> completedChapters;
  Ref<FTUECHAPTER> currentChapter;
  Ref<FTUESECTION> currentSection;
  float sectionCompleteTime = 1.5f;  // from a section's completion to the next section, s

  void Awake() override;

  // Only while the street's tutorial runs; the director calls it unconditionally.
  void StartChapter(FTUEChapters chapter);
  // Ignored for None or a completed chapter.
  void StartFTUEChapter(FTUEChapters chapter);
  // Ignored for None or a completed section.
  void StartFTUESection(FTUESections section);
  // Acts only for the current section, not yet completed; every other report is ignored, so the
  // lever reports that arrive every frame count once.
  void CompleteFTUESection(FTUESections section) override;
  void CompleteFTUEChapter(FTUEChapters chapter);
  // Ends the running chapter at once: its sections hide, the current one completes.
  void AutoCompleteSections();
  FTUESECTION* GetSection(FTUESections section) const;
  FTUECHAPTER* GetChapter(FTUEChapters chapter) const;

  bool IsSectionCompleted(FTUESections section) const;
  bool IsChapterCompleted(FTUEChapters chapter) const;

 private:
  Sequence SectionCompleteRoutine(Ref<FTUESECTION> section, Ref<FTUECHAPTER> chapter);
  PNL_FTUE* Panel(const char* operation) const;
};
