#include "host/printing/print_dialogs.h"

#include "host/printing/printer_dc.h"

namespace {

HostPrintDialogAnswerFn gAnswer;

}  // namespace

bool HostPrintDialog(HostPrintDialogRequest* request) {
  request->context = nullptr;
  // NOT BUILT YET: the dialogs themselves (templates, printer and paper lists, the output file's field and its
  // replace question). Without a test's answer they are cancelled.
  if (!gAnswer || !gAnswer(request)) return false;
  request->context = HostPrinterDcNew(&request->names, &request->mode);
  return request->context != nullptr;
}

bool HostPrintDialogsBuilt() { return false; }

void HostPrintDialogSetAnswerForTest(HostPrintDialogAnswerFn answer) { gAnswer = answer; }
