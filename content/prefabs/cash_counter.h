// The cash counter at the top of the street screen: a coin and the balance on a rounded plate.
#pragma once

#include "engine/scene.h"

void AddCashCounter(Scene& scene);
