// What the graph and the view tell a panel about relations, names and colour modes: each panel kind has one
// table, and a call reaches only the table of the panel shown. Every slot may be null.
#pragma once
#include <cstdint>

#include "graphing/view/view_window.h"

extern const ViewPanelForwarders GeneralPanelForwarders;
extern const ViewPanelForwarders InfoPanelForwarders;
extern const ViewPanelForwarders ColourPanelForwarders;
