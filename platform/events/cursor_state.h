// The cursor: its show count (shown while above 0), its kind (the class cursor of the program's child windows;
// the main window keeps the arrow) and the pointer position in frame coordinates of the main window.
#pragma once
#include <cstdint>

enum CursorKind : uint16_t {
  CursorArrow = 1,
  CursorCross = 2,
  CursorWait = 3,
  CursorIBeam = 4,
  CursorOpenHand = 5,
  CursorHollowArrow = 6,
  CursorPointingHand = 7,
};

void CursorHide();
void CursorShow();
bool CursorIsShown();
// A kind that cannot be loaded changes nothing.
void CursorSetKind(uint16_t kind);
uint16_t CursorGetKind();
// Applies the remembered kind to the first window of the list (when the first window is made).
void CursorApplyKind();
void CursorGetPos(int16_t* x, int16_t* y);
void CursorSetPos(int16_t x, int16_t y);
void CursorStateReset();
