// Pictures: recorded drawings. A picture is a memory metafile with the width and height it was recorded at,
// recorded through a metafile port (a graphics port of kind 5 whose context writes metafile records) and drawn
// by playing it into the current port at its recorded coordinates (0..width, 0..height).
#pragma once
#include <cstdint>

#include "platform/graphics/graphics_port.h"
#include "platform/graphics/rect16.h"

struct HostDc;
struct HostMetafile;

struct Picture {
  int16_t width;
  int16_t height;
  HostMetafile* metafile;  // owned
};

struct MetafilePort {
  GraphicsPort port;  // kind 5, colour 1
  int16_t width;
  int16_t height;
  HostDc* dc;    // the recording context
  uint8_t flag;  // kept as handed over; nothing on this platform reads it
};

// A recording port on a new memory metafile, made current.
MetafilePort* PictBeginRecording(int16_t width, int16_t height, uint8_t flag);
// A port on a recording context: made current, window extent (width, height) and origin (0, 0), the screen
// palette selected and realized when the main port's palette is in use, StyleStandard in use.
MetafilePort* PictOpenRecordingPort(HostDc* context, int16_t width, int16_t height, uint8_t flag);
// Closes the recording and frees the port (the main port is made current first when it was current).
Picture* PictEndRecording(MetafilePort* port);
// Frees a port without closing its context (the context's owner closes it); the main port is made current
// first when it was current.
void PictFreeRecordingPort(MetafilePort* port);
// Plays the picture into the current port at its recorded coordinates; the rectangle is not used.
void PictDraw(Rect16 destination, const Picture* picture);
void PictGetRect(const Picture* picture, Rect16* out);  // {0, 0, height, width}
void PictFree(Picture* picture);                         // null is ignored
// A picture of a metafile (taken over).
Picture* PictNew(int16_t width, int16_t height, HostMetafile* metafile);

// Start-up: metafile ports reach their recording contexts through the drawing context.
void PictInstall();
