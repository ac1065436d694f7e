/*
 * Keeps the state behind the print dialogs free of windows: a printer list and, for the printer
 * chosen from it, one names block and one settings block that the calls edit in place. Init must
 * succeed before the other calls, and Free ends the list's life. A change of printer replaces both
 * blocks, a change of paper or orientation touches the settings alone, and OK turns the pair into
 * a printer context. Paper indexes shift by one for a queue, whose own media comes before the
 * table.
 */
#include "host/printing/print_dialog_choices.h"

#include <cstring>
#include <string>

#include "host/files/directories.h"
#include "host/files/file_io.h"
#include "host/printing/printer_dc.h"
#include "host/printing/printers.h"

namespace {

constexpr char kQueueMediaName[] = "Printer default";

bool IsQueue(const HostPrintChoices* c) { return c->names.driver == HostDriverCups; }

// The papers of the table come after a queue's own media.
int32_t TableStart(const HostPrintChoices* c) { return IsQueue(c) ? 1 : 0; }

int32_t FindPrinter(const HostPrinterList* list, const char* name) {
  for (int32_t i = 0; i < HostPrinterListCount(list); ++i)
    if (std::strcmp(HostPrinterListName(list, i), name) == 0) return i;
  return -1;
}

// The folder part of a path ("." for a bare name: the current folder).
std::string FolderOf(const char* path) {
  // "/out.pdf" gives "/", "/a/out.pdf" gives "/a" and "out.pdf" gives ".".
  const char* slash = std::strrchr(path, '/');
  if (!slash) return ".";
  return slash == path ? "/" : std::string(path, slash);
}

}  // namespace

bool HostPrintChoicesInit(HostPrintChoices* c, const HostDevNames* names, const HostDevMode* mode) {
  *c = HostPrintChoices{};
  c->printers = HostPrintersList();
  c->printer = FindPrinter(c->printers, names->device);
  if (c->printer < 0) {
    // The blocks are still zeroed here, so the fallback printer starts from its own defaults and
    // takes no orientation or output file from the caller's blocks.
    const int32_t fallback = HostPrinterListDefault(c->printers);
    if (fallback < 0 || !HostPrintChoicesSelectPrinter(c, fallback)) {
      HostPrintChoicesFree(c);
      return false;
    }
    return true;
  }
  c->names = *names;
  c->mode = *mode;
  HostDevNames unused;
  // A queue that does not answer still opens; the caller's settings then stand in as its "Printer
  // default".
  if (IsQueue(c) && !HostPrinterDefaults(names->device, &unused, &c->queueMode)) c->queueMode = *mode;
  return true;
}

void HostPrintChoicesFree(HostPrintChoices* c) {
  HostPrinterListFree(c->printers);
  c->printers = nullptr;
}

bool HostPrintChoicesSelectPrinter(HostPrintChoices* c, int32_t index) {
  const char* name = HostPrinterListName(c->printers, index);
  HostDevNames names;
  HostDevMode mode;
  // The answers go into locals first, so a printer that cannot be asked leaves the previous choice
  // whole.
  if (!name || !HostPrinterDefaults(name, &names, &mode)) return false;
  if (c->names.driver == HostDriverPdfFile && names.driver == HostDriverPdfFile && c->names.output[0] != 0)
    std::memcpy(names.output, c->names.output, sizeof names.output);
  if (c->mode.orientation == HostLandscape) mode.orientation = HostLandscape;
  c->printer = index;
  c->names = names;
  c->mode = mode;
  c->queueMode = mode;
  return true;
}

int32_t HostPrintChoicesPaperCount(const HostPrintChoices* c) { return TableStart(c) + HostPaperCount(); }

const char* HostPrintChoicesPaperName(const HostPrintChoices* c, int32_t index) {
  if (index < 0 || index >= HostPrintChoicesPaperCount(c)) return nullptr;
  if (index < TableStart(c)) return kQueueMediaName;
  return HostPaperAt(index - TableStart(c))->name;
}

// With A4 first in the table, A4 is index 1 for a queue and 0 for "PDF file"; -1 means the current
// paper is not among those offered.
int32_t HostPrintChoicesPaperIndex(const HostPrintChoices* c) {
  if (c->mode.paper == HostPaperQueueMedia) return IsQueue(c) ? 0 : -1;
  for (int32_t i = 0; i < HostPaperCount(); ++i)
    if (HostPaperAt(i)->paper == c->mode.paper) return TableStart(c) + i;
  return -1;
}

bool HostPrintChoicesSelectPaper(HostPrintChoices* c, int32_t index) {
  if (index < 0 || index >= HostPrintChoicesPaperCount(c)) return false;
  // Queue media replaces the whole settings block, so the orientation is saved here and put back
  // afterwards.
  const int16_t orientation = c->mode.orientation;
  if (index < TableStart(c)) {
    c->mode = c->queueMode;
  } else {
    HostDevModeSetPaper(&c->mode, HostPaperAt(index - TableStart(c))->paper);
  }
  c->mode.orientation = orientation;
  return true;
}

void HostPrintChoicesSetOrientation(HostPrintChoices* c, int16_t orientation) {
  c->mode.orientation = orientation == HostLandscape ? HostLandscape : HostPortrait;
}

bool HostPrintChoicesSetOutput(HostPrintChoices* c, const char* path) {
  // The terminator must fit too: 4095 bytes is the longest path taken.
  if (!path || path[0] == 0 || std::strlen(path) >= sizeof c->names.output) return false;
  std::memset(c->names.output, 0, sizeof c->names.output);
  std::memcpy(c->names.output, path, std::strlen(path));
  return true;
}

// Refusals come before the replace question, so the user is never asked about a file that would be
// refused for its folder.
HostPrintOk HostPrintChoicesOk(HostPrintChoices* c, bool askOutput, bool replaceConfirmed, HostPrinterDc** context) {
  *context = nullptr;
  if (askOutput && c->names.driver == HostDriverPdfFile) {
    const char* output = c->names.output;
    if (output[0] == 0 || HostIsDirectory(output) || !HostIsDirectory(FolderOf(output).c_str()))
      return HostPrintOk::Refused;
    if (HostFileExists(output) && !replaceConfirmed) return HostPrintOk::AskReplace;
  }
  *context = HostPrinterDcNew(&c->names, &c->mode);
  return *context ? HostPrintOk::Done : HostPrintOk::Refused;
}
