/*
 * Passes the dialog on to the host layer, which places it.
 */
#include "platform/dialogs/dialog_place.h"

#include "host/window/dialog.h"

void DialogPlaceCentred(HostWindow* dialog) { HostDialogPlaceCentred(dialog); }
