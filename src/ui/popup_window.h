// The popup layer: every modal message of the game (the chest, the prize track, the item reward)
// is shown by one layer, the Popups panel holding one window per popup id, at most one visible.
// A caller describes a popup in a PopupInfo and hands it to PopupOrQueue, which shows it at once
// or queues it behind the popup on screen. The window's buttons report confirm or cancel back to
// the layer, which runs that popup's callbacks and then shows the next queued popup or closes.
//
// Invariants: one popup's callbacks are held at a time, and each runs at most once (they are
// cleared before the next popup comes up); a request made while the Popups panel is on, also
// while it plays its off animation, waits in the queue until the panel has been switched off.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/types.h"
#include "engine/scene.h"

class PopupLabel;

class PopupWindowContainer : public Component {
 public:
  enum class PopupIDs {
    None = -1,
    Default = 0,
    YesNo = 1,
    Rate = 2,
    CollectChest = 3,
    CashPrize = 4,
    ItemReward = 5
  };

  PopupIDs popupId = PopupIDs::Default;
  Ref<GameObject> cancelButton;
  Ref<PopupLabel> titleText;
  Ref<PopupLabel> messageText;
  Ref<Transform> imageContainer;
  std::vector<Ref<PopupLabel>> confirmButtonText;  // one per confirm button
  Ref<PopupLabel> cancelButtonText;
};
using PopupIDs = PopupWindowContainer::PopupIDs;
const char* ToName(PopupIDs id);

class PopupMessageBase : public Component {
 public:
  static constexpr PanelID PopupPanelId = PanelID::Popups;
  using Callback = std::function<void()>;

  // One popup request. Rows are string-table keys; an empty key leaves the label as it is.
  struct PopupInfo {
    PopupIDs popupId = PopupIDs::Default;
    std::string titleLabelsID;
    Prefab imagePrefab;  // empty: no image
    std::string messageLabelsID;
    std::vector<std::string> messageSubstrings;
    std::vector<std::string> confirmLabelsID{std::string()};
    std::vector<std::string> confirmSubstrings;
    std::string cancelLabelsID;
    std::string messageOverrideAndroid;
    Callback authoredConfirm;
    Callback authoredCancel;
    std::vector<Callback> confirmCallback;  // one per confirm button
    Callback cancelCallback;

    PopupInfo() = default;
    PopupInfo(std::string title, Prefab image, std::string message,
              std::vector<std::string> confirmRows, PopupIDs id,
              std::vector<std::string> messageValues = {}, std::vector<Callback> confirms = {},
              std::vector<std::string> confirmValues = {}, Callback cancel = {});
  };

  std::deque<PopupInfo> PopupQueue;
  std::vector<Callback> ConfirmCallback;
  Callback CancelCallback;
  Callback AuthoredConfirm;
  Callback AuthoredCancel;
  Ref<GameObject> spawnedImage;

  void Start() override;

  void PopupOrQueue(PopupInfo info);
  // A window with no texts set and no callbacks.
  void PopupOrQueue(PopupIDs id);
  void PopupConfirmed() { PopupConfirmed(0); }
  void PopupConfirmed(int index);
  void PopupCancelled();
  // Shows the first queued popup; false when the queue is empty or its window is missing.
  bool TryShowNext();
  // The cancel action of a popup that brings none: switches the Popups panel off.
  void DefaultConfirmCallback();
  // Runs at the end of each frame in which the Popups panel was switched off.
  void PanelTransitionCallback() { TryShowNext(); }

  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsShowing() const = 0;
  // Activates that window and hides every other; the window or null.
  virtual PopupWindowContainer* ShowContainer(PopupIDs id);
};

class PopupWindowUI : public PopupMessageBase {
 public:
  std::vector<Ref<PopupWindowContainer>> popups;  // collected on first use

  void Show() override;
  void Hide() override;
  bool IsShowing() const override;
  PopupWindowContainer* ShowContainer(PopupIDs id) override;

 private:
  bool collected_ = false;
};

// An authored button's way to ask for a window.
class PopupWindowNotifier : public Component {
 public:
  PopupIDs popupID = PopupIDs::Default;
  void ShowPopup();
};

class PopupWindowNotifierWithPopulate : public Component {
 public:
  PopupMessageBase::PopupInfo popupInfo;
  void ShowPopup();
};

// The layer of the scene's PanelManager (its popupController), or null with a warning.
PopupMessageBase* PopupLayer(const char* caller);
