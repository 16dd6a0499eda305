// The dialog box of the street scene: the story's text as blocks of lines, typed a character at
// a time with a talk blip, the speakers' portraits (the one speaking in full colour, the others
// greyed) and an illustration on particular lines. It knows nothing of the story's flow: the
// cutscene director opens a block by index and, when the player dismisses the block's last line,
// hears DialogClosed(block) and decides what follows.
//
// Inline marks in a line (one character each; removed when the typing reaches them, never shown):
//   "~" pause 1 s      "1" textSpeed 0.09 s      "2" 0.05 s      "3" 0.01 s
// so the digits 1 to 3 never appear as text in a dialog line. textSpeed carries over between
// lines and blocks until the next speed mark.
//
// Positions in the displayed text count characters (code points), 1-based, as the player sees
// them; a line is UTF-8 text without markup tags. The typed part never ends inside a written
// character: a Thai vowel mark or Arabic haraka shows with the letter it sits on.
//
// A line's text is its string table row in the current language (the English text where that
// language lacks it), read each time the line starts and again when the language changes, so
// the line in progress starts over in the new language. A line that names no row types its own
// text; a row the table cannot give is an error line and shows "MISSING!", never an empty box.
#pragma once

#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"
#include "engine/signal.h"
#include "localisation/loc_ids.h"
#include "localisation/loc_labels.h"

class Dialog;
class Image;
class Text;

struct Line {
  int characterIndex = 0;  // the speaker: an index into the dialog's portraits
  std::string line;        // UTF-8, with the inline marks above; typed when `row` is None
  Tamsor::LocIDs row = Tamsor::LocIDs::None;  // the string table row of this line's text
};

// The label of the dialog's text element: it reads the row of the line being read, in the
// current language with that language's font and direction, and hands the text to the dialog
// to type instead of showing it whole. Shows nothing of its own while it names no row.
class DialogLineLabel final : public Tamsor::UILocLabelRichText {
 public:
  DialogLineLabel() { csvLineNo = 0; }
  Ref<Dialog> dialog;
  void SetTextContent(const std::string& text, bool isRightToLeftLanguage) override;
};

struct Block {
  std::string blockName;  // for authors; the game never reads it
  std::vector<Line> lines;
};

class Dialog : public Component {
 public:
  float textSpeed = 1;  // seconds between two typed characters
  Ref<Text> textDisplay;
  // On textDisplay's object; without one, lines that name a row show "MISSING!".
  Ref<DialogLineLabel> lineLabel;
  // Portrait 0 is the second character, shown only in blocks 2 and 8.
  std::vector<Ref<Image>> characterImages;
  // Indices: 1 tutorial opening, 2 first intersection, 3 to 7 route openings (route level + 3),
  // 8 hat dialog; block 0 is never opened.
  std::vector<Block> blocks;
  std::vector<Ref<GameObject>> videoObjects;  // illustrations; entries may be empty
  int currentBlockIndex = 0;
  int currentLineIndex = 0;
  std::string currentText;  // the line last started, marks included
  bool playingText = false;
  bool skipText = false;
  // The talk blip: once with each typed character but a line's last; SFXManager plays its sound.
  Signal<> onTalkBlip;

  // Types line 0 of `blockToPlay`. A block that does not exist or has no lines is an error line
  // and is handed straight back to the director, so the story goes on without it.
  void Open(int blockToPlay);
  void Reset();
  void PlayText();
  void DisplayCharacter(int characterIndex);
  void CheckForSecondCharacter();
  // The player's request to continue: ignored while a line types; otherwise the next line, or
  // after the last one the block goes back to the director.
  void Pressed();
  // The player's request to see the whole line now; the line completes at the next step.
  void SkipText();
  // Hides the box, which also stops a line that is typing.
  void Close();
  void ShowVideo(int imageIndex);
  void HideVideo();
  // The character at 1-based `index` of the displayed text; empty past its end.
  std::string GetCurrentLetter(int index) const;
  void RemoveCharacter(int index);
  // 1 -> 0.09 s, 2 -> 0.05 s, 3 -> 0.01 s; any other value leaves textSpeed as it is.
  void ChangeTextSpeed(float newSpeed);

  // What the label shows now: the typed part of the displayed text.
  std::string VisibleText() const;
  bool IsBlockLoaded(int block) const;

  void OnDisable() override;

 private:
  friend class DialogLineLabel;
  // Starts typing `text` as the current line (marks included).
  void TypeLine(std::string text);
  Sequence TypeRoutine();
  // A skipped line shows its rest at once: the marks not yet reached there act as the typing
  // would have acted on them (a speed mark still sets the speed of later lines) and are
  // removed, so no "~" or digit mark ever shows.
  void ReadMarksFrom(size_t index);
  void ShowIllustrations();
  void Render();
  void HandBack(int block);

  // How many characters of label_ the label shows: the typed ones, and the marks drawn on the
  // last of them.
  size_t ShownCount() const;

  std::u32string label_;  // the displayed text: the line, less the marks already reached
  size_t visible_ = 0;    // how many characters of label_ are typed
  int linesStarted_ = 0;  // tells PlayText whether the row reached TypeLine
  SequenceHandle typing_;
};

// The pause after a character is shown, before the next one: "." 0.15 s, "," and a line break
// 0.3 s, any other (or none) `textSpeed`.
float PauseAfter(char32_t shown, float textSpeed);
