// The caption box: a control that shows word-wrapped text on white, optionally framed, and can choose its own
// size for its text (a 0 in either dimension of a resize asks for the choice). The alerts' messages are
// caption boxes.
#pragma once
#include <cstdint>

#include "controls/control_record.h"

struct CaptionBoxData {
  char* text;
  uint8_t framed;
  int16_t innerWidth;  // the text rectangle
  int16_t innerHeight;
  int16_t align;
};

extern ControlOps* CaptionBox;
void CaptionBoxInitClass();

void CaptionBoxSetText(ControlRecord* c, const char* text);  // the size does not change
void CaptionBoxSetFramed(ControlRecord* c, bool framed);
void CaptionBoxSetAlign(ControlRecord* c, int16_t align);
