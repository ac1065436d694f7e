// A printer: its context and its device-names and device-mode blocks, with the page geometry derived from the
// context in device pixels relative to the printable area's origin (so the paper usually starts at a negative
// top and left). Made from the default printer without a dialog; the print dialogs give it a new context.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

struct HostPrinterDc;
struct HostDevNames;
struct HostDevMode;

struct PrinterRecord {
  Rect16 paper;      // the physical page
  Rect16 printable;  // {0, 0, printable height, printable width}
  int16_t resolutionX;  // device pixels per inch
  int16_t resolutionY;
  int16_t resolutionX2;  // the same again
  int16_t resolutionY2;
  uint8_t valid;  // 1 for a record made from the default printer
  HostPrinterDc* context;
  HostDevNames* names;
  HostDevMode* mode;
};

// Null when there is no printer.
PrinterRecord* PrinterNewDefault();
bool PrinterIsValid(const PrinterRecord* printer);
// Deletes the context and frees the record; no job may run on it.
void PrinterFree(PrinterRecord* printer);
void PrinterComputeGeometry(PrinterRecord* printer);
// Changing the resolution is not supported: both answer false.
bool PrinterSetResolution(PrinterRecord* printer, int16_t resolutionX, int16_t resolutionY);
bool PrinterTrySetResolution(PrinterRecord* printer, int16_t resolutionX, int16_t resolutionY);
// The record takes a new context (its own from now on) and blocks; the old context is deleted and the
// geometry computed again.
void PrinterTakeContext(PrinterRecord* printer, HostPrinterDc* context, const HostDevNames* names,
                        const HostDevMode* mode);

// The check of the printer driver's capabilities, with its warning (graphics' device check).
void DeviceCheckPrinter(PrinterRecord* printer);
