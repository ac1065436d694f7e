// A PDF document written with cairo through the host's file calls into a file made new for it: every write is
// checked, and the caller's tick runs between the writes and the strips of a page so that long work can be
// stopped. A page is a raster placed at an offset on a page of the document's size; it is cut into strips
// painted with one row of overlap, which bounds the work between two ticks and leaves no seam between them.
#pragma once
#include <cstdint>

#include "host/printing/print_errors.h"

struct HostSurface;
struct PdfStream;

// Answers false to stop the document at once.
using PdfTickFn = bool (*)(void* data);

// Null, with the reason, when the file cannot be made (a file of that name exists) or the writer refuses.
PdfStream* PdfStreamNew(const char* path, double widthPoints, double heightPoints, PdfTickFn tick, void* data,
                        HostPrintError* error);
// The raster at (x, y) points, each pixel scale points wide and high. False, with the reason, when a write,
// the writer or a tick failed; the document is then dead and must be discarded.
bool PdfStreamAddPage(PdfStream* pdf, const HostSurface* raster, double x, double y, double scale,
                      HostPrintError* error);
// Completes the document, pushes it to the disk and closes the file, and frees the stream; false (the file
// deleted) on failure.
bool PdfStreamFinish(PdfStream* pdf, HostPrintError* error);
// Drops the document: nothing more is written, the file is closed and deleted, the stream freed.
void PdfStreamDiscard(PdfStream* pdf);

// Tests: the next write of any document fails with that errno value (ENOSPC: a full disk); 0 clears it.
void PdfStreamFailNextWriteForTest(int32_t error);
