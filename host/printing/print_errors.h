// Why a printing step failed, in the numbering the platform's error table reads: out of memory, a full print
// queue, no spool space (a full disk) and a cancelled job keep the system's numbers; every other failure has a
// number of its own above them. An errno value is never passed on as it is: ENOSPC is 28, the table's "out of
// paper".
#pragma once
#include <cstdint>

enum HostPrintError : uint32_t {
  HostPrintErrorNone = 0,
  HostPrintErrorNoMemory = 8,
  HostPrintErrorQueueFull = 61,
  HostPrintErrorNoSpoolSpace = 62,
  HostPrintErrorCancelled = 63,
  HostPrintErrorFile = 0x7101,      // the output file could not be made, written or put in place
  HostPrintErrorServer = 0x7102,    // the print server did not answer or refused the job
  HostPrintErrorEncoding = 0x7103,  // the PDF writer failed
  HostPrintErrorOrder = 0x7104,     // a step out of order: no document, no page begun, a job already open
};

// A failed file call's errno: a full disk or quota is no spool space, no memory is out of memory, anything
// else a file error.
HostPrintError HostPrintErrorFromErrno(int32_t error);

// The error of the last printing step that failed.
HostPrintError HostPrintLastError();
void HostPrintSetLastError(HostPrintError error);
