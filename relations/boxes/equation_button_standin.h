// STAND-IN until the kit's equation buttons land (they need the metafile pictures): a picture button whose face
// is its equation text typeset at 12 points, drawn anew at every paint instead of from a cached bitmap.
#pragma once
#include <cstdint>

#include "controls/dialog_build_standin.h"

constexpr int16_t EquationButtonFirstId = 1001;  // palette button i has the picture id 1001 + i

// The button's content value (PictureButtonUserValue) is the picture id.
ControlRecord* CtlAddEquationButton(ControlRecord* parent, uint16_t mode, const char* text, int16_t pictureId,
                                    ButtonClickFn onClick, void* data);
