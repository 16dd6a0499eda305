// The tutorial's screens: the FTUE panel on the HUD's canvas (drawn over the HUD and the upgrade
// menu, taking no touches) with its two chapters, HowToPlay (Drive -> Lower -> Claw -> Collect)
// and Upgrading (UpgradeMenu -> Advance -> Upgrade). Each section is a hint card with a bouncing
// arrow at what it asks the player to touch: a lever handle or the HUD's upgrade button. The
// FTUEManager that runs them sits on its own object.
//
// Also the hint screen of the upgrade menu, shown once ever (MiniFTUE).
#pragma once

class Scene;

// Call after the HUD, the lever panel and the upgrade menu exist.
void BuildFTUEPanel(Scene& scene);
