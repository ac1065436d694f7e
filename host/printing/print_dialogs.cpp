/*
 * Runs the Print Setup and Print dialogs as modal windows over one shared set of choices. The
 * entry call puts a run record on its stack and passes it through the dialog's creation parameter;
 * the init message stores it in the window, and later commands fetch it from there. Commands
 * change the choices at once, but the caller's request receives them only when OK has obtained a
 * printer context. Print Setup offers paper and orientation, while Print offers the output file
 * and merely displays pages and copies.
 */
#include "host/printing/print_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/files/directories.h"
#include "host/printing/print_dialog_choices.h"
#include "host/printing/printer_dc.h"
#include "host/printing/printers.h"
#include "host/window/dialog.h"
#include "host/window/dialog_template_text.h"
#include "host/window/message_box.h"
#include "host/window/window.h"
#include "host/window/window_manager.h"

namespace {

// Units are dialog units; a combo box's height includes its dropped list.
constexpr char kSetupTemplate[] = R"(dialog 0
style popup caption sysmenu modalframe
caption "Print Setup"
font 8 "MS Sans Serif"
size 250 62
static -1 left 6 8 40 9 "&Printer:"
combobox 1001 left 50 6 136 80 "" dropdownlist vscroll tabstop
static -1 left 6 26 40 9 "P&aper:"
combobox 1002 left 50 24 136 80 "" dropdownlist vscroll tabstop
static -1 left 6 44 40 9 "&Orientation:"
combobox 1003 left 50 42 136 40 "" dropdownlist vscroll tabstop
button 1 center 192 6 52 14 "OK" default tabstop
button 2 center 192 24 52 14 "Cancel" tabstop
)";

// Pages and copies are static text, so the user cannot change them here. Paper and orientation
// have no field either: they stay as requested unless another printer is chosen, which brings its
// default paper.
constexpr char kPrintTemplate[] = R"(dialog 0
style popup caption sysmenu modalframe
caption "Print"
font 8 "MS Sans Serif"
size 250 72
static -1 left 6 8 40 9 "&Printer:"
combobox 1001 left 50 6 136 80 "" dropdownlist vscroll tabstop
static 1005 left 6 26 40 9 "Output &file:"
edit 1004 left 50 24 136 12 "" border autohscroll tabstop
static -1 left 6 44 40 9 "Pages:"
static 1006 left 50 44 136 9 "" noprefix
static -1 left 6 57 40 9 "Copies:"
static 1007 left 50 57 136 9 "" noprefix
button 1 center 192 6 52 14 "OK" default tabstop
button 2 center 192 24 52 14 "Cancel" tabstop
)";

// The order is fixed by Init and Command, which treat index 1 as landscape and 0 as portrait.
constexpr const char* kOrientations[] = {"Portrait", "Landscape"};

// While set, this function answers in place of the user and no window is opened.
HostPrintDialogAnswerFn gAnswer;

// Lives on the stack of HostPrintDialog, which is enough because the modal call returns only after
// the dialog has ended.
struct DialogRun {
  HostPrintDialogRequest* request;
  HostPrintChoices choices;
  HostWindow* dialog;
  std::string keptOutput;  // "PDF file"'s output while a queue is chosen
};

DialogRun* RunOf(HostWindow* dialog) { return reinterpret_cast<DialogRun*>(HostGetWindowLong(dialog, HostGwlUserData)); }

bool IsPdfFile(const DialogRun* run) { return run->choices.names.driver == HostDriverPdfFile; }

// The buffer is made at full size for the call to write into, then cut to the length it reports; a
// negative result gives an empty string.
std::string ItemText(HostWindow* dialog, int32_t id) {
  std::string text(HostPrintPathMax, '\0');
  text.resize(static_cast<size_t>(std::max(0, HostGetDlgItemText(dialog, id, text.data(), HostPrintPathMax))));
  return text;
}

void Alert(DialogRun* run, const std::string& text) {
  HostMessageBox(run->dialog, text.c_str(), run->request->setup ? "Print Setup" : "Print", HostMbOk | HostMbIconHand);
}

// Empties the list before filling it, so it also serves to refill the papers after a change of
// printer. The names are fetched by index through the callback, which keeps list positions equal
// to the indexes the choices use.
void FillCombo(HostWindow* dialog, int32_t id, int32_t count, const char* (*name)(const DialogRun*, int32_t),
               const DialogRun* run, int32_t current) {
  HostSendDlgItemMessage(dialog, id, HostCbResetContent, 0, 0);
  for (int32_t i = 0; i < count; ++i)
    HostSendDlgItemMessage(dialog, id, HostCbAddString, 0, reinterpret_cast<HostLParam>(name(run, i)));
  HostSendDlgItemMessage(dialog, id, HostCbSetCurSel, static_cast<HostWParam>(current), 0);
}

const char* PrinterName(const DialogRun* run, int32_t i) { return HostPrinterListName(run->choices.printers, i); }
const char* PaperName(const DialogRun* run, int32_t i) { return HostPrintChoicesPaperName(&run->choices, i); }
const char* OrientationName(const DialogRun*, int32_t i) { return kOrientations[i]; }

