// The bonus question canvas (the registry's bon): eating a special bin asks its question, the
// frenzy booster ("Double Cash Booster?") or the briefcase of cash; accepting grants it at once.
// The question blocks the levers while it is open.
//
// Invariants: one question is open at a time; a bin eaten while one is open waits and is asked
// next; an answer counts once per question, so a second press pays nothing.
#pragma once

#include <deque>
#include <vector>

#include "core/types.h"
#include "engine/scene.h"
#include "engine/ui_widgets.h"

class Animator;
class SuperButton;
class Text;

namespace prefkeys {
// 1 once a free briefcase was taken; the route generator then stops placing free ones.
inline constexpr const char* kFirstFreeBriefcase = "FirstFreeBriefcase";
inline constexpr const char* kFirstFreeFrenzy = "FirstFreeFrenzy";  // 1 once taken
}  // namespace prefkeys

class AdQuestion : public Component {
 public:
  static constexpr int kFrenzyQuestion = 0;
  static constexpr int kBriefcaseQuestion = 2;

  Ref<Text> textDisplay;
  int questionIndex = kFrenzyQuestion;
  Ref<GameObject> menuItems;                // the child "MenuItems"
  Ref<FocusScope> focus;                    // on the items; enabled while a question is asked
  std::vector<Ref<GameObject>> yesButtons;  // the accept looks: 0 regular, 1 free
  Ref<SuperButton> yesButton;
  Ref<GameObject> loadingIcon;
  bool isFree = false;
  Ref<Animator> anim;  // "BonusEntry", "BonusClose", "BonusOff"

  void Start() override { Setup(); }
  void Update() override;

  void AteSpecialBin(SpecialBinTypes specialType, bool TVisFree);
  void OpenDialog();
  void SetText();
  // 1 accepts, anything else declines.
  void PressedOption(int o);
  void CloseDialog();
  // The HUD's cash button: only while the player may interact and the cash icon is shown.
  void PressedMoneyButton();
  void Setup();
  bool IsOpen() const { return open_; }

 private:
  struct Pending {
    int question;
    bool free;
  };
  void Play(const char* state);
  bool open_ = false;
  std::deque<Pending> waiting_;
};
