// The equation button: a picture button showing a one-bit picture, the bitmap resource of its picture id when
// there is one, else its equation text typeset at 12 points. Pictures are made once per id and kept for the run.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "controls/picture_button.h"

struct BitmapPort;
struct PictureCache;

extern PictureCache* EquationButtonCache;

ControlRecord* CtlAddEquationButton(ControlRecord* parent, uint16_t mode, const char* text, int16_t pictureId,
                                    KitActionFn onClick, void* data);
// The one-bit picture of an equation's key text typeset at 12 points (null without typesetting).
BitmapPort* EquationTextBitmap(uint16_t mode, const char* text);
