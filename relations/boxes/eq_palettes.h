// The insertion palettes of the equation boxes: seven palettes, each a run of the one button table. A button
// shows its picture key text typeset in the palette's mode and inserts its keys into the current box.
#pragma once
#include <cstdint>

struct EqPalette {
  uint16_t nameId;    // string id (list string nameId - 1000)
  int16_t rowUnits;   // a new row begins when a row's units reach this
  int16_t count;
  int16_t first;      // index of the first button
  uint16_t mode;      // parse mode of the pictures
};

struct EqPaletteButton {
  int16_t units;
  const char* picture;  // key text
  const char* inserts;  // keys fed to the pane
};

constexpr int16_t EqPaletteCount = 7;
constexpr int16_t EqPaletteButtonCount = 53;
// Button i of the table is an equation button of picture id EqPaletteFirstPictureId + i (its cached picture).
constexpr int16_t EqPaletteFirstPictureId = 1001;

const EqPalette& EqPaletteAt(int16_t index);
const EqPaletteButton& EqPaletteButtonAt(int16_t index);
