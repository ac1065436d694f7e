// What the equation boxes take from the preferences and the application shell: the controls a current box
// shows, how Copy exports, and the two point sizes (new boxes, the key line). The relations never read the
// preferences: the application sets these at start and after every change; until then the defaults below hold.
#pragma once
#include <cstdint>

struct EqBoxSettings {
  uint8_t sizeSlider;       // "Show Font Size Slider"
  uint8_t easyButtons;      // "Show Easy Buttons"
  uint8_t teleprompter;     // "Teleprompter"
  uint8_t exportText;       // Copy puts the key text on the clipboard
  uint8_t exportPicture;    // Copy puts a picture on the clipboard
  uint8_t equationBitmap;   // the picture holds a bitmap drawn at bitmapFactor
  uint8_t equationPadding;  // "Add padding space around equation"
  double bitmapFactor;      // the resolution factor of the bitmap resolution
  uint16_t equationSize;    // points of a new box
  uint16_t keyLineSize;     // points of the key line
};

// The preferences' factory values on a screen wider than 640 pixels.
EqBoxSettings EqBoxSettingsDefaults();
void EqBoxSetSettings(const EqBoxSettings& settings);
const EqBoxSettings& EqBoxSettingsGet();
