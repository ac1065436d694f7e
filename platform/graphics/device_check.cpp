/*
 * Tests a device context's raster capabilities and turns each gap into a line of a warning. Both
 * entry points run Check, which has DeviceCheckMissing build the list, wraps it in an intro and a
 * closing text and hands the result to the installed presenter. The strings belong to Check, which
 * frees them once the presenter returns.
 */
#include "platform/graphics/device_check.h"

#include "host/raster/blit.h"
#include "host/raster/dc.h"
#include "host/raster/dib.h"
#include "platform/graphics/draw_context.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"
#include "platform/resources/string_list.h"

namespace {

// Resource ids of the warning's texts (outside the string lists).
constexpr int32_t kScreenCaption = 15, kScreenIntro = 16, kAdvice = 17, kBigBitmaps = 18, kDibs = 19,
                   kStretch = 20, kStretchDibScreen = 21, kPrinterCaption = 22, kPrinterIntro = 23,
                   kStretchDibPrinter = 24, kClosing = 25;

DeviceWarningFn gPresenter;

// Stretching a 1 x 1 one-bit DIB far off the device: fails only when the driver returns its error value.
bool ProbeStretchDib(HostDc* dc) {
  struct {
    HostDibHeader header;
    HostRgbQuad colors[2];
  } info{};
  info.header = HostDibHeader{40, 1, 1, 1, 1, 0, 0, 2500, 2500, 0, 0};
  info.colors[1] = HostRgbQuad{255, 255, 255, 0};
  const uint8_t bits[4] = {};
  return HostStretchDIBits(dc, -4000, -4000, 1, 1, 0, 0, 1, 1, bits, &info.header, HostDibRgbColors, HostRopSrcCopy) !=
         HostGdiError;
}

// The first line is duplicated rather than stored, so that *list can be freed with StrFree whether
// it holds one line or several.
void AddLine(char** list, int32_t string) {
  const char* line = StringGetById(string);
  if (!*list) {
    *list = StrDuplicate(line);
    return;
  }
  // Built before the old list is freed, since the old list is one of its parts.
  char* joined = StrConcatList({*list, "\n\r", line});
  StrFree(*list);
  *list = joined;
}

void Check(HostDc* dc, bool printer) {
  char* missing = DeviceCheckMissing(dc, printer);
  if (!missing) return;
  char* text = FormatNewString("%s%\n\r\n\r%s% %s%", StringGetById(printer ? kPrinterIntro : kScreenIntro), missing,
                               StringGetById(kClosing));
  if (gPresenter) gPresenter(StringGetById(printer ? kPrinterCaption : kScreenCaption), text);
  StrFree(text);
  StrFree(missing);
}

}  // namespace

void DeviceCheckSetPresenter(DeviceWarningFn fn) { gPresenter = fn; }

char* DeviceCheckMissing(HostDc* dc, bool printer) {
  // No context gives the same null as a context with nothing missing, so Check stays silent.
  if (!dc) return nullptr;
  int32_t caps = HostDcDeviceCaps(dc, HostCapRasterCaps);
  char* list = nullptr;
  if (!(caps & HostRcBitmap64)) AddLine(&list, kBigBitmaps);
  if (!printer && !(caps & HostRcDiBitmap)) AddLine(&list, kDibs);
  if (!printer && !(caps & HostRcStretchBlt)) AddLine(&list, kStretch);
  // The probe runs only when the capability bit is absent; a driver that leaves the bit out but
  // still stretches the test DIB adds no line.
  if (!(caps & HostRcStretchDib) && !ProbeStretchDib(dc)) AddLine(&list, printer ? kStretchDibPrinter : kStretchDibScreen);
  if (list) AddLine(&list, kAdvice);
  return list;
}

void DeviceCheckScreen() { Check(PortScreenDc(), false); }

void DeviceCheckPrinterDc(HostDc* printerDc) { Check(printerDc, true); }
