// Dialogs from templates: the dialog window (class "#32770", dialog units from its font) with its controls
// (the "static" text control here; the other native controls register their own classes), the dialog
// procedure, and IsDialogMessage: keys for a dialog go to the control that wants them (WM_GETDLGCODE;
// DLGC_WANTALLKEYS takes every key), else Tab, Escape and Return navigate; every message for the dialog or its
// controls is translated and dispatched there.
#pragma once
#include <cstdint>

#include "host/window/messages.h"

struct HostModule;
struct HostFont;

using HostDlgProc = HostLResult (*)(HostWindow* dialog, uint32_t message, HostWParam wParam, HostLParam lParam);

// A modeless dialog from template `id` of the module (the program's own for null), owned by owner; null when
// the template is missing or damaged. A null proc gives the default behaviour only.
HostWindow* HostCreateDialogParam(const HostModule* module, uint16_t id, HostWindow* owner, HostDlgProc proc,
                                  HostLParam param);
bool HostIsDialogMessage(HostWindow* dialog, const HostMsg* msg);
HostWindow* HostGetDlgItem(HostWindow* dialog, int32_t id);
// The font the dialog's controls draw with (the default GUI font when it has none of its own).
HostFont* HostDialogFont(HostWindow* dialog);
// Dialog units to pixels for the dialog's font.
HostPoint HostDialogUnitsToPixels(HostWindow* dialog, int32_t x, int32_t y);

void DialogReset();
