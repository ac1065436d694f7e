// The graphing start-up: the relations (and with them the platform) first, then the engine's queue pools and
// the evaluator's shared defaults with the explicit pass's operator hook. Runs once; later calls only make
// sure the layers below are up.
#pragma once

void GraphingStartup();
// Only the hooks (the relations' and the variable pop-up's), for a start-up that made the pools itself.
void GraphingWire();
