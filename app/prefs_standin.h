// Stand-in for the sizes the preferences give the text and formula windows, which are not built yet; the
// stand-in keeps what it was given for the tests.
#pragma once
#include <cstdint>

#include "app/app_shell.h"
#include "graphing/view/create_view_dialog.h"
#include "graphing/view/info_panel.h"
#include "graphing/view/ticks_panel.h"
#include "graphing/view/view_panel_state.h"
#include "graphing/view/view_window.h"

void FormulaWindowSetSize(int32_t width, int32_t height);
void TextWindowSetSize(int32_t width, int32_t height);
void FormulaWindowGetSize(int32_t* width, int32_t* height);  // the stand-in's own, for tests
