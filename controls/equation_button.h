// The equation button: a picture button showing a one-bit picture, the bitmap resource of its picture id when
// there is one, else its equation text typeset at 12 points, recorded as a metafile picture and rendered back
// into a one-bit bitmap. Pictures are made once per id and kept for the run.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "controls/picture_button.h"

struct Picture;
struct PictureCache;

extern PictureCache* EquationButtonCache;

ControlRecord* CtlAddEquationButton(ControlRecord* parent, uint16_t mode, const char* text, int16_t pictureId,
                                    KitActionFn onClick, void* data);
// A new metafile picture of an equation's key text typeset at 12 points in black on white, recorded as a copy
// of a one-bit bitmap of the label (null without typesetting). The drawing state is as before.
Picture* EqTextToPicture(uint16_t mode, const char* text);
