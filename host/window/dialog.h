// The dialog manager: dialogs from templates (class "#32770", dialog units from the template font's base units:
// the mean width of the 52 letters and the font's height), modeless or modal (HostDialogBoxParam runs the
// dialog's own loop until HostEndDialog; its owner is disabled meanwhile and nothing but the window system's
// own timers runs, while every window still repaints), and IsDialogMessage, the dialog keyboard: a key that the
// focused control claims (WM_GETDLGCODE) is left to it; otherwise Tab and Shift+Tab go over the tab stops,
// Return clicks the focused push button or else the default one, Escape clicks Cancel (id 2), and Alt+mnemonic
// (or the mnemonic alone where the focus takes no characters) goes to the control after a label, or clicks a
// button. No command is sent for an id that no control of the dialog has: the key then goes on as a key.
#pragma once
#include <cstdint>

#include "host/window/messages.h"

struct HostModule;
struct HostFont;
struct DialogTemplate;

using HostDlgProc = HostLResult (*)(HostWindow* dialog, uint32_t message, HostWParam wParam, HostLParam lParam);

// A modeless dialog from template `id` of the module (the program's own for null), owned by owner; null when
// the template is missing or damaged. A null proc gives the default behaviour only. The dialog procedure sees
// WM_INITDIALOG (lParam = param) before the dialog is shown; answering true gives the focus to the first tab
// stop.
HostWindow* HostCreateDialogParam(const HostModule* module, uint16_t id, HostWindow* owner, HostDlgProc proc,
                                  HostLParam param);
HostWindow* HostCreateDialogIndirect(const DialogTemplate& t, HostWindow* owner, HostDlgProc proc, HostLParam param);
// A modal dialog: the value given to HostEndDialog, or -1 when the template is missing or damaged. When no input
// can arrive any more (a headless display with nothing scheduled) or the program is asked to quit (WM_QUIT,
// posted again for the loop outside), the dialog is cancelled: Cancel is clicked, and it ends with -1 when that
// did not end it.
intptr_t HostDialogBoxParam(const HostModule* module, uint16_t id, HostWindow* owner, HostDlgProc proc,
                            HostLParam param);
intptr_t HostDialogBoxIndirect(const DialogTemplate& t, HostWindow* owner, HostDlgProc proc, HostLParam param);
// Without an owner and task-modal: every other top-level window is disabled while it runs.
intptr_t HostDialogBoxTaskModal(const DialogTemplate& t, HostDlgProc proc, HostLParam param);
bool HostEndDialog(HostWindow* dialog, intptr_t result);

bool HostIsDialogMessage(HostWindow* dialog, const HostMsg* msg);
HostWindow* HostGetDlgItem(HostWindow* dialog, int32_t id);
HostLResult HostSendDlgItemMessage(HostWindow* dialog, int32_t id, uint32_t message, HostWParam wParam,
                                   HostLParam lParam);
bool HostSetDlgItemText(HostWindow* dialog, int32_t id, const char* text);
int32_t HostGetDlgItemText(HostWindow* dialog, int32_t id, char* out, int32_t outSize);
// The next (or previous) enabled, shown tab stop after `from` (null: from the start), around the controls.
HostWindow* HostGetNextDlgTabItem(HostWindow* dialog, HostWindow* from, bool previous);
// The id Return clicks when the focus is not on a push button (DM_SETDEFID); 1 unless a template's
// BS_DEFPUSHBUTTON or this says otherwise. Escape's id likewise (2).
void HostDialogSetDefaultId(HostWindow* dialog, int32_t id);
void HostDialogSetCancelId(HostWindow* dialog, int32_t id);
// The font the dialog's controls draw with (the default GUI font when it has none of its own, or for a window
// that is not a dialog).
HostFont* HostDialogFont(HostWindow* dialog);
// Dialog units to pixels for the dialog's font.
HostPoint HostDialogUnitsToPixels(HostWindow* dialog, int32_t x, int32_t y);
// Where dialogs stand: centred across the screen, the top at a third of the height left free.
void HostDialogPlaceCentred(HostWindow* dialog);

void DialogReset();
