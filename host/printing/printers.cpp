/*
 * Lists the printers and fills the name and mode blocks with a printer's defaults, fixed values
 * for "PDF file" and the server's answers for a queue. A list is a snapshot the caller frees.
 * Nothing is cached between calls, so a queue that was listed can still fail when its defaults are
 * asked for.
 */
#include "host/printing/printers.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "host/printing/cups_queues.h"

// The two vectors run in parallel: one index serves both, so each push to names needs a push to
// drivers.
struct HostPrinterList {
  std::vector<std::string> names;
  std::vector<HostPrinterDriver> drivers;
  int32_t defaultIndex = -1;
};

namespace {

bool gNone;

// Clearing the whole array first ends the text with a zero and leaves no stale bytes behind it;
// longer text is cut to size - 1.
void CopyText(char* out, size_t size, const char* text) {
  std::memset(out, 0, size);
  std::strncpy(out, text, size - 1);
}

// Strictly less, to leave room for the closing zero: 32 bytes hold at most 31 characters. Queue
// names that fail are passed over, because a cut name would ask for a different queue.
bool Fits(const std::string& text, size_t size) { return !text.empty() && text.size() < size; }

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // An unset or relative HOME gives way to the user's passwd entry, and that to "/", so the folder
  // is absolute in each case.
  if (!home || home[0] != '/') {
    const passwd* user = getpwuid(getuid());
    home = user && user->pw_dir && user->pw_dir[0] == '/' ? user->pw_dir : "/";
  }
  std::string folder = home;
  if (folder.back() != '/') folder += '/';
  return folder;
}

void PdfDefaults(HostDevNames* names, HostDevMode* mode) {
  *names = HostDevNames{};
  *mode = HostDevMode{};
  names->driver = HostDriverPdfFile;
  CopyText(names->device, sizeof names->device, HostPdfPrinterName);
  const std::string output = HomeFolder() + "Document.pdf";
  // A path too long is left empty, not cut, since a cut path would name another file; StartDoc
  // then refuses the job until an output is chosen.
  if (output.size() < sizeof names->output) CopyText(names->output, sizeof names->output, output.c_str());
  CopyText(mode->device, sizeof mode->device, HostPdfPrinterName);
  mode->orientation = HostPortrait;
  HostDevModeSetPaper(mode, HostPaperA4);
  mode->resolution = 300;
}

bool QueueDefaults(const char* queue, HostDevNames* names, HostDevMode* mode) {
  CupsQueueDefaults d;
  if (!Fits(queue, sizeof names->device) || !CupsQueueDefaultsOf(queue, &d)) return false;
  *names = HostDevNames{};
  *mode = HostDevMode{};
  names->driver = HostDriverCups;
  CopyText(names->device, sizeof names->device, queue);
  CopyText(mode->device, sizeof mode->device, queue);
  mode->orientation = HostPortrait;
  // A4 fills the paper fields first, and the server's media overrides them only when both its
  // sides are known.
  HostDevModeSetPaper(mode, HostPaperA4);
  if (d.width > 0 && d.length > 0) {
    mode->paper = HostPaperQueueMedia;
    mode->width = d.width;
    mode->length = d.length;
    std::copy(std::begin(d.margins), std::end(d.margins), mode->margins);
    // A media name too long is left out while its size and margins still apply.
    CopyText(mode->media, sizeof mode->media, Fits(d.media, sizeof mode->media) ? d.media.c_str() : "");
  }
  // Capped before the cast, so a large value from the server is not mangled in 16 bits.
  mode->resolution = static_cast<int16_t>(d.resolution > 0 ? std::min(d.resolution, HostPrintMaxResolution) : 300);
  // A server's media that cannot be printed (no size, margins that leave nothing) gives way to A4.
  HostPrintGeometry geometry;
  if (!HostPrintGeometryOf(mode, &geometry)) HostDevModeSetPaper(mode, HostPaperA4);
  return true;
}

}  // namespace

HostPrinterList* HostPrintersList() {
  auto* list = new HostPrinterList;
  if (gNone) return list;
  list->names.push_back(HostPdfPrinterName);
  list->drivers.push_back(HostDriverPdfFile);
  // Holds until the server's default queue turns up among the queues kept; without a server the
  // list ends here with this one entry.
  list->defaultIndex = 0;
  std::vector<std::string> queues;
  std::string defaultQueue;
  if (!CupsListQueues(&queues, &defaultQueue)) return list;
  for (const std::string& q : queues) {
    if (!Fits(q, HostPrinterNameMax)) continue;
    // Read before the push, so the size is the index the queue is about to get: 1 for the first
    // queue after "PDF file".
    if (q == defaultQueue) list->defaultIndex = static_cast<int32_t>(list->names.size());
    list->names.push_back(q);
    list->drivers.push_back(HostDriverCups);
  }
  return list;
}

void HostPrinterListFree(HostPrinterList* list) { delete list; }

int32_t HostPrinterListCount(const HostPrinterList* list) { return static_cast<int32_t>(list->names.size()); }

const char* HostPrinterListName(const HostPrinterList* list, int32_t index) {
  return index >= 0 && index < HostPrinterListCount(list) ? list->names[index].c_str() : nullptr;
}

HostPrinterDriver HostPrinterListDriver(const HostPrinterList* list, int32_t index) {
  return index >= 0 && index < HostPrinterListCount(list) ? list->drivers[index] : HostDriverPdfFile;
}

int32_t HostPrinterListDefault(const HostPrinterList* list) { return list->defaultIndex; }

bool HostPrinterDefaults(const char* name, HostDevNames* names, HostDevMode* mode) {
  if (gNone || !name) return false;
  if (std::strcmp(name, HostPdfPrinterName) == 0) {
    PdfDefaults(names, mode);
    return true;
  }
  return QueueDefaults(name, names, mode);
}

bool HostPrinterDefault(HostDevNames* names, HostDevMode* mode) {
  if (gNone) return false;
  std::vector<std::string> queues;
  std::string defaultQueue;
  // A default queue whose own settings cannot be had also falls through to "PDF file".
  if (CupsListQueues(&queues, &defaultQueue) && !defaultQueue.empty() &&
      QueueDefaults(defaultQueue.c_str(), names, mode)) {
    return true;
  }
  PdfDefaults(names, mode);
  return true;
}

void HostPrintersUseServer(const char* server) { CupsUseServer(server); }
void HostPrintersSetNoneForTest(bool none) { gNone = none; }
