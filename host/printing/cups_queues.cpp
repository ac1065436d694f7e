/*
 * Talks to the CUPS server through libcups without letting a silent server block the caller for
 * long. Short questions share one pattern: an Asking object opens a connection with a single
 * deadline, Ask sends a request on it, and the answer is copied out before the response is
 * deleted. A submission instead keeps a Sending object, which Tick updates between steps and
 * KeepWaiting inside libcups's waits. Job creation, document start, data and finish must follow in
 * that order, and a failure after the job was made ends in CancelJob.
 */
#include "host/printing/cups_queues.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "host/files/file_io.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kListConnectMs = 500;         // the dialogs must open at once without a server
constexpr auto kListWait = std::chrono::milliseconds(1500);
constexpr int kSubmitConnectMs = 100;       // one attempt between two ticks
constexpr auto kSubmitConnectFor = std::chrono::seconds(10);
constexpr auto kServerSilence = std::chrono::seconds(60);  // a server silent this long has failed
constexpr double kPollSeconds = 0.1;
constexpr uint32_t kChunk = 64 * 1024;

void (*gJobMade)();

// Never a password prompt: a server that wants one refuses us.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

http_t* Connect(int msec) {
  // libcups keeps this callback per thread, so it is set again on whichever thread connects.
  cupsSetPasswordCB2(NoPassword, nullptr);
  return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, msec, nullptr);
}

// A wait that gives up at a deadline: libcups calls it each time a read or write has waited kPollSeconds.
int GiveUpAtDeadline(http_t*, void* data) { return Clock::now() < *static_cast<Clock::time_point*>(data); }

// A connection for one short question, or null.
struct Asking {
  // Declared before `http`, so the clock starts first and the time spent connecting counts against
  // the same 1.5 seconds.
  Clock::time_point deadline = Clock::now() + kListWait;
  http_t* http = Connect(kListConnectMs);
  Asking() {
    if (http) httpSetTimeout(http, kPollSeconds, GiveUpAtDeadline, &deadline);
  }
  ~Asking() {
    if (http) httpClose(http);
  }
  // libcups holds the address of `deadline` and the destructor closes the connection, so a copy
  // would end in a second close.
  Asking(const Asking&) = delete;
  Asking& operator=(const Asking&) = delete;
};

// Consumes `request`, which cupsDoRequest frees. The caller owns a returned response; null stands
// both for no answer and for an answer with an error status.
ipp_t* Ask(http_t* http, ipp_t* request) {
  ipp_t* response = cupsDoRequest(http, request, "/");
  if (response && ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
    ippDelete(response);
    return nullptr;
  }
  return response;
}

void RequestOnly(ipp_t* request, std::initializer_list<const char*> attributes) {
  std::vector<const char*> names(attributes);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(names.size()),
                nullptr, names.data());
}

int32_t IntegerIn(ipp_t* collection, const char* name) {
  ipp_attribute_t* a = collection ? ippFindAttribute(collection, name, IPP_TAG_INTEGER) : nullptr;
  return a ? ippGetInteger(a, 0) : -1;
}

void ReadMediaCollection(ipp_t* col, CupsQueueDefaults* out) {
  if (!col) return;
  ipp_attribute_t* size = ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION);
  ipp_t* dims = size ? ippGetCollection(size, 0) : nullptr;
  const int32_t width = IntegerIn(dims, "x-dimension"), length = IntegerIn(dims, "y-dimension");
  // Leaving before anything is written keeps width at 0, which lets CupsQueueDefaultsOf look the
  // size up by name.
  if (width <= 0 || length <= 0) return;
  out->width = width;
  out->length = length;
  const char* sides[4] = {"media-left-margin", "media-top-margin", "media-right-margin", "media-bottom-margin"};
  for (int i = 0; i < 4; ++i) out->margins[i] = std::max<int32_t>(0, IntegerIn(col, sides[i]));
  for (const char* key : {"media-size-name", "media-key"}) {
    // IPP_TAG_ZERO matches any value type. media-size-name is tried first; media-key only fills in
    // when that gave nothing.
    ipp_attribute_t* name = ippFindAttribute(col, key, IPP_TAG_ZERO);
    const char* text = name ? ippGetString(name, 0, nullptr) : nullptr;
    if (text && out->media.empty()) out->media = text;
  }
}

