// The Colour panel of a view: the Colour switch (on screens with more than two colours), Blend, the
// background colour, the decorations' colour with the Ticks switch, one row per custom tick set and one per
// relation of the graph (colour or pattern and the on switch). Ctrl + digit switches relation d on or off (0
// the tenth), Ctrl + Alt + digit tick set d, Ctrl + B, C and T click Blend, Colour and Ticks. Switching the
// view to black and white makes every tick set black (switching back leaves them so). The forwarders do
// nothing unless the panel is shown.
#pragma once
#include <cstdint>

struct ControlRecord;
struct CustomTicks;
struct Relation;
struct ViewWindow;

constexpr uint16_t ColourPanelMostRelations = 16;
constexpr uint16_t ColourPanelMostTickSets = 32;  // further sets are reached from the Graph menu

struct ColourRow {
  Relation* relation;
  ControlRecord* row;  // a centred row: the picker (child 0) and the check box
  ControlRecord* picker;
  ControlRecord* box;
};

struct ColourTicksRow {
  CustomTicks* ticks;
  ControlRecord* row;
  ControlRecord* picker;
  ControlRecord* box;
};

struct ColourPanelState {
  ControlRecord* colourBox;  // null on a screen of two colours
  ControlRecord* blendBox;   // null for picture views
  ControlRecord* background;
  ControlRecord* decorations;  // the row of the tick picker and the Ticks box
  ControlRecord* tickPicker;
  ControlRecord* ticksBox;
  uint16_t rowCount;
  ColourRow rows[ColourPanelMostRelations];
  uint16_t tickRowCount;
  ColourTicksRow tickRows[ColourPanelMostTickSets];
};

void ColourPanel(ViewWindow* view);
ColourPanelState* ColourPanelStateOf(ViewWindow* view);  // null unless the panel is shown

// A background colour chooser for the view's current mode (limited to black and white in that mode); a
// change sets the view's current colour under the busy cursor. The Information panel shows one too.
ControlRecord* ViewAddBackgroundChooser(ViewWindow* view, ControlRecord* parent);
void ViewBackgroundChooserFollow(ViewWindow* view, ControlRecord* chooser);  // the mode's colour and limits

// The panel's forwarders (view_panel_forwarders.h): a row for a new relation or tick set, its name, style, on
// switch and graphability (validity); after a colour-mode switch the Colour box, the rows' modes and the
// pickers' limits follow.
