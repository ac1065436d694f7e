/*
 * Runs print jobs through a small state machine. StartDoc opens a PDF stream on a new file,
 * StartPage selects a white raster into the memory context, EndPage writes that raster as a page,
 * and EndDoc finishes the file and delivers it. EndPage and EndDoc set busy while they work, which
 * lets Tick call the abort procedure, and that procedure may call back in here on the same object.
 * A failure inside an open job goes through EndJob, which drops page and file and leaves the state
 * Ended until EndDoc or AbortDoc closes it or a new StartDoc replaces it.
 */
#include "host/printing/printer_dc.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "host/files/file_io.h"
#include "host/kernel/system_random.h"
#include "host/printing/cups_queues.h"
#include "host/printing/pdf_stream.h"
#include "host/raster/dc.h"
#include "host/raster/device.h"
#include "host/raster/gdi_objects.h"
#include "host/raster/surface.h"

namespace {

using Clock = std::chrono::steady_clock;

// Well inside the 100 ms the abort procedure may wait at most, whatever a step does between two ticks.
constexpr auto kTickEvery = std::chrono::milliseconds(40);
constexpr size_t kDocumentNameMax = 255;

enum class JobState : uint8_t {
  None,   // no job
  Open,   // started, pages may come
  Ended,  // ended by a failure or a stop: nothing is left of it but its closing
};

}  // namespace

// A page is set only while it is selected into context. While pdf is set the stream has charge of
// the file at filePath; once pdf is null, a path still set means a file that Drop has to delete
// itself.
struct HostPrinterDc {
  HostDevNames names;
  HostDevMode mode;
  HostPrintGeometry geometry;
  bool offsetEscape;
  HostDevice* device;
  HostDc* context;  // a memory context on the device: the page's raster is selected into it
  HostAbortProc abortProc;

  JobState state;
  int32_t jobId;
  std::string documentName;
  std::string filePath;   // the document's own new file
  PdfStream* pdf;
  HostBitmap* page;       // the page's raster, between StartPage and EndPage
  bool busy;              // inside a step that works long and ticks
  bool abortRequested;    // asked from inside the abort procedure, or the procedure said stop
  // Kept per context because the last error is shared: EndDoc on an Ended job reports this reason
  // again even if another step has failed since.
  HostPrintError endedBy;
  Clock::time_point lastTick;
};

