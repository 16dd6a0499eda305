// A warning for a piece the game does not have yet: written once per process, however often
// the missing piece is asked for.
#pragma once

#include <string>

void WarnOnce(const std::string& text);
