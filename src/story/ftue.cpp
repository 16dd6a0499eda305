/*
 * Runs the tutorial's chains of overlays. Starting a chapter switches on its object and its first
 * section; a report for the current section completes it, and SectionCompleteRoutine then waits,
 * hides it and starts the next one, or closes the chapter when none starts. currentSection and
 * currentChapter say where the chain stands, the two completed lists keep finished steps from
 * starting again, and the scene objects are looked up through PNL_FTUE::instance.
 */
#include "story/ftue.h"

#include <algorithm>

#include "core/registry.h"
#include "engine/animation.h"
#include "engine/log.h"

void FTUESECTION::Awake() {
  sectionAnimator = GetComponent<Animator>();
}

void PNL_FTUE::Awake() {
  instance = this;
}

// The search covers all chapters, so a nextSection is found even when another chapter lists it.
FTUESECTION* PNL_FTUE::GetFTUESection(FTUESections section) const {
  for (const Ref<FTUECHAPTER>& chapter : chapters) {
    if (!chapter) continue;
    for (const Ref<FTUESECTION>& s : chapter->sections)
      if (s && s->sectionType == section) return s.get();
  }
  LogError(Str("Attempting to get ftue section :(", ToName(section),
               "), that does not exist in the ftue list"));
  return nullptr;
}

FTUECHAPTER* PNL_FTUE::GetFTUEChapter(FTUEChapters chapter) const {
  for (const Ref<FTUECHAPTER>& c : chapters)
    if (c && c->chapterType == chapter) return c.get();
  LogError(Str("Attempting to get ftue chapter :(", ToName(chapter),
               "), that does not exist in the ftue list"));
  return nullptr;
}

void FTUEManager::Awake() {
  instance = this;
  Tutorial::manager = this;
}

bool FTUEManager::IsSectionCompleted(FTUESections section) const {
  return std::find(completedSections.begin(), completedSections.end(), section) !=
         completedSections.end();
}

bool FTUEManager::IsChapterCompleted(FTUEChapters chapter) const {
  return std::find(completedChapters.begin(), completedChapters.end(), chapter) !=
         completedChapters.end();
}

PNL_FTUE* FTUEManager::Panel(const char* operation) const {
  PNL_FTUE* panel = PNL_FTUE::instance.get();
  if (!panel) LogError(Str("FTUEManager.", operation, ": the scene has no FTUE panel"));
  return panel;
}

FTUESECTION* FTUEManager::GetSection(FTUESections section) const {
  PNL_FTUE* panel = Panel("GetSection");
  return panel ? panel->GetFTUESection(section) : nullptr;
}

FTUECHAPTER* FTUEManager::GetChapter(FTUEChapters chapter) const {
  PNL_FTUE* panel = Panel("GetChapter");
  return panel ? panel->GetFTUEChapter(chapter) : nullptr;
}

void FTUEManager::StartChapter(FTUEChapters chapter) {
  const StreetController* street = M::street();
  if (!street || !street->InTutorial()) return;
  StartFTUEChapter(chapter);
}

void FTUEManager::StartFTUEChapter(FTUEChapters chapter) {
  if (chapter == FTUEChapters::None || IsChapterCompleted(chapter)) return;
  FTUECHAPTER* c = GetChapter(chapter);
  if (!c) return;
  c->gameObject().SetActive(true);
  StartFTUESection(c->startSection);
  currentChapter = c;
  Log(Str("FTUEManager: chapter ", ToName(chapter), " starts"));
}

// Each early return leaves currentSection as it was; SectionCompleteRoutine depends on that to
// tell whether a next section has started.
void FTUEManager::StartFTUESection(FTUESections section) {
  if (section == FTUESections::None || IsSectionCompleted(section)) return;
  FTUESECTION* s = GetSection(section);
  if (!s) return;
  s->gameObject().SetActive(true);
  currentSection = s;
}

void FTUEManager::CompleteFTUESection(FTUESections section) {
  if (!currentSection || IsSectionCompleted(section) || currentSection->sectionType != section)
    return;
  // Listed now, not after the wait, so a repeated report during the completion time is turned away
  // by the check above.
  completedSections.push_back(section);
  Log(Str("FTUEManager: section ", ToName(section), " complete"));
  if (Animator* anim = currentSection->sectionAnimator.get()) anim->Play("Section_Complete");
  StartSequence(SectionCompleteRoutine(currentSection, currentChapter));
}

// Both parameters are taken by value, so after the wait they still name the pair that completed,
// even if the current fields have moved on.
Sequence FTUEManager::SectionCompleteRoutine(Ref<FTUESECTION> section, Ref<FTUECHAPTER> chapter) {
  co_await WaitForSeconds{sectionCompleteTime};
  if (!section) co_return;
  section->gameObject().SetActive(false);
  // Another chapter may have started while this section played its completion: its section is
  // current now, and this chain must not take it over (its UpgradeMenu step would be skipped).
  if (currentSection != section.get()) co_return;
  // Cleared so that the test below can read the outcome: still null means nextSection was None,
  // already completed or not on the panel, and each of these ends the chapter.
  currentSection = nullptr;
  StartFTUESection(section->nextSection);
  if (!currentSection && chapter) CompleteFTUEChapter(chapter->chapterType);
}

void FTUEManager::CompleteFTUEChapter(FTUEChapters chapter) {
  if (IsChapterCompleted(chapter)) return;
  completedChapters.push_back(chapter);
  Log(Str("FTUEManager: chapter ", ToName(chapter), " complete"));
  if (FTUECHAPTER* c = GetChapter(chapter)) c->gameObject().SetActive(false);
}

void FTUEManager::AutoCompleteSections() {
  FTUECHAPTER* chapter = currentChapter.get();
  if (!chapter) return;
  // At most the current section passes the checks in CompleteFTUESection; the others are hidden
  // without entering completedSections. The loop walks a copy, so a change to the chapter's own
  // list on the way cannot disturb it.
  for (const Ref<FTUESECTION>& s : std::vector<Ref<FTUESECTION>>(chapter->sections)) {
    if (!s) continue;
    CompleteFTUESection(s->sectionType);
    s->gameObject().SetActive(false);
  }
  CompleteFTUEChapter(chapter->chapterType);
}
