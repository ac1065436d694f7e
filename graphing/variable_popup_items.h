// The item callbacks of the variable pop-ups: one-character variable names drawn in math text at the size kept
// as the control's property under CtlAddDrawnLabel (12 when it is 0), 2 pixels in from the left and centred
// down. The kit's drawn labels use the same table, installed at the graphing start-up.
#pragma once

#include "controls/item_callbacks.h"

extern const ItemCallbacks VariablePopupItems;
void VariablePopupItemsInstall();
