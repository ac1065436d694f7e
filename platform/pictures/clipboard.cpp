/*
 * Moves pictures and text between the program and the host's clipboard. A put runs as
 * ClipOpenForPut, then the put calls, then ClipClose, and openForPut in the one shared state marks
 * that span. A query opens and closes the clipboard itself and gives its "none" answer during a
 * put. Text is converted between the program's set and UTF-8 in both directions, while a picture
 * travels as a record of mapping mode, extents and metafile handle. The watcher is told after a
 * put closes and when it is installed.
 */
#include "platform/pictures/clipboard.h"

#include <algorithm>
#include <cmath>

#include "host/clipboard/clipboard.h"
#include "host/metafile/metafile.h"
#include "platform/graphics/main_port.h"
#include "platform/pictures/picture.h"
#include "platform/text/line_ends.h"
#include "platform/text/str.h"
#include "platform/text/text_utf8.h"

namespace {

struct ClipState {
  bool openForPut = false;
  bool isotropic = false;
  ClipWatcherFn watcher = nullptr;
  ControlRecord* watcherControl = nullptr;
};

ClipState gClip;

HostWindow* Owner() {
  const MainPort* main = MainPortPeek();
  return main ? main->window : nullptr;
}

// A question asked with the clipboard opened and closed around it; false while it is open for writing.
template <typename Fn>
auto WithClipboard(Fn fn, decltype(fn()) none) {
  // The openForPut test comes first, so a query made during a put cannot reach HostCloseClipboard
  // below and end that put early.
  if (gClip.openForPut || !HostOpenClipboard(Owner())) return none;
  auto answer = fn();
  HostCloseClipboard();
  return answer;
}

int16_t PixelsOf(int32_t extent, double hundredthsPerPixel) {
  // Written as a negated comparison so that a NaN scale gives 1 as well, like zero and negative
  // ones.
  if (!(hundredthsPerPixel > 0)) return 1;
  // The sign of the extent is dropped. At 26.46 hundredths per pixel, 2646 gives 100 pixels; an
  // extent of 0 is raised to 1, and the upper limit keeps the cast within 16 bits.
  const double pixels = std::round(std::fabs(static_cast<double>(extent)) / hundredthsPerPixel);
  return static_cast<int16_t>(std::clamp(pixels, 1.0, 32767.0));
}

}  // namespace

bool ClipOpenForPut() {
  if (gClip.openForPut || !HostOpenClipboard(Owner())) return false;
  HostEmptyClipboard();
  gClip.openForPut = true;
  return true;
}

void ClipPutPicture(const Picture* picture) {
  if (!gClip.openForPut || !picture) return;
  HostMetafile* copy = HostMetafileCopy(picture->metafile);
  if (!copy) return;
  // The casts cut the extents to whole hundredths, and PixelsOf rounds on the way back: at 26.46
  // per pixel, 3 pixels give 79, and 79 / 26.46 = 2.99 rounds to 3 again.
  const HostMetafilePict record{
      gClip.isotropic ? ClipMappingIsotropic : ClipMappingAnisotropic,
      static_cast<int32_t>(picture->width * ScreenHundredthsMmPerPixelH()),
      static_cast<int32_t>(picture->height * ScreenHundredthsMmPerPixelV()), HostMetafileHandle(copy)};
  // The record on the clipboard carries the copy's handle, so the copy is freed only when the
  // clipboard refused the record.
  if (!HostSetClipboardData(HostCfMetafilePict, &record, sizeof record)) HostMetafileFree(copy);
}

void ClipPutText(const char* text) {
  if (!gClip.openForPut || !text) return;
  char* crlf = StrLfToCrLf(text);
  char* utf8 = Text8ToUtf8(crlf);
  // The byte count takes in the terminating zero, which ClipGetText leaves out again with size -
  // 1.
  HostSetClipboardData(HostCfText, utf8, static_cast<uint32_t>(StrLength(utf8)) + 1);
  StrFree(utf8);
  StrFree(crlf);
}

void ClipClose() {
  if (!gClip.openForPut) return;
  HostCloseClipboard();
  // Cleared before the watcher runs, so that a watcher asking ClipHasText or ClipHasPicture gets a
  // real answer and not the false of an open put.
  gClip.openForPut = false;
  ClipNotifyWatcher();
}

bool ClipHasPicture() {
  return WithClipboard([] { return HostIsClipboardFormatAvailable(HostCfMetafilePict); }, false);
}

bool ClipHasText() {
  return WithClipboard([] { return HostIsClipboardFormatAvailable(HostCfText); }, false);
}

Picture* ClipGetPicture() {
  return WithClipboard(
      []() -> Picture* {
        uint32_t size = 0;
        const auto* record = static_cast<const HostMetafilePict*>(HostGetClipboardData(HostCfMetafilePict, &size));
        if (!record || size != sizeof(HostMetafilePict)) return nullptr;
        // Copied while the clipboard is still open, so the picture handed out has a metafile of
        // its own to free.
        HostMetafile* copy = HostMetafileCopy(HostMetafileFromHandle(record->metafile));
        if (!copy) return nullptr;
        return PictNew(PixelsOf(record->xExt, ScreenHundredthsMmPerPixelH()),
                       PixelsOf(record->yExt, ScreenHundredthsMmPerPixelV()), copy);
      },
      static_cast<Picture*>(nullptr));
}

char* ClipGetText() {
  return WithClipboard(
      []() -> char* {
        uint32_t size = 0;
        const auto* utf8 = static_cast<const char*>(HostGetClipboardData(HostCfText, &size));
        if (!utf8 || size == 0) return nullptr;
        char* text = Text8FromUtf8(utf8, size - 1);
        if (!text) return nullptr;
        // The CR of each line end goes; a lone CR is a Return key of a key text and stays.
        char* stripped = TextCrLfToLfCopy(text, static_cast<uint32_t>(StrLength(text)));
        StrFree(text);
        return stripped;
      },
      static_cast<char*>(nullptr));
}

void ClipSetIsotropic(bool isotropic) { gClip.isotropic = isotropic; }

void ClipSetWatcher(ClipWatcherFn callback, ControlRecord* control) {
  gClip.watcher = callback;
  gClip.watcherControl = control;
  // A null callback removes the watcher; the call then does nothing.
  ClipNotifyWatcher();
}

void ClipGetWatcher(ClipWatcherFn* callback, ControlRecord** control) {
  *callback = gClip.watcher;
  *control = gClip.watcherControl;
}

void ClipNotifyWatcher() {
  if (gClip.watcher) gClip.watcher(gClip.watcherControl);
}

void ClipResetForTest() {
  // Ends an open put without telling the watcher, unlike ClipClose.
  if (gClip.openForPut) HostCloseClipboard();
  gClip = ClipState{};
}

namespace {

std::string CodecToUtf8(const char* text, uint32_t length) {
  // The text comes with a length, while Text8ToUtf8 takes a zero-terminated string; the copy
  // supplies the terminator.
  const std::string copy(text, length);
  char* utf8 = Text8ToUtf8(copy.c_str());
  std::string out(utf8);
  StrFree(utf8);
  return out;
}

std::string CodecFromUtf8(const char* utf8, uint32_t length) {
  char* text = Text8FromUtf8(utf8, length);
  if (!text) return std::string();
  std::string out(text);
  StrFree(text);
  return out;
}

}  // namespace

void ClipInstallTextCodec() {
  const HostClipTextCodec codec{CodecToUtf8, CodecFromUtf8};
  HostClipboardSetTextCodec(&codec);
}