void FillPapers(DialogRun* run) {
  FillCombo(run->dialog, HostPrintItemPaper, HostPrintChoicesPaperCount(&run->choices), PaperName, run,
            HostPrintChoicesPaperIndex(&run->choices));
}

// Only the Print dialog with "PDF file" needs something typed before OK is enabled; a queue has no
// output file and Print Setup has no such field.
void UpdateOk(DialogRun* run) {
  const bool ready = run->request->setup || !IsPdfFile(run) || !ItemText(run->dialog, HostPrintItemOutput).empty();
  HostEnableWindow(HostGetDlgItem(run->dialog, HostIdOk), ready);
}

// The output field: "PDF file"'s file, or empty and dimmed for a queue.
void ShowOutput(DialogRun* run) {
  const bool pdf = IsPdfFile(run);
  HostSetDlgItemText(run->dialog, HostPrintItemOutput, pdf ? run->choices.names.output : "");
  HostEnableWindow(HostGetDlgItem(run->dialog, HostPrintItemOutput), pdf);
  HostEnableWindow(HostGetDlgItem(run->dialog, HostPrintItemOutputLabel), pdf);
  // Comes after the text is set, because the OK button's state is read back from the field.
  UpdateOk(run);
}

void Init(HostWindow* dialog, DialogRun* run) {
  run->dialog = dialog;
  // Stored before any control is filled, so that a command arriving during the filling already
  // finds its run.
  HostSetWindowLong(dialog, HostGwlUserData, reinterpret_cast<intptr_t>(run));
  FillCombo(dialog, HostPrintItemPrinter, HostPrinterListCount(run->choices.printers), PrinterName, run,
            run->choices.printer);
  const HostPrintDialogRequest& r = *run->request;
  if (r.setup) {
    FillPapers(run);
    FillCombo(dialog, HostPrintItemOrientation, 2, OrientationName, run,
              run->choices.mode.orientation == HostLandscape ? 1 : 0);
  } else {
    // One less than the path buffer, 4095 characters, which leaves room for the terminator.
    HostSendDlgItemMessage(dialog, HostPrintItemOutput, HostEmLimitText, HostPrintPathMax - 1, 0);
    ShowOutput(run);
    char text[64];
    std::snprintf(text, sizeof text, "%d to %d", r.fromPage, r.toPage);
    HostSetDlgItemText(dialog, HostPrintItemPages, text);
    std::snprintf(text, sizeof text, "%d", r.copies);
    HostSetDlgItemText(dialog, HostPrintItemCopies, text);
  }
  HostDialogPlaceCentred(dialog);
}

int32_t Choice(DialogRun* run, int32_t id) {
  return static_cast<int32_t>(HostSendDlgItemMessage(run->dialog, id, HostCbGetCurSel, 0, 0));
}

void ChoosePrinter(DialogRun* run) {
  const int32_t index = Choice(run, HostPrintItemPrinter);
  // Picking the current printer again must do nothing, since selecting it would reset its paper to
  // the default.
  if (index < 0 || index == run->choices.printer) return;
  // What was typed is so far only in the field, not in the choices, so it is saved before the
  // printer changes. With "a.pdf" typed, going to a queue and back to "PDF file" shows "a.pdf"
  // again.
  if (!run->request->setup && IsPdfFile(run)) run->keptOutput = ItemText(run->dialog, HostPrintItemOutput);
  if (!HostPrintChoicesSelectPrinter(&run->choices, index)) {
    Alert(run, std::string("The printer \"") + PrinterName(run, index) + "\" does not answer.");
    // The choices still hold the old printer, so the list is turned back to match them.
    HostSendDlgItemMessage(run->dialog, HostPrintItemPrinter, HostCbSetCurSel,
                           static_cast<HostWParam>(run->choices.printer), 0);
    return;
  }
  if (IsPdfFile(run) && !run->keptOutput.empty()) HostPrintChoicesSetOutput(&run->choices, run->keptOutput.c_str());
  // The paper list depends on the printer: a queue adds its own media in front and a new printer
  // brings its own paper.
  if (run->request->setup) FillPapers(run);
  else ShowOutput(run);
}

void FocusOutput(DialogRun* run) {
  HostSetFocus(HostGetDlgItem(run->dialog, HostPrintItemOutput));
  // Selects the whole text, so that typing replaces the rejected name.
  HostSendDlgItemMessage(run->dialog, HostPrintItemOutput, HostEmSetSel, 0, -1);
}

// The Print dialog's output file as a full path, so that a later change of the current folder does not move it;
// false, after telling the user, for a name that cannot be a file.
bool TakeOutput(DialogRun* run) {
  const std::string typed = ItemText(run->dialog, HostPrintItemOutput);
  char full[HostPathMax];
  if (HostFullPath(typed.c_str(), full, sizeof full) && HostPrintChoicesSetOutput(&run->choices, full)) return true;
  Alert(run, "\"" + typed + "\" is not a file name.");
  FocusOutput(run);
  return false;
}

