/*
 * Types a block of story lines into a label one character at a time and reports when the player
 * has dismissed the last one. Open resets the box and PlayText picks the line, whose text reaches
 * TypeLine directly or through the label's SetTextContent; TypeLine then starts the TypeRoutine
 * sequence. While playingText is set, Pressed does nothing; skipText asks the sequence to finish
 * early. The picture comes from label_ and visible_, so a change to either shows only after
 * Render.
 */
#include "story/dialog.h"

#include <algorithm>

#include "core/registry.h"
#include "device/sfx_manager.h"
#include "engine/log.h"
#include "engine/text.h"
#include "engine/ui.h"
#include "story/cutscene_control.h"

namespace {
constexpr Color kSpeaking{1, 1, 1, 1};
constexpr Color kListening{0.5f, 0.5f, 0.5f, 1};
// A line that runs this many steps is cut off there: no authored line is that long, and a
// typing loop that never ends would hold the box for good.
constexpr int kFailSafeSteps = 1000;
constexpr const char* kMissingLine = "MISSING!";

bool IsSpeedMark(char32_t c) {
  return c == U'1' || c == U'2' || c == U'3';
}
}  // namespace

float PauseAfter(char32_t shown, float textSpeed) {
  switch (shown) {
    case U'.':
      return 0.15f;
    case U',':
    case U'\n':
      return 0.3f;
    default:
      return textSpeed;
  }
}

// The sign test comes first because a negative index cast to size_t would become a huge one.
bool Dialog::IsBlockLoaded(int block) const {
  return block >= 0 && block < static_cast<int>(blocks.size()) &&
         !blocks[static_cast<size_t>(block)].lines.empty();
}

void Dialog::Open(int blockToPlay) {
  Reset();
  currentBlockIndex = blockToPlay;
  if (!IsBlockLoaded(blockToPlay)) {
    LogError(Str("Dialog: block ", blockToPlay, " has no lines (", blocks.size(),
                 " blocks authored); the story goes on without it"));
    HandBack(blockToPlay);
    return;
  }
  PlayText();
}

void Dialog::Reset() {
  StopSequence(typing_);
  playingText = false;
  skipText = false;
  label_.clear();
  visible_ = 0;
  Render();
  for (const Ref<Image>& portrait : characterImages)
    if (portrait) portrait->color = kSpeaking;
  currentLineIndex = 0;
  HideVideo();
}

void Dialog::PlayText() {
  if (!IsBlockLoaded(currentBlockIndex) || currentLineIndex < 0 ||
      currentLineIndex >=
          static_cast<int>(blocks[static_cast<size_t>(currentBlockIndex)].lines.size())) {
    LogError(Str("Dialog.PlayText: block ", currentBlockIndex, " has no line ", currentLineIndex));
    return;
  }
  const Line& line =
      blocks[static_cast<size_t>(currentBlockIndex)].lines[static_cast<size_t>(currentLineIndex)];
  DisplayCharacter(line.characterIndex);
  if (line.row == Tamsor::LocIDs::None) {
    // Otherwise the label would still name an earlier line's row, and a language change would type
    // that row over this line.
    if (DialogLineLabel* label = lineLabel.get()) label->csvLineNo = 0;
    TypeLine(line.line);
    return;
  }
  // The label reads the row and hands its text to TypeLine; when it cannot (no table, no
  // such row, no label) it has nothing to hand over.
  const int started = linesStarted_;
  if (DialogLineLabel* label = lineLabel.get()) label->Set(line.row);
  // Set reaches TypeLine through SetTextContent, and TypeLine raises linesStarted_, so an
  // unchanged count means no text arrived. This holds only while the label delivers its text
  // before Set returns.
  if (linesStarted_ != started) return;
  LogError(Str("Dialog: block ", currentBlockIndex, " line ", currentLineIndex, " reads row ",
               static_cast<int>(line.row), " of the string table, which ",
               lineLabel ? "cannot give it" : "no label of the box reads", "; the box shows \"",
               kMissingLine, "\""));
  TypeLine(kMissingLine);
}

