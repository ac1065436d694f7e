// The CUPS server, asked over a connection of our own with short timeouts and never by browsing the network:
// the names of its queues and its default queue, a queue's default media, margins and resolution, and the
// submission of one PDF file as a job that can be stopped while it is sent. The only code that calls libcups.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/printing/print_errors.h"

// The server asked from now on: a host name, "host:port" or a local socket path; null or "" goes back to
// libcups's own choice (its client configuration, else the local scheduler).
void CupsUseServer(const char* server);

// The queues in the server's order and its default queue ("" when it has none); false when no server answered
// in time.
bool CupsListQueues(std::vector<std::string>* names, std::string* defaultQueue);

struct CupsQueueDefaults {
  std::string media;     // the media's name, "" when the server gave none
  int32_t width = 0;     // upright, hundredths of a millimetre; 0 when unknown
  int32_t length = 0;
  int32_t margins[4] = {0, 0, 0, 0};  // left, top, right, bottom
  int32_t resolution = 0;  // pixels per inch; 0 when unknown
};
// False when the server did not answer or does not know the queue.
bool CupsQueueDefaultsOf(const char* queue, CupsQueueDefaults* out);

// Answers false to stop the submission; force asks for the tick to run now (the caller otherwise paces it).
using CupsTickFn = bool (*)(void* data, bool force);
// Sends the PDF file as one job named jobName, with media as its media when not empty. A stopped submission
// cancels the job it made; the reason comes back as HostPrintErrorCancelled.
HostPrintError CupsSubmitPdf(const char* queue, const char* jobName, const char* media, const char* path,
                             CupsTickFn tick, void* data);
// Tests: called once the server has made a submitted job, before its document is sent (null: nothing).
void CupsSetJobMadeHookForTest(void (*fn)());
