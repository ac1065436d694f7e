// The Ticks panel: edits a view's ViewTickSettings (decoration mask, halo, density, tick font size) by
// category, and the view's decorations switch. The preferences window builds the same panel without the
// switch and without the "Simple" category (its pop-up index i is category i + 1); having no view, its
// samples are drawn from a fixed Cartesian x, y geometry over [-10, 10] on both axes.
#pragma once
#include <cstdint>

#include "graphing/view_tick_settings.h"

struct ControlRecord;
struct BitmapPort;
struct ViewWindow;

enum TicksCategory : int16_t {
  TicksSimple = 0,
  TicksGeneral = 1,
  TicksLines = 2,
  TicksTicks = 3,
  TicksVariables = 4,
  TicksBounds = 5,
  TicksArrowheads = 6,
  TicksDots = 7,
  TicksOutline = 8,
  TicksDensity = 9,
  TicksFontSize = 10,
  TicksCategoryCount = 11,
};

struct TicksRow {
  int16_t category;
  int16_t nameText;  // list entry, -1 for the Simple presets
  uint32_t value;    // mask bits
};
constexpr int16_t TicksRowCount = 31;
extern const TicksRow TicksRows[TicksRowCount];
// The first row of categories 0 to 6, and 31 after the last.
constexpr int16_t TicksCategoryRows[] = {0, 4, 8, 11, 14, 17, 24, 31};
constexpr uint32_t TicksHaloBits = 0x1F0000;  // bits 16 to 20
constexpr uint32_t TicksDotBits = 0xC000;     // bits 14 and 15

// The rules the controls follow.
bool TicksRowOn(uint32_t mask, int16_t row);          // all of the row's bits set
bool TicksAddButtonShown(uint32_t mask, int16_t row);     // adding would change the mask
bool TicksRemoveButtonShown(uint32_t mask, int16_t row);  // removing would change the mask
// A Simple preset: its mask with the current halo bits kept, and its density.
void TicksApplySimple(ViewTickSettings* settings, int16_t row);
uint32_t TicksReplaceGroup(uint32_t mask, uint32_t groupBits, uint32_t bits);
// The index of the size among the eight tick font sizes, or -1.
int16_t TicksFontSizeIndex(int16_t size);
int16_t TicksPrefsCategory(int16_t popupIndex);

// How rows of categories 1 to 6 are shown (the preferences' choice): add/remove picture buttons, and toggle
// picture buttons instead of check boxes.
void TicksPanelSetButtonStyle(bool addRemove, bool toggle);

void TicksPanel(ViewWindow* view);  // builder of panel kind 3
// The preferences' version over their default settings; category counts from 1 (General).
void TicksPanelBuildDefaults(ControlRecord* parent, ViewTickSettings* settings, int16_t category);
void TicksPanelFreeDefaults();
// Builds the sub-panel of a category (the pop-up's owner finds the panel's state).
void TicksPanelRebuild(ControlRecord* popup, int16_t category);

// The preferences' hook for refitting their window after a rebuild (null: nothing).
void TicksPanelSetDefaultsRefit(void (*refit)(ControlRecord* parent));

// Sample sizes from the main window's content height: side = height / 10, label size = side / 7.
void TickSizesInit(int16_t contentHeight);
int16_t TicksSampleSize();
int16_t TicksSampleLabelSize();

// The state of the shown panel (tests read it). Controls are three per row: add, middle, remove (null when
// absent); a group control sits in the middle slot of row 0 for categories 7 to 10.
struct TicksPanelState {
  ViewWindow* view;  // null in the preferences
  ViewTickSettings* settings;
  ControlRecord* parent;
  ControlRecord* popup;
  ControlRecord* activeBox;
  ControlRecord* sub;
  int16_t category;
  int16_t firstRow;
  int16_t rowCount;
  ControlRecord** controls;   // 3 x rowCount
  BitmapPort** samples;       // 3 x rowCount
  ControlRecord* groups[2];   // categories 7 to 10: the radio group and/or check box group
};
TicksPanelState* TicksPanelStateOf(ViewWindow* view);  // null unless the panel is shown
TicksPanelState* TicksPanelDefaultsState();
// What a click does (tests call these as the controls do).
void TicksPanelClickRow(TicksPanelState* state, int16_t row, int16_t slot, bool on);
void TicksPanelChooseGroup(TicksPanelState* state, int16_t group, int16_t index, bool on);
