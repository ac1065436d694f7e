// Offscreen bitmap ports: one-bit bitmaps (the views' layers, masks) and bitmaps like the screen, their pixel
// formats, and bitmap resources loaded as ports. Every live port is on one list, freed at shut-down. Sizes are
// checked: a side outside 1..32767 makes no port, and the derived counts (byte size, colour capacity) are held
// to their fields' ranges instead of wrapping.
#pragma once
#include <cstdint>

#include "platform/graphics/color_list.h"
#include "platform/graphics/graphics_port.h"
#include "platform/graphics/rect16.h"

struct HostBitmap;
struct HostDc;

struct BitmapPort {
  GraphicsPort port;  // kind 2; colour flag 0 for a one-bit monochrome bitmap
  int16_t width;
  int16_t height;
  uint16_t depth;
  int32_t byteSize;  // depth x height x (((width + 31) >> 5) << 2) + 21
  HostBitmap* bitmap;
  uint16_t colorsUsed;
  int16_t colorCapacity;
  BitmapPort* next;  // the bitmap-port list
  BitmapPort* prev;
};

enum BitmapFormatKind : uint16_t {
  BitmapFormatIndexed = 1,
  BitmapFormatDirect = 2,
};

struct BitmapFormat {
  uint16_t kind;
  ColorList colors;  // indexed
  int32_t three;     // indexed: always 3
  uint16_t depth;    // direct
  uint8_t colourFlag;  // direct: always 1
};

struct BitmapSpec {
  int16_t width;
  int16_t height;
  BitmapFormat format;
};

struct BitmapDirectSpec {
  int16_t width;
  int16_t height;
  uint16_t depth;
};

struct BitmapIndexedSpec {
  int16_t width;
  int16_t height;
  uint32_t count;
  const Color16* colors;
};

BitmapPort* BmpNew(int16_t width, int16_t height, bool likeScreen);
BitmapPort* BmpNewMono(int16_t width, int16_t height);
BitmapPort* BmpNewDirect(const BitmapDirectSpec* desc);
BitmapPort* BmpNewDirectOnDc(const BitmapDirectSpec* desc, HostDc* dc);
BitmapPort* BmpNewIndexed(const BitmapIndexedSpec* desc);
BitmapPort* BmpNewFromSpec(const BitmapSpec* desc);
void BmpFree(BitmapPort* b);
void BmpFreeAll();
bool BmpIsLive(const BitmapPort* b);  // b is a port not yet freed (compared, never read)

void BmpBounds(const BitmapPort* b, Rect16* out);
uint8_t BmpFlag(const BitmapPort* b);
uint16_t BmpDepth(const BitmapPort* b);
uint16_t BmpColorsUsed(const BitmapPort* b);
int32_t BmpByteSize(const BitmapPort* b);
void BmpAddMonoBytes(int16_t width, int16_t height, int32_t* a, int32_t* b);

void BmpGetFormat(const BitmapPort* b, BitmapFormat* out);
bool BmpGetColors(const BitmapPort* b, ColorList* out);
bool BmpReplaceColors(BitmapPort* b, const ColorList* colors);  // not supported: false

BitmapFormat* BitmapFormatOfScreen(const GraphicsPort* port);
void BitmapFormatDispose(BitmapFormat* format);

// Resource bitmaps (images, masks, title masks) larger than this on a side are refused as damaged.
constexpr int32_t BmpResourceMaxSide = 2048;
BitmapPort* BmpLoadResource(uint16_t id);
BitmapPort* BmpLoadMonoResource(uint16_t id);
BitmapPort* BmpLoadColorImage(uint16_t n);
BitmapPort* BmpLoadMonoImage(uint16_t n);
BitmapPort* BmpLoadImageMask(uint16_t n);

// A new bitmap port of the picture's size (BmpNew), white, with the picture played into it; the picture is
// freed. The drawing state is as before. Null (the picture still freed) when no port of that size can be had.
struct Picture;
BitmapPort* PictRenderToBitmap(Picture* picture, bool likeScreen);

// For the drawing context.
void BmpListInit();
