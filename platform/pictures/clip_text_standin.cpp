#include "platform/pictures/clip_text_standin.h"

#include "host/window/clip_text_standin.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"

namespace {

struct ClipState {
  bool openForPut = false;
  ClipWatcherFn watcher = nullptr;
  ControlRecord* watched = nullptr;
};

ClipState gClip;

}  // namespace

bool ClipOpenForPut() {
  if (gClip.openForPut) return false;
  gClip.openForPut = true;
  HostClipTextStandinClear();
  return true;
}

void ClipPutText(const char* text) {
  if (!gClip.openForPut || !text) return;
  char* crlf = StrLfToCrLf(text);
  HostClipTextStandinPut(crlf, static_cast<int32_t>(StrLength(crlf)));
  StrFree(crlf);
}

void ClipClose() {
  if (!gClip.openForPut) return;
  gClip.openForPut = false;
  ClipNotifyWatcher();
}

bool ClipHasText() { return !gClip.openForPut && HostClipTextStandinHas(); }

char* ClipGetText() {
  const char* text = HostClipTextStandinGet();
  return text ? TextStripCrCopy(text, StrLength(text)) : nullptr;
}

void ClipSetWatcher(ClipWatcherFn fn, ControlRecord* control) {
  gClip.watcher = fn;
  gClip.watched = control;
  ClipNotifyWatcher();
}

void ClipGetWatcher(ClipWatcherFn* fn, ControlRecord** control) {
  *fn = gClip.watcher;
  *control = gClip.watched;
}

void ClipNotifyWatcher() {
  if (gClip.watcher) gClip.watcher(gClip.watched);
}

char* StrLfToCrLf(const char* text) {
  uint32_t n = 0;
  for (const char* p = text; *p; ++p) n += *p == '\n' ? 2 : 1;
  auto* out = static_cast<char*>(MemAlloc(n + 1));
  char* q = out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') *q++ = '\r';
    *q++ = *p;
  }
  *q = 0;
  return out;
}

char* TextStripCrCopy(const char* text, uint32_t length) {
  auto* out = static_cast<char*>(MemAlloc(length + 1));
  char* q = out;
  for (uint32_t i = 0; i < length && text[i]; ++i)
    if (text[i] != '\r') *q++ = text[i];
  *q = 0;
  return out;
}
