/*
 * Runs the queue of popup requests and loads one at a time into the window with its id.
 * PopupOrQueue appends a request and shows it at once only if the panel is off; TryShowNext takes
 * the front one, fills the labels, stores the callbacks and calls Show. Buttons come back through
 * PopupConfirmed or PopupCancelled, which run the stored callbacks and then go on to the next
 * request or hide the panel. The callback registered in Start also leads to TryShowNext, for
 * requests that arrived while the panel was closing.
 */
#include "ui/popup_window.h"

#include <utility>

#include "engine/log.h"
#include "ui/panel.h"
#include "ui/popup_texts.h"

const char* ToName(PopupIDs id) {
  switch (id) {
    case PopupIDs::None:
      return "None";
    case PopupIDs::Default:
      return "Default";
    case PopupIDs::YesNo:
      return "YesNo";
    case PopupIDs::Rate:
      return "Rate";
    case PopupIDs::CollectChest:
      return "CollectChest";
    case PopupIDs::CashPrize:
      return "CashPrize";
    case PopupIDs::ItemReward:
      return "ItemReward";
  }
  return "?";
}

// The cancel row, the Android message and the two authored callbacks are not parameters and stay
// empty, so a request built here keeps the cancel label the window already has.
PopupMessageBase::PopupInfo::PopupInfo(std::string title, Prefab image, std::string message,
                                       std::vector<std::string> confirmRows, PopupIDs id,
                                       std::vector<std::string> messageValues,
                                       std::vector<Callback> confirms,
                                       std::vector<std::string> confirmValues, Callback cancel)
    : popupId(id),
      titleLabelsID(std::move(title)),
      imagePrefab(std::move(image)),
      messageLabelsID(std::move(message)),
      messageSubstrings(std::move(messageValues)),
      confirmLabelsID(std::move(confirmRows)),
      confirmSubstrings(std::move(confirmValues)),
      confirmCallback(std::move(confirms)),
      cancelCallback(std::move(cancel)) {}

// [SECTION] PopupMessageBase

void PopupMessageBase::Start() {
  PanelManager* panels = PanelManager::Instance.get();
  if (!panels) {
    LogError("PopupMessageBase: no PanelManager; queued popups never come up");
    return;
  }
  // The panel manager keeps this callback, so it holds a Ref and checks it instead of relying on
  // the layer still being there.
  Ref<PopupMessageBase> self = this;
  panels->SetPanelDisableCallback(PopupPanelId, [self] {
    if (PopupMessageBase* layer = self.get()) layer->PanelTransitionCallback();
  });
}

void PopupMessageBase::PopupOrQueue(PopupInfo info) {
  // Queued before the check, so a request that cannot be shown yet is already in its place behind
  // the earlier ones.
  PopupQueue.push_back(std::move(info));
  if (IsShowing()) return;
  TryShowNext();
}

void PopupMessageBase::PopupOrQueue(PopupIDs id) {
  PopupOrQueue(PopupInfo({}, {}, {}, {std::string()}, id));
}

bool PopupMessageBase::TryShowNext() {
  // Loops only past requests whose window is missing, so one bad id does not block those behind
  // it. The first request that finds its window ends the loop.
  while (!PopupQueue.empty()) {
    PopupInfo info = std::move(PopupQueue.front());
    PopupQueue.pop_front();
    PopupWindowContainer* window = ShowContainer(info.popupId);
    if (!window) {
      // Showing the panel with no window would leave the player a screen without buttons.
      LogError(Str("PopupMessageBase: no popup window with id ", ToName(info.popupId),
                   "; the request is dropped"));
      continue;
    }
    if (PopupLabel* title = window->titleText.get(); title && !info.titleLabelsID.empty())
      title->Set(info.titleLabelsID);
    if (PopupLabel* message = window->messageText.get();
        message && !info.messageLabelsID.empty()) {
      // The substrings are assigned directly because Set refreshes the label; row and values then
      // change in one step, and the new values are never shown in the old row.
      message->substrings = info.messageSubstrings;
      message->Set(info.messageLabelsID);
    }
    if (Transform* holder = window->imageContainer.get()) {
      // Switched off first, so a popup without an image does not show the one left by an earlier
      // popup. That old image is destroyed only when a new one replaces it.
      holder->gameObject().SetActive(false);
      if (info.imagePrefab) {
        if (spawnedImage) Destroy(spawnedImage.get());
        holder->gameObject().SetActive(true);
        spawnedImage = scene().Instantiate(info.imagePrefab, holder);
      }
    }
    for (size_t i = 0; i < window->confirmButtonText.size(); ++i) {
      PopupLabel* label = window->confirmButtonText[i].get();
      if (!label) continue;
      label->substrings = info.confirmSubstrings;
      // With two buttons and one row, the second label gets an empty key: it keeps its own row but
      // is still refreshed with the new substrings.
      label->Set(i < info.confirmLabelsID.size() ? info.confirmLabelsID[i] : std::string());
    }
    if (PopupLabel* cancel = window->cancelButtonText.get(); cancel && !info.cancelLabelsID.empty())
      cancel->Set(info.cancelLabelsID);
    // Always replaced, so a confirm left unpressed on an earlier popup can never run here.
    ConfirmCallback = std::move(info.confirmCallback);
    if (info.cancelCallback)
      CancelCallback = std::move(info.cancelCallback);
    else
      CancelCallback = [self = Ref<PopupMessageBase>(this)] {
        if (self) self->DefaultConfirmCallback();
      };
    AuthoredConfirm = std::move(info.authoredConfirm);
    AuthoredCancel = std::move(info.authoredCancel);
    Log(Str("PopupMessageBase: showing the ", ToName(info.popupId), " popup (", PopupQueue.size(),
            " queued behind it)"));
    Show();
    return true;
  }
  return false;
}

