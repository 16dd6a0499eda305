// The scripted moments of the street, wired: the cutscene director on the controller's object
// with the dialog box, the camera markers "StartCamPos" (a wide view of the street that the
// opening starts from) and "FinishCamPos" (ahead of the truck, where the camera glides at a
// route's end), the full-screen fade, the bonus warp, the lever panel's slide and the HUD's
// three groups (1: cash and pause; 2: the upgrade button; 3: the map button) and the bonus set.
// Also the tutorial's L-plate on the truck, there only while the tutorial runs.
#pragma once

class Scene;

// Call after the controller, the truck with its lever panel and the HUD exist.
void AddCutscene(Scene& scene);
