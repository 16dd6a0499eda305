// The popup layer: one popup on screen at a time, the rest queued in order; each popup's
// callbacks run at most once; windows keep what a request leaves unset.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "localisation/loc_manager.h"
#include "support/harness.h"
#include "ui/panel.h"
#include "ui/popup_texts.h"
#include "ui/popup_window.h"

namespace {
using Info = PopupMessageBase::PopupInfo;

// A PanelManager with the Popups panel holding two windows, Default and YesNo, each with a
// title, a message, one confirm label, a cancel label and an image holder; a journal records
// what the callbacks did.
struct PopupRig {
  // Builds Canvas > PopupLayer > Popups > one window per id and wires the references by hand: the
  // manager gets the layer as its popupController, the panel gets its id. Default and YesNo are
  // the only ids with a window, which lets a case below ask for Rate and find none.
  PopupRig() {
    game.Build([&](Scene& s) {
      s.CreateObject("LocManager")->AddComponent<Tamsor::LocManager>();
      RectTransform* root = CreateUIObject(s, "Canvas", nullptr);
      root->gameObject().AddComponent<Canvas>();
      panels = root->gameObject().AddComponent<PanelManager>();
      RectTransform* layerRect = CreateUIObject(s, "PopupLayer", &root->transform());
      layer = layerRect->gameObject().AddComponent<PopupWindowUI>();
      panels->popupController = layer;
      RectTransform* panelRect = CreateUIObject(s, "Popups", &layerRect->transform());
      Panel* panel = panelRect->gameObject().AddComponent<Panel>();
      panel->id = PanelID::Popups;
      AuthorPanelTransitions(*panel, 0.2f);
      for (PopupIDs id : {PopupIDs::Default, PopupIDs::YesNo}) {
        RectTransform* w = CreateUIObject(s, ToName(id), &panelRect->transform());
        auto* window = w->gameObject().AddComponent<PopupWindowContainer>();
        window->popupId = id;
        window->titleText = MakeLabel(s, w->transform(), "Title");
        window->messageText = MakeLabel(s, w->transform(), "Message");
        window->confirmButtonText = {MakeLabel(s, w->transform(), "Confirm")};
        window->cancelButtonText = MakeLabel(s, w->transform(), "Cancel");
        window->imageContainer = &CreateUIObject(s, "Image", &w->transform())->transform();
      }
    });
    game.StepSeconds(0.5);  // past the panels' start-up
  }
  // The text starts as "authored " plus the name, so a label no popup has written to can be told
  // from a filled one: an untouched cancel label still reads "authored Cancel".
  static PopupLabel* MakeLabel(Scene& s, Transform& parent, const char* name) {
    RectTransform* rt = CreateUIObject(s, name, &parent);
    auto* text = rt->gameObject().AddComponent<Text>();
    text->text = std::string("authored ") + name;
    return rt->gameObject().AddComponent<PopupLabel>();
  }
  // A request for `id` whose buttons write `tag` into the journal.
  Info Request(PopupIDs id, const std::string& tag, const std::string& title = "Confirm_Ok") {
    // The tag fills the message's placeholder, so tag "A" reads "You've earnt $A", and "2" fills
    // the confirm label to "Collect x2". The callbacks copy the tag but hold the rig by pointer,
    // so the rig must outlive the request.
    Info info(title, {}, "Chest_Earnt", {"Chest_Free_Multiplier"}, id, {tag},
              {[this, tag] { journal.push_back("confirm " + tag); }}, {"2"},
              [this, tag] { journal.push_back("cancel " + tag); });
    return info;
  }
  bool Shown() const { return panels->IsScreenEnabled(PanelID::Popups); }
  // The window on screen and its message, or "none".
  std::string OnScreen() const {
    // The panel is asked first, because an active window means nothing while the panel is off. The
    // search then leaves out inactive windows and reports the first active one.
    if (!Shown()) return "none";
    for (PopupWindowContainer* w :
         layer->gameObject().GetComponentsInChildren<PopupWindowContainer>(false))
      return std::string(ToName(w->popupId)) + ": " + w->messageText->text->text;
    // The panel is on but no window in it is active; a distinct text makes a failed comparison
    // tell this apart from "none".
    return "panel without window";
  }
  // Searches inactive windows too, so a test can hold a window whether or not it is on screen.
  // Returns null for an id without a window.
  PopupWindowContainer* Window(PopupIDs id) const {
    for (PopupWindowContainer* w :
         layer->gameObject().GetComponentsInChildren<PopupWindowContainer>(true))
      if (w->popupId == id) return w;
    return nullptr;
  }

