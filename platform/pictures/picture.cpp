/*
 * Records drawings into memory metafiles and plays them back. PictBeginRecording wraps a new
 * recording context in a port and makes it current; PictEndRecording closes the context and hands
 * the metafile to a Picture, which owns it until PictFree. PictInstall must come before drawing
 * through such a port, since it supplies the function that finds the port's context.
 * PictOpenRecordingPort and PictFreeRecordingPort serve callers that keep the recording context
 * themselves.
 */
#include "platform/pictures/picture.h"

#include "host/metafile/metafile.h"
#include "host/metafile/metafile_player.h"
#include "host/metafile/metafile_recorder.h"
#include "host/raster/dc.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"

namespace {

// The cast relies on the GraphicsPort being the first member of MetafilePort, so both have the
// same address.
HostDc* RecordingDc(GraphicsPort* port) { return reinterpret_cast<MetafilePort*>(port)->dc; }

const PortDeviceHost kMetafileHost{RecordingDc};

void LeaveIfCurrent(MetafilePort* port) {
  // The callers free the port next, so it must not stay the current one.
  if (PortCurrent() == &port->port) PortSetMain(nullptr);
}

}  // namespace

void PictInstall() { PortSetMetafileHost(&kMetafileHost); }

MetafilePort* PictBeginRecording(int16_t width, int16_t height, uint8_t flag) {
  return PictOpenRecordingPort(HostMetafileRecordNew(), width, height, flag);
}

MetafilePort* PictOpenRecordingPort(HostDc* context, int16_t width, int16_t height, uint8_t flag) {
  auto* port = static_cast<MetafilePort*>(MemAlloc(sizeof(MetafilePort)));
  *port = MetafilePort{{PortKindMetafile, 1}, width, height, context, flag};
  PortSetMetafile(port);
  HostDcSetWindowExt(context, width, height);
  HostDcSetWindowOrg(context, 0, 0);
  const MainPort* main = MainPortPeek();
  if (main && main->paletted && main->palette) {
    HostDcSelectPalette(context, main->palette, false);
    HostDcRealizePalette(context);
  }
  PortUseStyle(StyleStandard);
  return port;
}

void PictFreeRecordingPort(MetafilePort* port) {
  if (!port) return;
  LeaveIfCurrent(port);
  MemFree(port);
}

Picture* PictEndRecording(MetafilePort* port) {
  if (!port) return nullptr;
  LeaveIfCurrent(port);
  // Closing can yield no metafile; the result is then null, but the port is freed all the same.
  HostMetafile* metafile = HostMetafileRecordClose(port->dc);
  Picture* picture = metafile ? PictNew(port->width, port->height, metafile) : nullptr;
  MemFree(port);
  return picture;
}

// The picture takes over the metafile, so the caller must not free it afterwards.
Picture* PictNew(int16_t width, int16_t height, HostMetafile* metafile) {
  auto* picture = static_cast<Picture*>(MemAlloc(sizeof(Picture)));
  *picture = Picture{width, height, metafile};
  return picture;
}

void PictDraw(Rect16 /*destination*/, const Picture* picture) {
  HostDc* dc = PortCurrentDc();
  if (dc && picture) HostPlayMetafile(dc, picture->metafile);
}

void PictGetRect(const Picture* picture, Rect16* out) { *out = Rect16{0, 0, picture->height, picture->width}; }

void PictFree(Picture* picture) {
  if (!picture) return;
  HostMetafileFree(picture->metafile);
  MemFree(picture);
}