void PopupMessageBase::DefaultConfirmCallback() {
  if (PanelManager* panels = PanelManager::Instance.get()) panels->DisableScreen(PopupPanelId);
}

// An index without a callback, such as 1 when the request brought one, skips only that callback;
// the authored confirm and the step to the next popup still happen.
void PopupMessageBase::PopupConfirmed(int index) {
  if (index >= 0 && static_cast<size_t>(index) < ConfirmCallback.size()) {
    // Taken out before it runs: a callback that re-enters the layer cannot run it twice.
    Callback confirm = std::move(ConfirmCallback[static_cast<size_t>(index)]);
    ConfirmCallback[static_cast<size_t>(index)] = nullptr;
    if (confirm) confirm();
  }
  CancelCallback = nullptr;
  Callback authored = std::exchange(AuthoredConfirm, nullptr);
  AuthoredCancel = nullptr;
  if (authored) authored();
  if (!TryShowNext()) Hide();
}

void PopupMessageBase::PopupCancelled() {
  // Emptied before the call, so a cancel that re-enters the layer does not find itself here again.
  Callback cancel = std::exchange(CancelCallback, nullptr);
  if (cancel) cancel();
  ConfirmCallback.clear();
  Callback authored = std::exchange(AuthoredCancel, nullptr);
  AuthoredConfirm = nullptr;
  if (authored) authored();
  if (!TryShowNext()) Hide();
}

// A layer that does not override this gets null for each id, and TryShowNext then drops its
// requests one by one.
PopupWindowContainer* PopupMessageBase::ShowContainer(PopupIDs id) {
  LogError(Str("PopupMessageBase.ShowContainer(", ToName(id), "): not implemented by this layer"));
  return nullptr;
}

// [SECTION] PopupWindowUI

PopupWindowContainer* PopupWindowUI::ShowContainer(PopupIDs id) {
  // The flag, not an empty list, marks the search as done, so a layer without windows does not
  // search again on each request. Windows added beneath it later are not picked up.
  if (!collected_) {
    collected_ = true;
    for (PopupWindowContainer* c : gameObject().GetComponentsInChildren<PopupWindowContainer>(true))
      popups.emplace_back(c);
  }
  PopupWindowContainer* shown = nullptr;
  // Runs to the end even after a match, since the remaining windows must be switched off too. If
  // two windows share the id, both are activated and the last one is returned and filled.
  for (const Ref<PopupWindowContainer>& window : popups) {
    PopupWindowContainer* c = window.get();
    if (!c) continue;
    const bool match = c->popupId == id;
    c->gameObject().SetActive(match);
    if (match) shown = c;
  }
  return shown;
}

void PopupWindowUI::Show() {
  if (PanelManager* panels = PanelManager::Instance.get()) panels->EnableScreen(PopupPanelId);
}

void PopupWindowUI::Hide() {
  if (PanelManager* panels = PanelManager::Instance.get()) panels->DisableScreen(PopupPanelId);
}

bool PopupWindowUI::IsShowing() const {
  const PanelManager* panels = PanelManager::Instance.get();
  return panels && panels->IsScreenEnabled(PopupPanelId);
}

// [SECTION] Notifiers

PopupMessageBase* PopupLayer(const char* caller) {
  PanelManager* panels = PanelManager::Instance.get();
  PopupMessageBase* layer = panels ? panels->popupController.get() : nullptr;
  if (!layer) LogWarning(Str(caller, ": no popup layer in the scene; no popup is shown"));
  return layer;
}

void PopupWindowNotifier::ShowPopup() {
  if (PopupMessageBase* layer = PopupLayer("PopupWindowNotifier")) layer->PopupOrQueue(popupID);
}

void PopupWindowNotifierWithPopulate::ShowPopup() {
#if defined(__ANDROID__)
  if (!popupInfo.messageOverrideAndroid.empty())
    popupInfo.messageLabelsID = popupInfo.messageOverrideAndroid;
#endif
  // PopupOrQueue takes its request by value, so popupInfo is copied and can be queued again by the
  // next press.
  if (PopupMessageBase* layer = PopupLayer("PopupWindowNotifierWithPopulate"))
    layer->PopupOrQueue(popupInfo);
}
