// Blended pictures of a layer canvas: where layers overlap each channel is the integer mean of the visible
// layers' colours. The whole picture is composed 8 rows at a time from row buffers when the screen and memory
// allow, otherwise row by row through runs of equal combinations. The memory check belongs to the application
// and is reached through LayerBlendServices (without it, memory always suffices); the whole picture's blend
// runs behind the kit's progress window.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"
#include "platform/graphics/rect16.h"

struct LayerCanvas;

struct LayerBlendServices {
  bool (*memCheck)(int32_t block, int32_t total);  // enough memory for a block within a total, no alert
};

void LayerBlendSetServices(const LayerBlendServices* services);  // null: none

// The mean colour of the visible layers whose bit is in k; false when there is none.
bool LayerCanvasAverageColor(const LayerCanvas* canvas, uint32_t k, Color16* out);

// The composite of a colour, blending canvas over rect: banded for the whole picture when possible, else row
// by row (with progress for the whole picture).
void LayerCanvasBlendRect(LayerCanvas* canvas, Rect16 rect);
// The whole picture in bands of 8 rows; false when its buffers cannot be made.
bool LayerCanvasRecompose(LayerCanvas* canvas);
