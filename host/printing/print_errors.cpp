/*
 * Sorts errno values into printing errors and keeps the last failure in one variable shared by all
 * printer contexts; reading it does not clear it.
 */
#include "host/printing/print_errors.h"

#include <cerrno>

namespace {

HostPrintError gLastError = HostPrintErrorNone;

}  // namespace

HostPrintError HostPrintErrorFromErrno(int32_t error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return HostPrintErrorNoSpoolSpace;
    case ENOMEM:
      return HostPrintErrorNoMemory;
    default:
      return HostPrintErrorFile;
  }
}

HostPrintError HostPrintLastError() { return gLastError; }
void HostPrintSetLastError(HostPrintError error) { gLastError = error; }
