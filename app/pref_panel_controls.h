// The Preferences window's slots of the 13 panel descriptors: each panel (or tab) built from controls bound to
// the record, its teardown, and the panels with rules of their own: the equation fonts, the Views size choice,
// the nearest-neighbour box, the memory monitor button and the Access panel's password rows. The Access
// panel's check boxes and "New password:" row are usable only while the password typed matches (or none is
// set); the new password typed is kept until the window takes it or drops it.
// Decisions: the controls' labels stay with the panels (the tab names are strings); the new password is
// dropped when the panel is built again or locked again, so what is kept is what the field shows.
#pragma once
#include <cstdint>

struct ControlRecord;

constexpr uint16_t PrefsNewPasswordText = 3003;  // "New password:"
constexpr uint16_t PrefsTabNamesFirst = 3020;    // the tab names, in panel order

void PrefsPanelsInstallWindowSlots();  // idempotent

// Where the window sends a key typed with the pointer at (x, y) while the Access panel is shown: the new
// password's field under the pointer when usable, else the "Password:" field; null when the panel is not shown.
ControlRecord* PrefsAccessKeyTarget(int16_t x, int16_t y);
// The new password typed while the panel was usable ("" for none); cleared by PrefsNewPasswordClear.
const char* PrefsNewPassword();
void PrefsNewPasswordClear();

// The sizes "Maximum View Size:" offers when not monitor dependent, in 32-pixel units: 2 and then every second
// ZoomStepSide step up to 96. Returns the count (at most max).
uint16_t PrefsViewSizeSteps(int16_t* units, uint16_t max);
// One arrow step of viewSize: -7 to -1 by one when monitor dependent, else a ZoomStepSide step within 2 to 96.
int16_t PrefsViewSizeStep(int16_t viewSize, int16_t delta);

// Tests: the parts of the panels with rules of their own (null when that panel is not shown).
struct PrefsPanelParts {
  ControlRecord* accessField;
  ControlRecord* accessChecks[2];
  ControlRecord* newPasswordField;
  ControlRecord* monitorDependent;  // Views / Size
  ControlRecord* sizeArrows;
  ControlRecord* sizePopup;
  ControlRecord* nearestNeighbour;  // Math / Calculations
  ControlRecord* displayMonitor;    // Memory / Monitor - Window
};
const PrefsPanelParts* PrefsPanelPartsGet();
