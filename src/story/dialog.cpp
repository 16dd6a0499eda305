#include "story/dialog.h"

#include <algorithm>

#include "core/registry.h"
#include "device/sfx_manager.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "story/cutscene_control.h"

namespace {
constexpr Color kSpeaking{1, 1, 1, 1};
constexpr Color kListening{0.5f, 0.5f, 0.5f, 1};
// A line that runs this many steps is cut off there: no authored line is that long, and a
// typing loop that never ends would hold the box for good.
constexpr int kFailSafeSteps = 1000;

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80         ? 0
                      : (c >> 5) == 6  ? 1
                      : (c >> 4) == 14 ? 2
                      : (c >> 3) == 30 ? 3
                                       : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(U'\uFFFD');  // a stray byte reads as the replacement character
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(valid ? cp : U'\uFFFD');
    i += valid ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string EncodeUtf8(std::u32string_view s) {
  std::string out;
  for (char32_t cp : s) AppendUtf8(out, cp);
  return out;
}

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
  currentText = line.line;
  StopSequence(typing_);
  typing_ = StartSequence(TypeRoutine());
}

Sequence Dialog::TypeRoutine() {
  label_ = DecodeUtf8(currentText);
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
    if (skipText) {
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

void Dialog::SkipText() {
  if (skipText || label_.empty()) return;
  skipText = true;
}

void Dialog::Close() {
  gameObject().SetActive(false);
}

void Dialog::OnDisable() {
  // Hiding the box stops the typing sequence; the box then rests, ready for the next Open.
  playingText = false;
  skipText = false;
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
  return EncodeUtf8(std::u32string_view(label_).substr(static_cast<size_t>(index) - 1, 1));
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

std::string Dialog::VisibleText() const {
  return EncodeUtf8(std::u32string_view(label_).substr(0, std::min(visible_, label_.size())));
}

void Dialog::Render() {
  Text* label = textDisplay.get();
  if (!label) return;
  // The untyped rest is laid out but transparent, so words never jump to the next line while
  // they are being typed.
  const std::u32string_view all(label_);
  const size_t shown = std::min(visible_, all.size());
  label->style.richText = true;
  label->text = EncodeUtf8(all.substr(0, shown));
  if (shown < all.size())
    label->text += "<color=#00000000>" + EncodeUtf8(all.substr(shown)) + "</color>";
}
