// A generic strip of tabs: each Tab shows its TabPage and its selected look while selected, and
// its unselected look otherwise. A tab's button calls Tab::SelectTab, which the manager hears.
#pragma once

#include <vector>

#include "engine/scene.h"
#include "engine/signal.h"

class TabPage : public Component {};

class Tab : public Component {
 public:
  // Raises onSelected with this tab (bound to the tab's button).
  void SelectTab() { onSelected.Emit(*this); }

  Ref<TabPage> page;
  Ref<GameObject> active, inactive;  // the selected and unselected looks
  Signal<Tab&> onSelected;
};

class TabManager : public Component {
 public:
  // Init, then the first tab is selected.
  void OnEnable() override;
  void Start() override { Init(); }

  // Collects the active tabs beneath it, each listened to once however often Init runs.
  void Init();
  void SelectTab(Tab& t);

  std::vector<Ref<Tab>> tabs;
  Ref<Tab> selectedTab;
  Signal<Tab&> onTabSelected;

 private:
  std::vector<ScopedConnection> connections_;
};
