/*
 * Collects the tabs beneath the manager and switches between them. A tab's signal leads to
 * SelectTab, which updates every page and look before it announces the new tab.
 */
#include "ui/tab_manager.h"

namespace {
void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* g = object.get()) g->SetActive(shown);
}
}  // namespace

void TabManager::OnEnable() {
  Init();
  if (!tabs.empty())
    if (Tab* first = tabs.front().get()) SelectTab(*first);
}

void TabManager::Init() {
  tabs.clear();
  connections_.clear();  // disconnects the earlier registrations
  for (Tab* tab : gameObject().GetComponentsInChildren<Tab>(false)) {
    tabs.push_back(tab);
    connections_.push_back(tab->onSelected.Connect([this](Tab& t) { SelectTab(t); }));
  }
}

void TabManager::SelectTab(Tab& t) {
  // One pass shows the chosen tab and hides the others, so no previous selection needs to be
  // remembered.
  for (const Ref<Tab>& ref : tabs) {
    Tab* tab = ref.get();
    if (!tab) continue;
    const bool selected = tab == &t;
    if (TabPage* page = tab->page.get()) page->gameObject().SetActive(selected);
    Show(tab->active, selected);
    Show(tab->inactive, !selected);
  }
  selectedTab = &t;
  onTabSelected.Emit(t);
}
