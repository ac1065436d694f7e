// The printers: "PDF file", always first, then the queues of the CUPS server when one answers; and the blocks
// of a printer's default settings. The server is asked over a connection with short timeouts, so the list
// comes at once when there is none. Tests can point the calls at a server of their own, or empty the list.
#pragma once
#include <cstdint>

#include "host/printing/device_mode.h"

struct HostPrinterList;

HostPrinterList* HostPrintersList();
void HostPrinterListFree(HostPrinterList* list);
int32_t HostPrinterListCount(const HostPrinterList* list);
const char* HostPrinterListName(const HostPrinterList* list, int32_t index);  // null outside the list
HostPrinterDriver HostPrinterListDriver(const HostPrinterList* list, int32_t index);
int32_t HostPrinterListDefault(const HostPrinterList* list);  // the default's index; -1 when the list is empty

// A printer's blocks with its default settings. "PDF file": A4 upright at 300 pixels per inch into
// Document.pdf in the home folder. A queue: the server's default media with its margins and resolution (A4
// and 300 when the server gives none). False when the printer is not known or the server does not answer.
bool HostPrinterDefaults(const char* name, HostDevNames* names, HostDevMode* mode);
// The default printer's blocks: the server's default queue, else "PDF file"; false when the list is empty.
bool HostPrinterDefault(HostDevNames* names, HostDevMode* mode);

// The CUPS server asked from now on ("host", "host:port" or a socket path; null: libcups's own choice).
void HostPrintersUseServer(const char* server);
// Tests: no printer at all, not even "PDF file".
void HostPrintersSetNoneForTest(bool none);