// Every refusal returns with the dialog still open, so the user can correct the choice or cancel.
void Ok(DialogRun* run) {
  const bool print = !run->request->setup;
  if (print && IsPdfFile(run) && !TakeOutput(run)) return;
  HostPrinterDc* context = nullptr;
  // Asks first without confirmation: a new file gets its context at once, and only an existing one
  // leads to the question.
  HostPrintOk answer = HostPrintChoicesOk(&run->choices, print, false, &context);
  if (answer == HostPrintOk::AskReplace) {
    const std::string question =
        std::string("The file \"") + run->choices.names.output + "\" already exists.\nDo you want to replace it?";
    // The second button, No, is the default, so pressing Enter by habit does not replace the file.
    if (HostMessageBox(run->dialog, question.c_str(), "Print", HostMbYesNo | HostMbDefButton2) != HostIdYes) {
      FocusOutput(run);
      return;
    }
    // The whole check runs again, because the folder or file may have changed while the question
    // was open.
    answer = HostPrintChoicesOk(&run->choices, print, true, &context);
  }
  if (answer != HostPrintOk::Done) {
    if (print && IsPdfFile(run)) {
      Alert(run, std::string("The file \"") + run->choices.names.output +
                     "\" cannot be written: its folder does not exist, or it is a folder.");
      FocusOutput(run);
    } else {
      Alert(run, std::string("The printer \"") + run->choices.names.device + "\" cannot be used.");
    }
    return;
  }
  // The request is written only here, so Cancel leaves the caller's names and settings as they
  // were. The context passes to the caller along with them.
  run->request->names = run->choices.names;
  run->request->mode = run->choices.mode;
  run->request->context = context;
  HostEndDialog(run->dialog, 1);
}

// Answers 1 for the items it knows even when the notification is of no interest. Lists act only on
// a changed selection, and the output field only on changed text.
HostLResult Command(DialogRun* run, int32_t id, uint32_t code) {
  switch (id) {
    case HostIdOk: Ok(run); return 1;
    case HostIdCancel: HostEndDialog(run->dialog, 0); return 1;
    case HostPrintItemPrinter:
      if (code == HostCbnSelChange) ChoosePrinter(run);
      return 1;
    case HostPrintItemPaper:
      // With nothing selected the index is negative, which the choices refuse without a change.
      if (code == HostCbnSelChange) HostPrintChoicesSelectPaper(&run->choices, Choice(run, id));
      return 1;
    case HostPrintItemOrientation:
      if (code == HostCbnSelChange)
        HostPrintChoicesSetOrientation(&run->choices, Choice(run, id) == 1 ? HostLandscape : HostPortrait);
      return 1;
    case HostPrintItemOutput:
      if (code == HostEnChange) UpdateOk(run);
      return 1;
    default: return 0;
  }
}

HostLResult Proc(HostWindow* dialog, uint32_t message, HostWParam wParam, HostLParam lParam) {
  if (message == HostWmInitDialog) {
    Init(dialog, reinterpret_cast<DialogRun*>(lParam));
    return 1;
  }
  // Messages that arrive before the init message find no run and are left to the default handling.
  DialogRun* run = RunOf(dialog);
  if (!run || message != HostWmCommand) return 0;
  return Command(run, static_cast<int32_t>(HostLoWord(wParam)), HostHiWord(wParam));
}

}  // namespace

bool HostPrintDialogTemplate(bool setup, DialogTemplate* out) {
  return DialogTemplateFromText(setup ? kSetupTemplate : kPrintTemplate, out);
}

// On success the context in the request belongs to the caller; on every failure it is null. A
// failure can also mean that no printer exists, in which case no dialog appears.
bool HostPrintDialog(HostPrintDialogRequest* request) {
  request->context = nullptr;
  if (gAnswer) {
    // The answer function may edit the names and settings in the request, and the context is then
    // made from them directly, without the output file checks of the Print dialog.
    if (!gAnswer(request)) return false;
    request->context = HostPrinterDcNew(&request->names, &request->mode);
    return request->context != nullptr;
  }
  DialogTemplate t;
  if (!HostPrintDialogTemplate(request->setup, &t)) return false;
  DialogRun run{request, {}, nullptr, {}};
  if (!HostPrintChoicesInit(&run.choices, &request->names, &request->mode)) return false;
  const intptr_t answer = HostDialogBoxIndirect(t, request->owner, Proc, reinterpret_cast<HostLParam>(&run));
  // The printer list is needed only while the dialog runs; the request holds its own copies of the
  // blocks, so freeing the list does not affect them.
  HostPrintChoicesFree(&run.choices);
  // OK ends the dialog with 1 and Cancel with 0; anything but 1 counts as not printed.
  if (answer == 1) return true;
  HostPrinterDcFree(request->context);
  request->context = nullptr;
  return false;
}

void HostPrintDialogSetAnswerForTest(HostPrintDialogAnswerFn answer) { gAnswer = answer; }
