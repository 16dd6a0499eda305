// The dialog box of the street: its own canvas over the HUD, a card at the bottom of the screen
// with the two speakers' portraits on its top edge, the typed text, a "tap" arrow once a line is
// typed, and the illustrations of blocks 2 and 8 above it. A tap anywhere on the screen while
// the box is up shows the whole line when it is typing, else moves on. Built hidden: the
// director shows it.
#pragma once

class Dialog;
class Scene;

Dialog* BuildDialogBox(Scene& scene);
