// The generic tab strip: the selected tab shows its page and selected look, the others hide
// theirs; a tab is heard once however often the strip is set up; inactive tabs take no part.
#include <gtest/gtest.h>

#include "support/harness.h"
#include "ui/tab_manager.h"

namespace {
TEST(TabStrip, SelectingATabShowsOnlyItsPageOnceNotified) {
  TestGame game;
  TabManager* strip = nullptr;
  std::vector<Tab*> tabs;
  game.Build([&](Scene& s) {
    GameObject* root = s.CreateObject("Strip");
    root->SetActive(false);  // set up on enable, with every tab in place
    for (int i = 0; i < 4; ++i) {
      GameObject* g = s.CreateObject("Tab" + std::to_string(i));
      g->transform().SetParent(&root->transform());
      auto* tab = g->AddComponent<Tab>();
      tab->page = s.CreateObject("Page" + std::to_string(i))->AddComponent<TabPage>();
      tab->active = s.CreateObject("On" + std::to_string(i));
      tab->inactive = s.CreateObject("Off" + std::to_string(i));
      tabs.push_back(tab);
    }
    tabs[3]->gameObject().SetActive(false);  // a hidden tab is no part of the strip
    strip = root->AddComponent<TabManager>();
    root->SetActive(true);
  });
  game.Step();  // the first frame sets the strip up again
  ASSERT_EQ(strip->tabs.size(), 3u);
  int heard = 0;
  ScopedConnection listen = strip->onTabSelected.Connect([&](Tab&) { ++heard; });

  struct Case {
    int pressed;
  };
  for (const Case c : {Case{1}, Case{2}, Case{0}}) {
    tabs[c.pressed]->SelectTab();
    EXPECT_EQ(strip->selectedTab.get(), tabs[c.pressed]);
    for (int i = 0; i < 3; ++i) {
      const bool selected = i == c.pressed;
      EXPECT_EQ(tabs[i]->page->gameObject().activeSelf(), selected) << c.pressed << " " << i;
      EXPECT_EQ(tabs[i]->active->activeSelf(), selected);
      EXPECT_EQ(tabs[i]->inactive->activeSelf(), !selected);
    }
  }
  EXPECT_EQ(heard, 3) << "each press heard once, though the strip was set up twice";
}
}  // namespace