int32_t ResolutionOf(ipp_attribute_t* a) {
  ipp_res_t units = IPP_RES_PER_INCH;
  int y = 0;
  int x = ippGetResolution(a, 0, &y, &units);
  int32_t least = std::min(x, y);
  // 118 per centimetre is 299.72, rounded to 300. The smaller axis is used, so 600 x 1200 gives
  // 600.
  if (units == IPP_RES_PER_CM) least = static_cast<int32_t>(std::lround(least * 2.54));
  return least > 0 ? least : 0;
}

HostPrintError FromIpp(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_TOO_MANY_JOBS: return HostPrintErrorQueueFull;
    case IPP_STATUS_ERROR_REQUEST_ENTITY: return HostPrintErrorNoSpoolSpace;
    case IPP_STATUS_ERROR_JOB_CANCELED: return HostPrintErrorCancelled;
    default: return HostPrintErrorServer;
  }
}

// The state of one submission, seen by libcups's wait callback.
struct Sending {
  CupsTickFn tick;
  void* data;
  Clock::time_point silentUntil;
  bool stopped = false;
  // While the job is being made its number is not known yet, so it could not be cancelled: a stop then waits
  // for the answer.
  bool makingJob = false;
};

// Answering 0 makes libcups abandon the wait. A stop during job creation is remembered, but the
// wait goes on until the answer or silentUntil; the next Tick in CupsSubmitPdf then sees
// `stopped`, and the new job is cancelled.
int KeepWaiting(http_t*, void* data) {
  auto* s = static_cast<Sending*>(data);
  if (!s->tick(s->data, true)) s->stopped = true;
  return (!s->stopped || s->makingJob) && Clock::now() < s->silentUntil;
}

// Runs between steps and after each written chunk, so it also restarts the silence limit.
// KeepWaiting must not do that, or a dead server could be waited on forever. Once `stopped` is set
// it stays set.
bool Tick(Sending* s, bool force) {
  if (!s->stopped && !s->tick(s->data, force)) s->stopped = true;
  s->silentUntil = Clock::now() + kServerSilence;
  return !s->stopped;
}

// Null means either stopped or no connection within 10 seconds; the caller tells them apart by
// `stopped`.
http_t* ConnectTicking(Sending* s) {
  const Clock::time_point giveUp = Clock::now() + kSubmitConnectFor;
  while (Tick(s, false)) {
    if (http_t* http = Connect(kSubmitConnectMs)) return http;
    if (Clock::now() >= giveUp) return nullptr;
  }
  return nullptr;
}

// Opens its own connection, as the submission's is closed by then. A failure to connect or cancel
// is not reported.
void CancelJob(const char* queue, int job) {
  Asking asking;
  if (asking.http) cupsCancelJob2(asking.http, queue, job, 0);
}

// Streams the file as the job's document; HostPrintErrorNone when every byte went.
HostPrintError SendFile(http_t* http, const char* path, Sending* s) {
  HostFile file = HostFileOpen(path, HostAccessRead, HostShareRead);
  if (file == HostNoFile) return HostPrintErrorFile;
  std::vector<char> buffer(kChunk);
  HostPrintError error = HostPrintErrorNone;
  for (;;) {
    uint32_t got = 0;
    if (!HostFileRead(file, buffer.data(), kChunk, &got)) {
      error = HostPrintErrorFile;
      break;
    }
    if (got == 0) break;
    if (cupsWriteRequestData(http, buffer.data(), got) != HTTP_STATUS_CONTINUE || !Tick(s, false)) {
      // A write can also fail because KeepWaiting gave up after a stop; `stopped` is set then, and
      // the result is a cancellation, not a server error.
      error = s->stopped ? HostPrintErrorCancelled : HostPrintErrorServer;
      break;
    }
  }
  HostFileClose(file);
  return error;
}

}  // namespace

// libcups tracks the server per thread, so this has to run on the thread that later connects.
void CupsUseServer(const char* server) { cupsSetServer(server && server[0] ? server : nullptr); }