namespace {

// One slot for each HostPrintStep, indexed by its value, so a new step needs a larger array;
// HostPrintErrorNone means not armed.
HostPrintError gFailNext[4];
bool gTickEveryCall;
int32_t gAbortCount;
int32_t gLastJobId;

// Leaves *error alone when nothing is armed, so the value a caller has preset survives; a hit
// disarms the slot and one call fails, not the next.
bool TakeHookedFailure(HostPrintStep step, HostPrintError* error) {
  HostPrintError& armed = gFailNext[static_cast<int>(step)];
  if (armed == HostPrintErrorNone) return false;
  *error = armed;
  armed = HostPrintErrorNone;
  return true;
}

// Records the reason without touching the job: a step refused for its order leaves an open job
// usable, while EndJob ends it.
int32_t Refuse(HostPrintError error) {
  HostPrintSetLastError(error);
  return -1;
}

// The abort procedure, when a step is working and the last call is kTickEvery old (or force); false to stop.
bool Tick(HostPrinterDc* p, bool force) {
  // A stop is final for the job: once asked for, the procedure is not called again and later ticks
  // keep answering false.
  if (p->abortRequested) return false;
  if (!p->busy) return true;
  const Clock::time_point now = Clock::now();
  if (!force && !gTickEveryCall && now - p->lastTick < kTickEvery) return true;
  // Stamped before the call, so the time the procedure takes counts towards the next interval.
  // With a last call at 100 ms, a tick at 130 is skipped and one at 140 calls again.
  p->lastTick = now;
  if (p->abortProc && p->abortProc(p, 0) == 0) p->abortRequested = true;
  // The flag is answered, not the procedure's result, because the procedure may call AbortDoc and
  // still return nonzero.
  return !p->abortRequested;
}

bool PdfTick(void* data) { return Tick(static_cast<HostPrinterDc*>(data), false); }
bool CupsTick(void* data, bool force) { return Tick(static_cast<HostPrinterDc*>(data), force); }

void FreePage(HostPrinterDc* p) {
  if (!p->page) return;
  // The context must let go of the raster before it is freed, or later drawing would reach freed
  // memory.
  HostDcSelectBitmap(p->context, HostStockBitmap());
  HostBitmapFree(p->page);
  p->page = nullptr;
}

// Drops everything the open job holds: the page, the document and its file.
void Drop(HostPrinterDc* p) {
  FreePage(p);
  if (p->pdf) PdfStreamDiscard(p->pdf);
  else if (!p->filePath.empty()) HostFileDelete(p->filePath.c_str());
  p->pdf = nullptr;
  p->filePath.clear();
}

// A step that failed, or was stopped from the abort procedure, ends the job at once.
int32_t EndJob(HostPrinterDc* p, HostPrintError error) {
  p->busy = false;
  // A stop outranks the error passed in, since the interrupted step may report a failure of its
  // own. Only this case counts as an abort; a plain failure does not.
  if (p->abortRequested) {
    error = HostPrintErrorCancelled;
    gAbortCount++;
  }
  Drop(p);
  p->state = JobState::Ended;
  p->endedBy = error;
  return Refuse(error);
}

// The finished document takes the chosen file's name in one step, replacing a file of that name; the errno
// value of a failure, 0 on success.
int32_t ReplaceFile(const std::string& from, const char* to) { return std::rename(from.c_str(), to) == 0 ? 0 : errno; }

// Eight bytes give 16 hex digits, 0x3f becoming "3f". Without random bytes the clock's count
// stands in, so names still differ from one moment to the next.
std::string HexName() {
  uint8_t bytes[8] = {};
  if (!HostRandomBytes(bytes, sizeof bytes)) {
    const uint64_t stamp = static_cast<uint64_t>(Clock::now().time_since_epoch().count());
    std::memcpy(bytes, &stamp, sizeof bytes);
  }
  static const char digits[] = "0123456789abcdef";
  std::string name;
  for (uint8_t b : bytes) {
    name += digits[b >> 4];
    name += digits[b & 15];
  }
  return name;
}

// The document's new file: beside the chosen file, so that the rename at the end stays on its file system;
// for a queue, in the temporary folder.
std::string NewFilePath(const HostPrinterDc* p) {
  if (p->names.driver == HostDriverCups) {
    // Only an absolute TMPDIR is taken; unset, empty or relative falls back to /tmp, so folder is
    // never empty when back() reads it.
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && tmp[0] == '/' ? tmp : "/tmp";
    if (folder.back() != '/') folder += '/';
    return folder + "curvix-print-" + HexName() + ".pdf";
  }
  // "/home/me/Report.pdf" gives "/home/me/.Report.pdf.", 16 hex digits and ".part"; a target
  // without a slash gives a name in the working directory.
  const std::string target = p->names.output;
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + name + "." + HexName() + ".part";
}

void SetCaps(HostPrinterDc* p, int32_t rasterCapsRemoved) {
  int32_t* caps = p->device->caps;
  const HostPrintGeometry& g = p->geometry;
  caps[HostCapHorzRes] = g.printableWidth;
  caps[HostCapVertRes] = g.printableHeight;
  // Millimetres, with the fraction cut off: 2400 pixels at 300 per inch are 203.2, stored as 203.
  caps[HostCapHorzSize] = static_cast<int32_t>(g.printableWidth * 25.4 / g.resolution);
  caps[HostCapVertSize] = static_cast<int32_t>(g.printableHeight * 25.4 / g.resolution);
  caps[HostCapLogPixelsX] = caps[HostCapLogPixelsY] = g.resolution;
  caps[HostCapBitsPixel] = 24;
  caps[HostCapPlanes] = 1;
  caps[HostCapNumColors] = 1 << 24;
  caps[HostCapSizePalette] = caps[HostCapNumReserved] = 0;
  caps[HostCapRasterCaps] =
      (HostRcBitBlt | HostRcBitmap64 | HostRcDiBitmap | HostRcStretchBlt | HostRcStretchDib) & ~rasterCapsRemoved;
}

// The blocks' fixed arrays are later read as C strings, so one without a zero byte would be read
// past its end.
bool Terminated(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

HostPrinterDc* NewDc(const HostDevNames* names, const HostDevMode* mode, bool offsetEscape,
                     int32_t rasterCapsRemoved) {
  // These checks come before any allocation, so a refusal has nothing to free. An empty output
  // passes here; StartDoc refuses it for "PDF file".
  if (!names || !mode || (names->driver != HostDriverPdfFile && names->driver != HostDriverCups)) return nullptr;
  if (!Terminated(names->device, sizeof names->device) || !Terminated(names->output, sizeof names->output) ||
      !Terminated(mode->media, sizeof mode->media) || names->device[0] == 0) {
    return nullptr;
  }
  HostPrintGeometry geometry;
  if (!HostPrintGeometryOf(mode, &geometry)) return nullptr;
  auto* p = new (std::nothrow) HostPrinterDc{};
  if (!p) return nullptr;
  p->names = *names;
  p->mode = *mode;
  p->geometry = geometry;
  p->offsetEscape = offsetEscape;
  p->device = HostDeviceNewLikeScreen();
  SetCaps(p, rasterCapsRemoved);
  // A memory context takes its device from a reference context; a 1 x 1 surface lends it one.
  HostSurface* lender = HostSurfaceNew(1, 1, HostFormatRgb32);
  HostDc* reference = HostDcNewOnSurface(lender, p->device, 0, 0);
  p->context = reference ? HostDcNewMemory(reference) : nullptr;
  HostDcFree(reference);
  HostSurfaceFree(lender);
  if (!p->context) {
    HostDeviceFree(p->device);
    delete p;
    return nullptr;
  }
  return p;
}

}  // namespace

HostPrinterDc* HostPrinterDcNew(const HostDevNames* names, const HostDevMode* mode) {
  return NewDc(names, mode, true, 0);
}

HostPrinterDc* HostPrinterDcNewForTest(const HostDevNames* names, const HostDevMode* mode,
                                       const HostPrinterTestDevice* device) {
  return NewDc(names, mode, !device->noOffsetEscape, device->rasterCapsRemoved);
}

void HostPrinterDcFree(HostPrinterDc* p) {
  if (!p) return;
  // A job that has Ended already lost its page and file in EndJob, so only an open one is dropped
  // and counted here.
  if (p->state == JobState::Open) {
    Drop(p);
    gAbortCount++;
  }
  // The context goes before the device it was made on.
  HostDcFree(p->context);
  HostDeviceFree(p->device);
  delete p;
}

HostDc* HostPrinterDcContext(HostPrinterDc* p) { return p->context; }
const HostDevNames* HostPrinterDcNames(const HostPrinterDc* p) { return &p->names; }
const HostDevMode* HostPrinterDcMode(const HostPrinterDc* p) { return &p->mode; }

int32_t HostPrinterEscape(HostPrinterDc* p, int32_t escape, const void* in, void* out) {
  auto* point = static_cast<HostPrintPoint*>(out);
  switch (escape) {
    // Must agree with the cases below: an escape added there has to be named here too, under the
    // same condition.
    case HostEscQuerySupport: {
      if (!in) return 0;
      int32_t asked;
      std::memcpy(&asked, in, sizeof asked);
      return asked == HostEscQuerySupport || asked == HostEscGetPhysPageSize ||
             (asked == HostEscGetPrintingOffset && p->offsetEscape);
    }
    case HostEscGetPhysPageSize:
      if (!point) return 0;
      *point = HostPrintPoint{p->geometry.paperWidth, p->geometry.paperHeight};
      return 1;
    case HostEscGetPrintingOffset:
      if (!point || !p->offsetEscape) return 0;
      *point = HostPrintPoint{p->geometry.offsetX, p->geometry.offsetY};
      return 1;
    default:
      return 0;
  }
}

void HostPrinterSetAbortProc(HostPrinterDc* p, HostAbortProc proc) { p->abortProc = proc; }

int32_t HostPrinterStartDoc(HostPrinterDc* p, const char* documentName) {
  // An Ended job passes, so a new document can start without the failed one being closed first.
  if (p->state == JobState::Open || p->busy) return Refuse(HostPrintErrorOrder);
  HostPrintError error;
  if (TakeHookedFailure(HostPrintStep::StartDoc, &error)) return Refuse(error);
  if (p->names.driver == HostDriverPdfFile && p->names.output[0] == 0) return Refuse(HostPrintErrorFile);
  // Cleared before the stream is made, because its ticks go through Tick, where an abortRequested
  // left from the last job would answer stop.
  p->state = JobState::None;
  p->abortRequested = false;
  p->endedBy = HostPrintErrorNone;
  p->documentName = documentName ? std::string(documentName).substr(0, kDocumentNameMax) : "";
  p->filePath = NewFilePath(p);
  p->pdf = PdfStreamNew(p->filePath.c_str(), p->geometry.paperWidthPoints, p->geometry.paperHeightPoints, PdfTick,
                        p, &error);
  // No job was opened and the state stays None: AbortDoc then answers 0 and EndDoc refuses with
  // the order error.
  if (!p->pdf) {
    p->filePath.clear();
    return Refuse(error);
  }
  p->state = JobState::Open;
  // Wraps from INT32_MAX to 1, since callers read a value below 1 as failure.
  gLastJobId = gLastJobId == INT32_MAX ? 1 : gLastJobId + 1;
  p->jobId = gLastJobId;
  return p->jobId;
}

int32_t HostPrinterStartPage(HostPrinterDc* p) {
  if (p->state != JobState::Open || p->page || p->busy) return Refuse(HostPrintErrorOrder);
  HostPrintError error;
  if (TakeHookedFailure(HostPrintStep::StartPage, &error)) return EndJob(p, error);
  // The raster covers the printable area, not the paper, so the context's origin is the printable
  // corner; EndPage adds the offset back.
  HostSurface* raster = HostSurfaceNew(p->geometry.printableWidth, p->geometry.printableHeight, HostFormatRgb32);
  if (raster) HostSurfaceFill(raster, HostWhite);
  p->page = HostBitmapAdopt(raster, 24);
  if (!p->page) return EndJob(p, HostPrintErrorNoMemory);
  HostDcSelectBitmap(p->context, p->page);
  return 1;
}

int32_t HostPrinterEndPage(HostPrinterDc* p) {
  if (p->state != JobState::Open || !p->page || p->busy) return Refuse(HostPrintErrorOrder);
  // Preset because a stop at the first tick skips PdfStreamAddPage, which would otherwise supply
  // the reason.
  HostPrintError error = HostPrintErrorCancelled;
  if (TakeHookedFailure(HostPrintStep::EndPage, &error)) return EndJob(p, error);
  p->busy = true;
  const HostPrintGeometry& g = p->geometry;
  // Points per pixel: at 300 pixels per inch 72 / 300 = 0.24, so an offset of 50 pixels becomes 12
  // points.
  const double scale = 72.0 / g.resolution;
  // The forced tick gives the procedure at least one call per page, however quickly the page is
  // written.
  const bool written = Tick(p, true) && PdfStreamAddPage(p->pdf, HostBitmapSurface(p->page), g.offsetX * scale,
                                                         g.offsetY * scale, scale, &error);
  p->busy = false;
  FreePage(p);
  // The flag is tested as well, since a stop may be asked for in a tick after which the page was
  // still written.
  if (!written || p->abortRequested) return EndJob(p, error);
  return 1;
}

int32_t HostPrinterEndDoc(HostPrinterDc* p) {
  if (p->state == JobState::Ended) {
    p->state = JobState::None;
    return Refuse(p->endedBy);
  }
  if (p->state != JobState::Open || p->busy) return Refuse(HostPrintErrorOrder);
  HostPrintError error = HostPrintErrorCancelled;
  if (p->page) error = HostPrintErrorOrder;  // a page never ended is not printed half
  // With a page still open the hook is not consulted, so an armed EndDoc failure stays armed for a
  // later call.
  if (p->page || TakeHookedFailure(HostPrintStep::EndDoc, &error)) {
    EndJob(p, error);
    // EndJob leaves Ended for a closing call to clear; EndDoc is itself that call.
    p->state = JobState::None;
    return -1;
  }
  p->busy = true;
  bool done = PdfStreamFinish(p->pdf, &error);
  // Cleared whether or not finishing succeeded, so that EndJob deletes the file by its path and
  // does not discard the stream a second time.
  p->pdf = nullptr;
  if (done && p->names.driver == HostDriverPdfFile) {
    // The last chance to stop: no tick follows the rename, so a file put in place is not reported
    // as cancelled. A stop here skips the rename and leaves the target as it was.
    const int32_t failure = Tick(p, false) ? ReplaceFile(p->filePath, p->names.output) : 0;
    done = !p->abortRequested && failure == 0;
    if (failure != 0) error = HostPrintErrorFromErrno(failure);
  } else if (done) {
    error = CupsSubmitPdf(p->names.device, p->documentName.c_str(), p->mode.media, p->filePath.c_str(), CupsTick, p);
    done = error == HostPrintErrorNone;
  }
  if (!done || p->abortRequested) {
    EndJob(p, error);  // the file, where the rename did not take it, goes too
    p->state = JobState::None;
    return -1;
  }
  // A queue's temporary file has served its purpose once submitted; for "PDF file" the rename
  // already took it and only the path is cleared.
  if (p->names.driver == HostDriverCups) HostFileDelete(p->filePath.c_str());
  p->filePath.clear();
  p->busy = false;
  p->state = JobState::None;
  return 1;
}

int32_t HostPrinterAbortDoc(HostPrinterDc* p) {
  // Busy here means the call comes from inside the abort procedure; dropping the job now would
  // free the page and stream the running step still uses.
  if (p->busy) {
    p->abortRequested = true;
    return 1;
  }
  switch (p->state) {
    case JobState::None:
      return 0;
    case JobState::Open:
      Drop(p);
      gAbortCount++;
      break;
    // EndJob has already dropped everything and counted a cancel, so closing must not count it
    // again.
    case JobState::Ended:
      break;
  }
  p->state = JobState::None;
  return 1;
}

void HostPrintFailNextForTest(HostPrintStep step, HostPrintError error) { gFailNext[static_cast<int>(step)] = error; }
int32_t HostPrintAbortCountForTest() { return gAbortCount; }
void HostPrintTickEveryCallForTest(bool every) { gTickEveryCall = every; }
