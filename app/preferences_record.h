// The preferences record: every setting of the program, one record for the whole run, read directly by the
// modules that use it. It is filled at start-up from the preferences file or with factory defaults; every
// value in it has been checked against its table or range. The password is kept only as a salted hash.
#pragma once
#include <cstdint>

#include "app/password_hash.h"
#include "graphing/view_tick_settings.h"
#include "platform/graphics/color16.h"

constexpr uint16_t PrefFontCount = 8;  // Function, Variable, Greek, Number, Operator, Bold Operator, Symbol, Mystery

// Equation font style bits.
constexpr uint16_t PrefStyleItalic = 1;
constexpr uint16_t PrefStyleOutline = 2;
constexpr uint16_t PrefStyleBold = 4;

struct PrefFont {
  char* face;  // heap copy owned by the record
  uint16_t style;
};

struct PreferencesRecord {
  uint8_t showMonitor;
  uint16_t splashColours;
  uint8_t warnFonts;
  uint8_t warnVideo;
  uint8_t warnPrinter;
  uint8_t easyButtons;
  uint8_t sizeSlider;
  uint8_t teleprompter;
  PrefFont fonts[PrefFontCount];
  uint8_t preciseLayout;
  uint16_t tickDelay;
  int16_t viewSize;  // >= 0: 32 x viewSize pixels square; -7 to -1: monitor size choice viewSize + 7
  int16_t windowSize;
  uint16_t informEvery;
  uint8_t viewColour;
  uint8_t perturbBounds;
  uint8_t blend;
  Color16 layerColours[7];
  uint8_t monitorResizable;
  uint8_t monitorStack;
  uint8_t monitorResources;
  uint8_t monitorLabels;
  uint8_t monitorNumbers;
  uint8_t monitorHorizontal;
  uint8_t monitorLargest;
  uint8_t monitorBars;
  uint8_t monitorAmalgamate;
  uint16_t monitorEvery;
  uint16_t reserveMemory;
  uint16_t minLargestBlock;
  uint16_t memoryPadding;
  uint8_t keepOldView;
  uint8_t zoomModeNewView;
  uint8_t toggleButtons;
  uint8_t setToButtons;
  ViewTickSettings defaultTicks;
  uint16_t equationFontSize;
  int16_t formulaWindow;
  int16_t textWindow;
  uint8_t displayFont;
  uint8_t prefsAccessPassword;
  uint8_t prefsSavePassword;
  uint8_t redirect;
  uint16_t infoEvery;
  uint8_t infoShow[8];
  uint8_t showWorkAreas;
  Color16 workColours[2];
  uint8_t layerPixelSize;
  uint8_t picturePixelSize;
  uint16_t decorateAfterLoad;
  uint8_t saveDocPassword;
  uint8_t openDocPassword;
  uint8_t subdividePixels;
  uint8_t abortControl;
  uint8_t stopAfterPassControl;
  uint8_t extraWide;
  uint8_t preserveAspect;
  uint8_t equationPadding;
  uint8_t exportText;
  uint8_t exportPicture;
  uint8_t equationBitmap;
  uint16_t equationBitmapRes;
  uint8_t viewBitmap;
  uint16_t viewBitmapRes;
  PasswordHash password;  // the password of the prompts; no panel's record holds it
};

// The record; made (zeroed, no faces) on first use and never freed.
PreferencesRecord* PrefsRecord();

// The password of the preferences and document prompts. "" means none, which only the empty text matches.
// Setting fails (false, the old password kept) only when the hash cannot be made.
bool PrefsPasswordSet(const char* text);
bool PrefsPasswordMatches(const char* text);