bool CupsListQueues(std::vector<std::string>* names, std::string* defaultQueue) {
  names->clear();
  defaultQueue->clear();
  Asking asking;
  if (!asking.http) return false;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  RequestOnly(request, {"printer-name"});
  ipp_t* response = Ask(asking.http, request);
  if (!response) return false;
  for (ipp_attribute_t* a = ippFindAttribute(response, "printer-name", IPP_TAG_NAME); a;
       a = ippFindNextAttribute(response, "printer-name", IPP_TAG_NAME)) {
    if (const char* name = ippGetString(a, 0, nullptr)) names->push_back(name);
  }
  ippDelete(response);

  request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  RequestOnly(request, {"printer-name"});
  // Both questions share one deadline. If this one fails or names no default, the queues already
  // listed still count and the result is true.
  if ((response = Ask(asking.http, request))) {
    ipp_attribute_t* a = ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
    if (const char* name = a ? ippGetString(a, 0, nullptr) : nullptr) *defaultQueue = name;
    ippDelete(response);
  }
  return true;
}

bool CupsQueueDefaultsOf(const char* queue, CupsQueueDefaults* out) {
  *out = CupsQueueDefaults{};
  Asking asking;
  if (!asking.http) return false;
  char uri[HTTP_MAX_URI];
  // The coding flag escapes special characters in the queue's name. The connection, not the host
  // written here, picks the server.
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s", queue);
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  RequestOnly(request, {"media-col-default", "media-default", "printer-resolution-default"});
  ipp_t* response = Ask(asking.http, request);
  if (!response) return false;
  if (ipp_attribute_t* a = ippFindAttribute(response, "media-col-default", IPP_TAG_BEGIN_COLLECTION))
    ReadMediaCollection(ippGetCollection(a, 0), out);
  // This only fills gaps: the name when the collection gave none, the size when width is still 0.
  // Margins then stay 0.
  if (ipp_attribute_t* a = ippFindAttribute(response, "media-default", IPP_TAG_ZERO)) {
    const char* name = ippGetString(a, 0, nullptr);
    if (name && out->media.empty()) out->media = name;
    pwg_media_t* known = name && out->width == 0 ? pwgMediaForPWG(name) : nullptr;
    if (known) {
      out->width = known->width;
      out->length = known->length;
    }
  }
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-resolution-default", IPP_TAG_RESOLUTION))
    out->resolution = ResolutionOf(a);
  ippDelete(response);
  return true;
}

HostPrintError CupsSubmitPdf(const char* queue, const char* jobName, const char* media, const char* path,
                             CupsTickFn tick, void* data) {
  Sending s{tick, data, Clock::now() + kServerSilence};
  http_t* http = ConnectTicking(&s);
  if (!http) return s.stopped ? HostPrintErrorCancelled : HostPrintErrorServer;
  // libcups keeps a pointer to the local `s`, so the connection must be closed before this
  // function returns.
  httpSetTimeout(http, kPollSeconds, KeepWaiting, &s);
  cups_option_t* options = nullptr;
  int count = media && media[0] ? cupsAddOption("media", media, 0, &options) : 0;
  s.makingJob = true;
  const int job = cupsCreateJob(http, queue, jobName, count, options);
  s.makingJob = false;
  cupsFreeOptions(count, options);
  HostPrintError error = HostPrintErrorNone;
  if (job > 0 && gJobMade) gJobMade();
  if (job <= 0) {
    error = s.stopped ? HostPrintErrorCancelled : FromIpp(cupsLastError());
  } else if (!Tick(&s, true)) {
    // Catches a stop noted while the job was being made, before any of the document goes out.
    error = HostPrintErrorCancelled;
  } else if (cupsStartDocument(http, queue, job, jobName, CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE) {
    error = s.stopped ? HostPrintErrorCancelled : HostPrintErrorServer;
  } else if ((error = SendFile(http, path, &s)) == HostPrintErrorNone) {
    const ipp_status_t status = cupsFinishDocument(http, queue);
    if (status > IPP_STATUS_OK_CONFLICTING) error = s.stopped ? HostPrintErrorCancelled : FromIpp(status);
  }
  httpClose(http);
  // A job that was made but not fully sent would wait on the server: it goes.
  if (job > 0 && error != HostPrintErrorNone) CancelJob(queue, job);
  return error;
}

void CupsSetJobMadeHookForTest(void (*fn)()) { gJobMade = fn; }
