// The cash counter at the top left of the street screen: a coin and the balance on a rounded
// plate, under `parent` (the HUD panel).
#pragma once

#include "engine/scene.h"

void AddCashCounter(Scene& scene, Transform& parent);
