/*
 * Records drawings into metafiles, plays them back, renders them to one-bit bitmaps and keeps one
 * picture as a clipboard in memory. A recording runs from PictBeginRecording to PictEndRecording,
 * which frees the port and passes its metafile to a new Picture. The clipboard picture is copied
 * on the way in and on the way out, so each side frees its own.
 */
#include "platform/pictures/picture_standin.h"

#include "host/metafile/metafile.h"
#include "host/metafile/metafile_player.h"
#include "host/metafile/metafile_recorder.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"

namespace {

// The cast relies on the port being the first member of MetafilePort.
HostDc* MetafileDc(GraphicsPort* port) { return reinterpret_cast<MetafilePort*>(port)->dc; }
constexpr PortDeviceHost kMetafileHost{MetafileDc};

Picture* gClipPicture = nullptr;

Picture* Copy(const Picture* p) {
  auto* c = static_cast<Picture*>(MemAlloc(sizeof(Picture)));
  c->width = p->width;
  c->height = p->height;
  c->metafile = HostMetafileCopy(p->metafile);
  return c;
}

}  // namespace

MetafilePort* PictBeginRecording(int16_t width, int16_t height, int16_t) {
  // Set at each recording, so no separate start-up call is needed before drawing into the port.
  PortSetMetafileHost(&kMetafileHost);
  auto* m = static_cast<MetafilePort*>(MemAlloc(sizeof(MetafilePort)));
  m->port = GraphicsPort{PortKindMetafile, 1};
  m->width = width;
  m->height = height;
  m->dc = HostMetafileRecordNew();
  HostDcSetWindowOrg(m->dc, 0, 0);
  HostDcSetWindowExt(m->dc, width, height);
  PortSetMetafile(m);
  return m;
}

Picture* PictEndRecording(MetafilePort* port) {
  // The port is freed below and must not stay current. The caller has to pass a port, as null is
  // not tested for.
  if (PortCurrent() == &port->port) PortSetNone();
  auto* p = static_cast<Picture*>(MemAlloc(sizeof(Picture)));
  p->width = port->width;
  p->height = port->height;
  p->metafile = HostMetafileRecordClose(port->dc);
  MemFree(port);
  return p;
}

void PictDraw(Rect16, Picture* picture) {
  if (HostDc* dc = PortCurrentDc()) HostPlayMetafile(dc, picture->metafile);
}

void PictFree(Picture* picture) {
  if (!picture) return;
  HostMetafileFree(picture->metafile);
  MemFree(picture);
}

BitmapPort* PictRenderToBitmap(Picture* picture) {
  BitmapPort* b = BmpNewMono(picture->width, picture->height);
  PortState state;
  PortSaveState(&state);
  PortSetBitmap(b);
  PortUseStyle(StyleInverse);
  // Fills the whole bitmap first, so that the picture is played over known pixels and not over
  // whatever the bitmap held.
  DrawRectFillXY(0, 0, picture->width, picture->height);
  PictDraw(Rect16{0, 0, picture->height, picture->width}, picture);
  PortRestoreState(&state);
  return b;
}

void ClipPutPicture(Picture* picture) {
  // The old copy goes first, so putting a null picture just empties the clipboard.
  ClipClearPictureStandin();
  if (picture) gClipPicture = Copy(picture);
}

bool ClipHasPicture() { return gClipPicture != nullptr; }

Picture* ClipGetPicture() { return gClipPicture ? Copy(gClipPicture) : nullptr; }

void ClipClearPictureStandin() {
  PictFree(gClipPicture);
  gClipPicture = nullptr;
}