  TestGame game;
  PanelManager* panels = nullptr;
  PopupWindowUI* layer = nullptr;
  // Cases compare the whole vector, so an extra, missing or swapped callback fails.
  std::vector<std::string> journal;
};

// One row of the table. States in between are checked inside `act`; the loop checks the end state
// on a rig of its own, so nothing queued carries over to the next row.
struct QueueCase {
  const char* name;
  std::function<void(PopupRig&)> act;
  std::vector<std::string> journal;
  std::string onScreen;  // after the act and half a second more
};

TEST(PopupQueue, OnePopupAtATimeInOrderEachCallbackOnce) {
  const std::vector<QueueCase> cases = {
      {"two requests in one frame: the first shows, confirming it shows the second",
       [](PopupRig& r) {
         r.layer->PopupOrQueue(r.Request(PopupIDs::Default, "A"));
         r.layer->PopupOrQueue(r.Request(PopupIDs::YesNo, "B"));
         EXPECT_EQ(r.OnScreen(), "Default: You've earnt $A");
         // No frame is stepped between the confirm and the next check, so the second window must
         // come up inside this call.
         r.layer->PopupConfirmed();
         EXPECT_EQ(r.OnScreen(), "YesNo: You've earnt $B") << "in the same press";
       },
       {"confirm A"},
       "YesNo: You've earnt $B"},
      {"confirming the last one closes the panel",
       [](PopupRig& r) {
         r.layer->PopupOrQueue(r.Request(PopupIDs::Default, "A"));
         r.layer->PopupOrQueue(r.Request(PopupIDs::YesNo, "B"));
         // This answers A and brings up B, so the cancel that follows belongs to B and the journal
         // gets "cancel B", not "cancel A".
         r.layer->PopupConfirmed();
         r.layer->PopupCancelled();
       },
       {"confirm A", "cancel B"},
       "none"},
      {"a double press runs the confirm once and then only closes",
       [](PopupRig& r) {
         r.layer->PopupOrQueue(r.Request(PopupIDs::Default, "A"));
         r.layer->PopupConfirmed();
         // The repeat comes in the same frame as the first press. Neither it nor the cancel after
         // it may reach A's callbacks again.
         r.layer->PopupConfirmed();
         r.layer->PopupCancelled();
       },
       {"confirm A"},
       "none"},
      {"a request during the off animation comes up once the panel is off",
       [](PopupRig& r) {
         r.layer->PopupOrQueue(r.Request(PopupIDs::Default, "A"));
         // Longer than the 0.2 the panel's transitions were authored with, so the confirm meets a
         // panel that has finished coming on.
         r.game.StepSeconds(0.3);
         r.layer->PopupConfirmed();
         // One frame takes the panel into its fade but not to the end of it, so B has to wait in
         // the queue.
         r.game.Step();
         r.layer->PopupOrQueue(r.Request(PopupIDs::YesNo, "B"));
         EXPECT_EQ(r.layer->PopupQueue.size(), 1u) << "waits while the panel fades out";
       },
       {"confirm A"},
       "YesNo: You've earnt $B"},
      {"a window that does not exist is dropped and the next request shows",
       [](PopupRig& r) {
         // The rig has no Rate window. The request runs neither of its callbacks and does not
         // block the queue: B shows without anyone dismissing X.
         r.layer->PopupOrQueue(r.Request(PopupIDs::Rate, "X"));
         r.layer->PopupOrQueue(r.Request(PopupIDs::YesNo, "B"));
       },
       {},
       "YesNo: You've earnt $B"},
      {"a popup without callbacks never runs an earlier popup's unpressed confirm",
       [](PopupRig& r) {
         Info two = r.Request(PopupIDs::Default, "A");
         // A second confirm callback that is never pressed while A is up. If it survived into the
         // next popup, confirming index 1 there would add "second button A" to the journal.
         two.confirmCallback.push_back([&r] { r.journal.push_back("second button A"); });
         r.layer->PopupOrQueue(std::move(two));
         r.layer->PopupOrQueue(PopupIDs::YesNo);
         r.layer->PopupConfirmed(0);
         r.layer->PopupConfirmed(1);
       },
       {"confirm A"},
       "none"},
      {"a cancel without its own callback closes the panel",
       [](PopupRig& r) {
         r.layer->PopupOrQueue(PopupIDs::Default);
         r.layer->PopupCancelled();
       },
       {},
       "none"},
  };
  for (const QueueCase& c : cases) {
    SCOPED_TRACE(c.name);
    PopupRig rig;
    c.act(rig);
    // Lets the transitions end, and a request that waited for the fade come up, before the end
    // state is read.
    rig.game.StepSeconds(0.5);
    EXPECT_EQ(rig.journal, c.journal);
    EXPECT_EQ(rig.OnScreen(), c.onScreen);
  }
}

TEST(PopupQueue, UnsetRowsKeepTheWindowsTextsAndImagesReplaceOrHide) {
  PopupRig rig;
  Prefab dot{"Dot", [](Scene& s) { return &CreateUIObject(s, "Dot", nullptr)->gameObject(); }};
  Info first = rig.Request(PopupIDs::Default, "A", "Chest_Free_Title");
  first.imagePrefab = dot;
  rig.layer->PopupOrQueue(std::move(first));
  PopupWindowContainer* w = rig.Window(PopupIDs::Default);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->titleText->text->text, "Free Chest!");
  EXPECT_EQ(w->confirmButtonText[0]->text->text, "Collect x2") << "confirm substrings filled";
  EXPECT_EQ(w->cancelButtonText->text->text, "authored Cancel") << "no cancel row: unchanged";
  ASSERT_TRUE(rig.layer->spawnedImage);
  // A copy, because the next popup puts another object in spawnedImage. The Ref tests false once
  // its object is destroyed, which the check further down relies on.
  Ref<GameObject> firstImage = rig.layer->spawnedImage;
  EXPECT_TRUE(w->imageContainer->gameObject().activeSelf());
  rig.layer->PopupConfirmed();
  rig.game.StepSeconds(0.5);

