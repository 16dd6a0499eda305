// The UI toolkit: include this one header.
//
// ui_core.h     RectTransform, Canvas, CanvasScaler, CanvasGroup, pointer events, UIService
// ui_graphics.h Sprite, Image, RawImage, Mask
// ui_text.h     Text labels
// ui_layout.h   layout groups, ContentSizeFitter
// ui_widgets.h  Button, Toggle, ScrollRect
#pragma once

#include "engine/ui_core.h"
#include "engine/ui_graphics.h"
#include "engine/ui_layout.h"
#include "engine/ui_text.h"
#include "engine/ui_widgets.h"
