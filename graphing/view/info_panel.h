// The Information panel of a view: figures about the graphing of the whole view ("Totals") or of one relation,
// compared at every scheduler tick and shown after the refresh delay, and for a relation its work areas (the
// two blinking colours and "Show work"). Which readouts appear is set by InfoPanelSetPreferences. The panel's
// state lives with its container; the forwarders do nothing unless the panel is shown.
#pragma once
#include <cstdint>

struct BitmapPort;
struct ControlRecord;
struct Relation;
struct TimerEntry;
struct ViewWindow;

// Readout bits, also the order of InfoPanelState::labels.
enum InfoReadout : uint32_t {
  InfoRegions = 0x1,
  InfoMemory = 0x2,
  InfoMethod = 0x4,
  InfoRate = 0x8,
  InfoTime = 0x10,
  InfoEvaluations = 0x20,
  InfoDimensions = 0x40,
};
constexpr int InfoReadoutCount = 7;

struct InfoPanelPrefs {
  // Region count, memory, method, rate, evaluations, CPU time, real time, dimensions.
  uint8_t show[8];
  uint8_t workAreas;
  uint8_t layerPixelSize;    // "%d%x%d% pixels" under Totals
  uint8_t picturePixelSize;  // the same for a picture view
};
void InfoPanelSetPreferences(const InfoPanelPrefs* prefs);
void InfoPanelSetRefresh(int32_t ms);  // 500 at start

struct InfoFigures {
  int32_t remaining;
  int32_t bytes;
  uint16_t modes[4];  // GraphStatusQueueModes
  double rate;
  uint8_t rateValid;
  uint32_t evaluations;
  int32_t cpuMs;
  int32_t realMs;
  uint16_t dimensions;
};

struct InfoPanelState {
  int16_t kind;  // 1 relations, 2 picture, 0 nothing
  ControlRecord* popup;
  ControlRecord* column;
  ControlRecord* labels[InfoReadoutCount];  // by readout bit; null when hidden
  ControlRecord* workRow;
  ControlRecord* workPair;
  ControlRecord* showWork;
  ControlRecord* background;
  ControlRecord* sizeLabel;
  int32_t item;  // -1 Totals, else the relation's index
  InfoFigures figures;
  uint8_t hasFigures;
  uint32_t shown;
  uint32_t changed;
  TimerEntry* timer;
};

void InfoPanel(ViewWindow* view);
InfoPanelState* InfoPanelStateOf(ViewWindow* view);  // null unless the panel is shown
// The figures of the chosen item compared with the cached ones; changed readouts are shown after the delay.
void InfoPanelRefresh(ViewWindow* view);
// Selects pop-up item index (0 Totals) and builds the readouts again.
void InfoPanelSelect(ViewWindow* view, int16_t index);
// The readouts of a picture: its size in bytes and its colours.
void InfoPanelAddPictureReadouts(ViewWindow* view, const BitmapPort* bitmap);

// The panel's forwarders (view_panel_forwarders.h): the pop-up rebuilt for a new or renamed relation, the
// work-area row following a relation on or off and the colour mode.
