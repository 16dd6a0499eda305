// The upgrade menu screen: a card over the street with a strip of tabs, the page of the tab
// chosen (a scrolling grid of skin or hat cells, or the rows of a group of upgrades) and a close
// button; and the tabs each truck's model carries (skins, hats, the arm's and the truck's
// upgrades). The menu is built switched off; the HUD's button opens it.
#pragma once

class GameObject;
class Scene;
class Transform;

// The menu, switched off, its UpgradeMenuUI on the root.
GameObject* BuildUpgradeMenu(Scene& scene);
// The tab locators of truck `index` under its body.
void AddUpgradeTabs(Scene& scene, Transform& body, int index);
