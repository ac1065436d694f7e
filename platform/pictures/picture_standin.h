// STAND-IN until the pictures module lands: recording a picture through a metafile port, playing it back, and a
// clipboard picture kept in memory beside the text clipboard. Only what the equation lists' Copy calls.
#pragma once
#include <cstdint>

#include "platform/graphics/graphics_port.h"
#include "platform/graphics/rect16.h"

struct BitmapPort;
struct HostDc;
struct HostMetafile;

struct MetafilePort {
  GraphicsPort port;  // kind 5
  int16_t width;
  int16_t height;
  HostDc* dc;
};

struct Picture {
  int16_t width;
  int16_t height;
  HostMetafile* metafile;
};

// A recording port of the size, made current.
MetafilePort* PictBeginRecording(int16_t width, int16_t height, int16_t flag);
Picture* PictEndRecording(MetafilePort* port);  // the port is freed
void PictDraw(Rect16 destination, Picture* picture);
void PictFree(Picture* picture);
BitmapPort* PictRenderToBitmap(Picture* picture);  // a one-bit bitmap of the picture's size

void ClipPutPicture(Picture* picture);  // a copy
bool ClipHasPicture();
Picture* ClipGetPicture();  // a new picture, or null
void ClipClearPictureStandin();