void DialogLineLabel::SetTextContent(const std::string& text, bool isRightToLeftLanguage) {
  // Direction and mirrored alignment from the base; the dialog writes the label's text.
  UILocLabelRichText::SetTextContent("", isRightToLeftLanguage);
  if (Dialog* d = dialog.get(); d && csvLineNo != 0) d->TypeLine(text);
}

// Stops a sequence still running, since two of them would move visible_ and erase marks in the
// same label_. A language change in mid-line restarts the line through here.
void Dialog::TypeLine(std::string text) {
  ++linesStarted_;
  currentText = std::move(text);
  StopSequence(typing_);
  typing_ = StartSequence(TypeRoutine());
}

Sequence Dialog::TypeRoutine() {
  label_ = CodePointsOf(currentText);
  const size_t total = label_.size();
  size_t counter = 0;
  int failSafe = 0;
  playingText = true;
  skipText = false;
  ShowIllustrations();
  while (true) {
    if (++failSafe >= kFailSafeSteps) {
      Log("failsafe");
      break;
    }
    visible_ = counter;
    Render();
    if (counter > 0 && counter <= label_.size()) {
      const char32_t c = label_[counter - 1];
      if (c == U'~') {
        RemoveCharacter(static_cast<int>(counter));
        co_await WaitForSeconds{1};
      } else if (IsSpeedMark(c)) {
        RemoveCharacter(static_cast<int>(counter));
        ChangeTextSpeed(static_cast<float>(c - U'0'));
      }
    }
    // A skip requested during a wait takes effect here, once that wait is over. Reading goes on at
    // 0-based index counter, the first character not yet typed.
    if (skipText) {
      ReadMarksFrom(counter);
      visible_ = label_.size();
      Render();
      break;
    }
    if (counter >= total) break;
    if (counter > 0) {
      const char32_t shown = counter <= label_.size() ? label_[counter - 1] : 0;
      onTalkBlip.Emit();
      if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlayTalkSound();
      co_await WaitForSeconds{PauseAfter(shown, textSpeed)};
    } else {
      co_await WaitForSeconds{textSpeed};
    }
    ++counter;
  }
  playingText = false;
}

// After an erase i stays put, because the next character has moved into that index; stepping on
// would miss the second of two adjacent marks. Read from 1, "a~2b" becomes "ab" with textSpeed
// 0.05, and the "~" costs no pause.
void Dialog::ReadMarksFrom(size_t index) {
  for (size_t i = index; i < label_.size();) {
    const char32_t c = label_[i];
    if (c == U'~') {
      label_.erase(i, 1);
    } else if (IsSpeedMark(c)) {
      ChangeTextSpeed(static_cast<float>(c - U'0'));
      label_.erase(i, 1);
    } else {
      ++i;
    }
  }
}

void Dialog::ShowIllustrations() {
  if (currentBlockIndex == 2 && currentLineIndex == 2)
    ShowVideo(1);
  else if (currentBlockIndex == 8 && currentLineIndex == 2)
    ShowVideo(2);
  else
    HideVideo();
}

void Dialog::DisplayCharacter(int characterIndex) {
  for (size_t i = 0; i < characterImages.size(); ++i) {
    Image* portrait = characterImages[i].get();
    if (!portrait) continue;
    portrait->gameObject().SetActive(true);
    portrait->color = static_cast<int>(i) == characterIndex ? kSpeaking : kListening;
  }
  // The loop switched on every portrait, including portrait 0, so this must run after it to hide
  // that one outside blocks 2 and 8.
  CheckForSecondCharacter();
}

void Dialog::CheckForSecondCharacter() {
  if (characterImages.empty() || !characterImages[0]) return;
  characterImages[0]->gameObject().SetActive(currentBlockIndex == 2 || currentBlockIndex == 8);
}

