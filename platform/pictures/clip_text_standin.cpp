/*
 * Puts text on the clipboard in a session: ClipOpenForPut empties it, ClipPutText works only while
 * the session is open, and ClipClose ends it and calls the watcher.
 */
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
  // Line ends go out as CR LF and ClipGetText strips the CRs again, so "a\nb" is put as 4
  // characters.
  char* crlf = StrLfToCrLf(text);
  HostClipTextStandinPut(crlf, static_cast<int32_t>(StrLength(crlf)));
  StrFree(crlf);
}

void ClipClose() {
  if (!gClip.openForPut) return;
  gClip.openForPut = false;
  // The flag is already cleared, so a watcher that asks ClipHasText gets the real answer.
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
  // A new watcher is called at once, without waiting for the next change.
  ClipNotifyWatcher();
}

void ClipGetWatcher(ClipWatcherFn* fn, ControlRecord** control) {
  *fn = gClip.watcher;
  *control = gClip.watched;
}

void ClipNotifyWatcher() {
  if (gClip.watcher) gClip.watcher(gClip.watched);
}
