// The check of the display's and a printer's drawing capabilities: each missing capability the program relies
// on adds a line to a warning shown once. The warning goes through a presenter that the alert machinery
// installs; without one it is composed and dropped.
#pragma once

struct HostDc;

using DeviceWarningFn = void (*)(const char* caption, const char* text);
void DeviceCheckSetPresenter(DeviceWarningFn fn);

void DeviceCheckScreen();
// The printer's context, as printing opens it.
void DeviceCheckPrinterDc(HostDc* printerDc);

// The list of missing capabilities of a context ("\n\r" between lines, the closing advice last), or null when
// nothing is missing; the caller frees it with StrFree.
char* DeviceCheckMissing(HostDc* dc, bool printer);