void Dialog::Pressed() {
  if (playingText) return;
  ++currentLineIndex;
  const int count =
      IsBlockLoaded(currentBlockIndex)
          ? static_cast<int>(blocks[static_cast<size_t>(currentBlockIndex)].lines.size())
          : 0;
  if (currentLineIndex < count) {
    PlayText();
    return;
  }
  HandBack(currentBlockIndex);
}

void Dialog::HandBack(int block) {
  Component* controller = M::controller.get();
  CutsceneControl* director =
      controller ? controller->gameObject().GetComponent<CutsceneControl>() : nullptr;
  if (!director) {
    LogError(Str("Dialog: no CutsceneControl on the game controller's object; block ", block,
                 " ends with nobody to hear it"));
    return;
  }
  director->DialogClosed(block);
}

// Only sets the flag. TypeRoutine clears it when a line starts, so a request made after a line has
// finished does not cut the next one short.
void Dialog::SkipText() {
  if (skipText || label_.empty()) return;
  skipText = true;
}

void Dialog::Close() {
  gameObject().SetActive(false);
}

void Dialog::OnDisable() {
  // Hiding the box stops the typing sequence; the box then rests, ready for the next Open. Its
  // label names no row meanwhile, so showing the box again retypes no old line.
  playingText = false;
  skipText = false;
  if (DialogLineLabel* label = lineLabel.get()) label->csvLineNo = 0;
}

void Dialog::ShowVideo(int imageIndex) {
  if (imageIndex < 0 || imageIndex >= static_cast<int>(videoObjects.size()) ||
      !videoObjects[static_cast<size_t>(imageIndex)]) {
    LogWarning(Str("Dialog.ShowVideo: no illustration ", imageIndex, " is authored"));
    return;
  }
  videoObjects[static_cast<size_t>(imageIndex)]->SetActive(true);
}

void Dialog::HideVideo() {
  for (const Ref<GameObject>& video : videoObjects)
    if (video) video->SetActive(false);
}

std::string Dialog::GetCurrentLetter(int index) const {
  if (index < 1 || index > static_cast<int>(label_.size())) return {};
  return Utf8Of(std::u32string_view(label_).substr(static_cast<size_t>(index) - 1, 1));
}

void Dialog::RemoveCharacter(int index) {
  if (index < 1 || index > static_cast<int>(label_.size())) return;
  label_.erase(static_cast<size_t>(index) - 1, 1);
  Render();
}

void Dialog::ChangeTextSpeed(float newSpeed) {
  if (newSpeed == 1)
    textSpeed = 0.09f;
  else if (newSpeed == 2)
    textSpeed = 0.05f;
  else if (newSpeed == 3)
    textSpeed = 0.01f;
}

// visible_ can pass the end once marks are erased: for "3Hi" it reaches 3 while label_ holds 2
// characters, hence the limit. The loop then extends the end past any split character.
size_t Dialog::ShownCount() const {
  size_t shown = std::min(visible_, label_.size());
  while (SplitsCharacter(label_, shown)) ++shown;
  return shown;
}

std::string Dialog::VisibleText() const {
  return Utf8Of(std::u32string_view(label_).substr(0, ShownCount()));
}

void Dialog::Render() {
  Text* label = textDisplay.get();
  if (!label) return;
  // The untyped rest is laid out but transparent, so words never jump to the next line while
  // they are being typed.
  const std::u32string_view all(label_);
  const size_t shown = ShownCount();
  // The transparent rest relies on a colour tag: "Hello" with 2 typed is "He" plain and "llo"
  // inside the tag.
  label->style.richText = true;
  label->text = Utf8Of(all.substr(0, shown));
  if (shown < all.size())
    label->text += "<color=#00000000>" + Utf8Of(all.substr(shown)) + "</color>";
}
