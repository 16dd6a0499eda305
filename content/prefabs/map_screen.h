// The map screen and the truck menu, on the HUD's canvas.
//
// The map (panel Map) is a card over the street: the painted town with the five routes as its
// streets, a pin on each (the route driven, the unlocked ones, the next one to buy, the locked
// ones) and a glow along the street of the page shown; below it the route's page (picture,
// name, description and its button) between the page arrows, the page dots, and the TRUCKS
// button. Tapping a pin turns to its page.
//
// The truck menu is an overlay above every panel, so the map and the upgrade menu both open it
// (the upgrade menu gets a TRUCKS button of its own): one row per truck with its picture, name,
// income factor, route progress and its buy / drive / driving button.
#pragma once

class Scene;

// Builds both, switched off, and wires them to the HUD's canvas, its UIManager and the upgrade
// menu. Call after AddHud and BuildUpgradeMenu.
void BuildMapAndTruckMenu(Scene& scene);
