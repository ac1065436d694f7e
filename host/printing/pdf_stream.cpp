#include "host/printing/pdf_stream.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <new>
#include <string>

#include "host/files/file_io.h"
#include "host/raster/surface.h"

struct PdfStream {
  cairo_surface_t* surface = nullptr;
  HostFile file = HostNoFile;
  std::string path;
  PdfTickFn tick = nullptr;
  void* data = nullptr;
  bool dead = false;  // a write or tick failed, or the document is being dropped: nothing more is written
  HostPrintError error = HostPrintErrorNone;
};

namespace {

constexpr int32_t kStripPixels = 1 << 18;  // about a megabyte of pixels between two ticks

constexpr auto kSyncPoll = std::chrono::milliseconds(10);

int32_t gFailNextWrite;  // errno value of the next write's hooked failure, 0 for none

// One write through the host's file calls; the errno value of a failure, 0 when all bytes went.
int32_t WriteAll(HostFile file, const unsigned char* data, unsigned int length) {
  if (gFailNextWrite != 0) {
    const int32_t error = gFailNextWrite;
    gFailNextWrite = 0;
    return error;
  }
  uint32_t done = 0;
  errno = 0;
  if (HostFileWrite(file, data, length, &done)) return 0;
  return errno != 0 ? errno : EIO;
}


void Kill(PdfStream* pdf, HostPrintError error) {
  if (!pdf->dead && pdf->error == HostPrintErrorNone) pdf->error = error;
  pdf->dead = true;
}

// Pushes the document to the storage device, so that the rename after it never leaves an empty file; the
// errno value of a failure, 0 on success. A large file takes the device a while: the sync waits on a thread of
// its own, as a system's writeback would, while the tick keeps running here; a stop asked meanwhile marks the
// document as cancelled once the device is done with the file.
int32_t SyncFile(PdfStream* pdf) {
  const HostFile file = pdf->file;
  std::future<int32_t> synced = std::async(std::launch::async, [file] { return fsync(file) == 0 ? 0 : errno; });
  bool stopped = false;
  while (synced.wait_for(kSyncPoll) != std::future_status::ready) {
    if (!stopped && !pdf->tick(pdf->data)) stopped = true;
  }
  const int32_t failure = synced.get();
  if (stopped && failure == 0) Kill(pdf, HostPrintErrorCancelled);
  return failure;
}

cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
  auto* pdf = static_cast<PdfStream*>(closure);
  if (pdf->dead) return CAIRO_STATUS_WRITE_ERROR;
  if (!pdf->tick(pdf->data)) {
    Kill(pdf, HostPrintErrorCancelled);
    return CAIRO_STATUS_WRITE_ERROR;
  }
  if (const int32_t failure = WriteAll(pdf->file, data, length)) {
    Kill(pdf, HostPrintErrorFromErrno(failure));
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

HostPrintError FromCairo(cairo_status_t status) {
  return status == CAIRO_STATUS_NO_MEMORY ? HostPrintErrorNoMemory : HostPrintErrorEncoding;
}

// The reason a document went wrong: what a write or tick reported, else what cairo says.
bool Check(PdfStream* pdf, cairo_status_t status, HostPrintError* error) {
  if (status == CAIRO_STATUS_SUCCESS && !pdf->dead) status = cairo_surface_status(pdf->surface);
  if (status == CAIRO_STATUS_SUCCESS && !pdf->dead) return true;
  Kill(pdf, FromCairo(status));
  *error = pdf->error;
  return false;
}

// Rows [top, top + rows) of the raster as a cairo image (0x00RRGGBB words); null when it cannot be had.
cairo_surface_t* StripImage(const HostSurface* raster, int32_t top, int32_t rows) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, raster->width, rows);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return nullptr;
  }
  cairo_surface_flush(image);
  uint8_t* base = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int32_t j = 0; j < rows; ++j) {
    auto* out = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(j) * stride);
    const uint32_t* in = raster->format == HostFormatRgb32 ? HostSurfaceRow32(raster, top + j) : nullptr;
    for (int32_t i = 0; i < raster->width; ++i) {
      const HostColor c = in ? in[i] : HostSurfaceGetPixel(raster, i, top + j);
      out[i] = uint32_t{HostRed(c)} << 16 | uint32_t{HostGreen(c)} << 8 | HostBlue(c);
    }
  }
  cairo_surface_mark_dirty(image);
  return image;
}

}  // namespace

PdfStream* PdfStreamNew(const char* path, double widthPoints, double heightPoints, PdfTickFn tick, void* data,
                        HostPrintError* error) {
  auto* pdf = new (std::nothrow) PdfStream;
  if (!pdf) {
    *error = HostPrintErrorNoMemory;
    return nullptr;
  }
  pdf->path = path;
  pdf->tick = tick;
  pdf->data = data;
  pdf->file = HostFileCreateNew(path, HostAccessWrite, 0);
  if (pdf->file == HostNoFile) {
    *error = HostPrintErrorFile;
    delete pdf;
    return nullptr;
  }
  pdf->surface = cairo_pdf_surface_create_for_stream(Write, pdf, widthPoints, heightPoints);
  if (!Check(pdf, CAIRO_STATUS_SUCCESS, error)) {
    PdfStreamDiscard(pdf);
    return nullptr;
  }
  return pdf;
}

bool PdfStreamAddPage(PdfStream* pdf, const HostSurface* raster, double x, double y, double scale,
                      HostPrintError* error) {
  if (!Check(pdf, CAIRO_STATUS_SUCCESS, error)) return false;
  cairo_t* cr = cairo_create(pdf->surface);
  const int32_t stripRows = std::max<int32_t>(1, kStripPixels / raster->width);
  for (int32_t top = 0; top < raster->height && !pdf->dead; top += stripRows) {
    if (!pdf->tick(pdf->data)) {
      Kill(pdf, HostPrintErrorCancelled);
      break;
    }
    // One row more than the strip: the next strip covers it again, so no gap shows between the two.
    const int32_t rows = std::min(stripRows + 1, raster->height - top);
    cairo_surface_t* image = StripImage(raster, top, rows);
    if (!image) {
      Kill(pdf, HostPrintErrorNoMemory);
      break;
    }
    cairo_save(cr);
    cairo_translate(cr, x, y + top * scale);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);  // the document keeps its own reference until the page is written
  }
  if (!pdf->dead) cairo_show_page(cr);
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  return Check(pdf, status, error);
}

bool PdfStreamFinish(PdfStream* pdf, HostPrintError* error) {
  if (Check(pdf, CAIRO_STATUS_SUCCESS, error)) {
    cairo_surface_finish(pdf->surface);
    if (Check(pdf, CAIRO_STATUS_SUCCESS, error)) {
      cairo_surface_destroy(pdf->surface);
      pdf->surface = nullptr;
      const int32_t failure = SyncFile(pdf);
      if (HostFileClose(pdf->file) && failure == 0 && !pdf->dead) {
        delete pdf;
        return true;
      }
      pdf->file = HostNoFile;
      *error = failure != 0 ? HostPrintErrorFromErrno(failure) : pdf->dead ? pdf->error : HostPrintErrorFile;
    }
  }
  PdfStreamDiscard(pdf);
  return false;
}

void PdfStreamDiscard(PdfStream* pdf) {
  if (!pdf) return;
  pdf->dead = true;
  if (pdf->surface) cairo_surface_destroy(pdf->surface);
  if (pdf->file != HostNoFile) HostFileClose(pdf->file);
  HostFileDelete(pdf->path.c_str());
  delete pdf;
}

void PdfStreamFailNextWriteForTest(int32_t error) { gFailNextWrite = error; }