  // An empty title counts as unset, not as blank text.
  Info second = rig.Request(PopupIDs::Default, "B", "");
  second.imagePrefab = dot;
  rig.layer->PopupOrQueue(std::move(second));
  // The earlier image is gone only after a frame has passed, so firstImage is read after this
  // step.
  rig.game.Step();
  EXPECT_EQ(w->titleText->text->text, "Free Chest!") << "an unset title keeps the last one";
  EXPECT_EQ(w->messageText->text->text, "You've earnt $B");
  EXPECT_FALSE(firstImage) << "the earlier image is replaced";
  EXPECT_TRUE(rig.layer->spawnedImage);
  rig.layer->PopupConfirmed();
  rig.game.StepSeconds(0.5);

  rig.layer->PopupOrQueue(PopupIDs::Default);
  EXPECT_FALSE(w->imageContainer->gameObject().activeSelf()) << "no image: the holder hides";
}

TEST(PopupQueue, PopulateNotifierKeepsItsMessageOffAndroid) {
  PopupRig rig;
  GameObject* g = rig.game.scene().CreateObject("Notifier");
  auto* notifier = g->AddComponent<PopupWindowNotifierWithPopulate>();
  notifier->popupInfo = rig.Request(PopupIDs::YesNo, "N");
  // An existing row, so taking the override by mistake would change both the stored message id and
  // the text on screen.
  notifier->popupInfo.messageOverrideAndroid = "Confirm_Ok";
  notifier->ShowPopup();
  EXPECT_EQ(notifier->popupInfo.messageLabelsID, "Chest_Earnt");
  EXPECT_EQ(rig.OnScreen(), "YesNo: You've earnt $N");
}

TEST(PopupTexts, PlaceholdersAreFilledAndUnknownRowsSayMissing) {
  TestGame game;
  game.Build([](Scene& s) { s.CreateObject("LocManager")->AddComponent<Tamsor::LocManager>(); });
  // Filled text is not scanned again. Replacing [0] and then [1] over the whole string would give
  // "[1] and [1] and [1]" and then "b and b and b".
  EXPECT_EQ(popup_texts::Fill("[0] and [1] and [0]", {"[1]", "b"}), "[1] and b and [1]");
  // One substring covers only [0], so an index past the list stays as written.
  EXPECT_EQ(popup_texts::Fill("left [2]", {"x"}), "left [2]");
  EXPECT_EQ(popup_texts::Row("No_Such_Row"), "MISSING!");
  EXPECT_EQ(game.log().Count(LogLevel::Error, "No_Such_Row"), 1);
}
}  // namespace
