// What the graph and the view tell a panel about relations, names and colour modes: each panel kind has one
// table, and a call reaches only the table of the panel shown. Every slot may be null.
#pragma once
#include <cstdint>

#include "platform/graphics/draw_style.h"

struct Relation;
struct ViewWindow;

struct ViewPanelForwarders {
  void (*viewRenamed)(ViewWindow* view);
  void (*relationAdded)(ViewWindow* view, Relation* relation);
  void (*relationRenamed)(ViewWindow* view, Relation* relation, const char* name);
  void (*relationValid)(ViewWindow* view, Relation* relation, bool valid);
  void (*relationOnOff)(ViewWindow* view, Relation* relation, bool on);
  void (*relationStyle)(ViewWindow* view, Relation* relation, ColorStyle style);
  void (*colourMode)(ViewWindow* view, uint8_t colour);  // after the canvas switched
};

extern const ViewPanelForwarders GeneralPanelForwarders;
extern const ViewPanelForwarders InfoPanelForwarders;
extern const ViewPanelForwarders ColourPanelForwarders;
