// The story's lines: dialog blocks 1 to 8, each line with its speaker and the string table row
// it reads ("Dialog_<block>_<line>" in Loc_Strings.csv, where the texts are, in every language).
// Block 0 is never opened and stays empty. Speakers: 0 Gus from the depot (shown only in blocks
// 2 and 8), 1 Dot on the radio.
//
// Marks inside a line's text (never shown): "~" pause 1 s; "1", "2", "3" set the typing speed
// (0.09, 0.05, 0.01 s a character), so those digits never appear as text. The box starts each
// scene load typing at 1 s a character, so every block's first line opens with a speed mark;
// every translation keeps the marks of the English line.
#pragma once

#include <vector>

#include "story/dialog.h"

inline constexpr int kSpeakerGus = 0;
inline constexpr int kSpeakerDot = 1;

// Nine blocks, index 0 empty.
std::vector<Block> DialogBlocks();
