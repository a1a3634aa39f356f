// layers.h - the three background layers, 960 x 540 each, drawn over one another: the sky
// (opaque), the far hill and town, and the near snow, firs, garland and snowflakes.
#pragma once
#include "paint.h"

constexpr int layerW = 960, layerH = 540;

Canvas paintSky();         // l0
Canvas paintTown();        // l1
Canvas paintForeground();  // l2
