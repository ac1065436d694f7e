// The View Options window over a Create View state whose geometry is checked and fitted: Start Active,
// Colour View and the view size from the size list; Create makes the view, Cancel frees the state.
#pragma once
#include <cstdint>

#include "graphing/view/create_view.h"

void ViewOptionsDialog(CreateViewState* state);
// The size list's entry index chosen (held to the list), its geometry taken with the colour byte kept.
void ViewOptionsChooseSize(CreateViewState* state, int32_t index);
