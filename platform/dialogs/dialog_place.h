// Where the program's dialogs stand: centred across the screen, the top at a third of the height left free.
#pragma once

struct HostWindow;

void DialogPlaceCentred(HostWindow* dialog);
