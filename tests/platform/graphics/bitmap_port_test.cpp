/*
 * Checks bitmap ports and the pixel buffers that are copied to and from them. The port tests make
 * ports through the constructors and the resource loaders, then read back format fields, sizes,
 * pixels and the current port. That current port is shared state: loading a one-bit copy must
 * leave it alone, while freeing the current bitmap or writing a buffer to it moves it to the main
 * port. The buffer tests cover one, eight and twenty-four bits per pixel. Buffers start with the
 * bottom row while ports count from the top, so row numbers are mirrored between them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/drawing_fixture.h"
#include "platform/events/object_hooks.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/graphics/port_blit.h"

namespace {

using Rows = std::vector<std::string>;

class BitmapPortTest : public DrawingTest {};

// Compares the stored fields of a port from each constructor with the depth of the host bitmap
// behind it. The colours decide the format of an indexed port: just white and black gives one bit,
// while a third colour moves it to the screen's 24 bits with 3 colours in use.
TEST_F(BitmapPortTest, ConstructorsGiveTheirFormats) {
  const Color16 white{0xFFFF, 0xFFFF, 0xFFFF}, black{0, 0, 0}, red{0xFFFF, 0, 0};
  const Color16 whiteBlack[2] = {white, black}, withRed[3] = {white, black, red};
  BitmapIndexedSpec wb{10, 4, 2, whiteBlack}, wr{10, 4, 3, withRed};
  BitmapDirectSpec direct{10, 4, 24};
  struct Case {
    const char* name;
    BitmapPort* port;
    uint8_t flag;
    uint16_t depth;
    uint16_t used;
    int16_t capacity;
    uint16_t surfaceBits;
  };
  const Case cases[] = {
      {"mono", BmpNewMono(10, 4), 0, 1, 2, 2, 1},
      {"indexed white and black is one-bit with the colour flag", BmpNewIndexed(&wb), 1, 1, 2, 2, 1},
      {"indexed colours are like the screen", BmpNewIndexed(&wr), 1, 24, 3, INT16_MAX, 24},
      {"direct", BmpNewDirect(&direct), 1, 24, UINT16_MAX, INT16_MAX, 24},
      {"like the screen", BmpNew(10, 4, true), 1, 24, UINT16_MAX, INT16_MAX, 24},
      {"not like the screen", BmpNew(10, 4, false), 1, 1, 2, 2, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NE(k.port, nullptr);
    EXPECT_EQ(k.port->port.kind, PortKindBitmap);
    EXPECT_EQ(BmpFlag(k.port), k.flag);
    EXPECT_EQ(BmpDepth(k.port), k.depth);
    EXPECT_EQ(BmpColorsUsed(k.port), k.used);
    EXPECT_EQ(k.port->colorCapacity, k.capacity);
    // The size is counted per bit plane. A row of 10 pixels rounds up to 32 bits, or 4 bytes, and
    // is multiplied by the 4 rows and the depth before a constant 21 is added. One bit gives 1 * 4
    // * 4 + 21 = 37, and 24 bits give 24 * 4 * 4 + 21 = 405.
    EXPECT_EQ(BmpByteSize(k.port), k.depth * 4 * 4 + 21);
    HostBitmapInfo info;
    HostBitmapGetInfo(k.port->bitmap, &info);
    EXPECT_EQ(info.bitsPixel, k.surfaceBits);
    EXPECT_EQ(info.width, 10);
    Rect16 bounds;
    BmpBounds(k.port, &bounds);
    // Rect16 lists top, left, bottom, right, so a port 10 wide and 4 high ends in 4, 10.
    EXPECT_TRUE(RectEqual(bounds, Rect16{0, 0, 4, 10}));
  }
}

// A zero or negative side gives null and not an empty port, so callers must test the result.
TEST_F(BitmapPortTest, SizesAreCheckedAndDerivedCountsDoNotWrap) {
  EXPECT_EQ(BmpNewMono(0, 5), nullptr);
  EXPECT_EQ(BmpNewMono(5, -1), nullptr);
  EXPECT_EQ(BmpNew(-3, 3, true), nullptr);
  // Two to the power of 32 colours fits neither 16-bit field, so both are held at their maximum.
  BitmapDirectSpec deep{1, 1, 32};
  BitmapPort* b = BmpNewDirect(&deep);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->colorCapacity, INT16_MAX);
  EXPECT_EQ(b->colorsUsed, UINT16_MAX);
  BitmapPort* big = BmpNewMono(32767, 32767);
  ASSERT_NE(big, nullptr);
  // 32767 pixels round up to 4096 bytes a row, and 32767 such rows plus 21 make 134213653, which
  // still fits in 32 bits.
  EXPECT_EQ(BmpByteSize(big), 1 * 32767 * 4096 + 21);
  int32_t a = 1, c = 2;
  // Both totals grow by the same amount: 16 pixels take 2 bytes a row, times 3 rows is 6. Rows are
  // not padded to 4 bytes here, unlike in BmpByteSize.
  BmpAddMonoBytes(16, 3, &a, &c);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(c, 8);
}

// A freed port must not stay current, or later drawing would go through a dangling pointer.
TEST_F(BitmapPortTest, FreeingTheCurrentBitmapMakesTheMainPortCurrent) {
  BitmapPort* b = BmpNewMono(3, 3);
  PortSetBitmap(b);
  BmpFree(b);
  EXPECT_EQ(PortCurrent(), &MainPortGet()->port);
}

TEST_F(BitmapPortTest, DisposeHookFreesTheBitmapPortItWasGiven) {
  ObjectHooks hooks;
  ObjectHooksInit(&hooks);
  BitmapPort* b = BmpNewMono(3, 3);
  // The port is bound at registration. The call below passes null, so the hook can get the port
  // only from here.
  CallbackListAdd(&hooks.listeners, DisposeHookFreeBitmap, b);
  CallbackListCallAll(&hooks.listeners, nullptr);
  ObjectHooksClear(&hooks);
  // Freed: the list of live ports no longer holds it, so freeing all finds nothing of it (the sanitizer checks).
  BmpFreeAll();
}

// An indexed format hands its caller a colour list to free, while the direct format is described
// by its depth.
TEST_F(BitmapPortTest, FormatsFollowTheDepth) {
  BitmapPort* mono = BmpNewMono(2, 2);
  BitmapPort* colour = BmpNew(2, 2, true);
  BitmapFormat f;
  BmpGetFormat(mono, &f);
  EXPECT_EQ(f.kind, BitmapFormatIndexed);
  EXPECT_EQ(f.three, 3);
  EXPECT_TRUE(ColorListIsBlackWhite(&f.colors));
  // Must run before f is filled again below, or the pointer to this list would be lost.
  ColorListFreeItems(&f.colors);
  BmpGetFormat(colour, &f);
  EXPECT_EQ(f.kind, BitmapFormatDirect);
  EXPECT_EQ(f.depth, 24);
  EXPECT_FALSE(BmpReplaceColors(colour, &BlackWhiteList));
  // Null asks for the screen's own format. The result belongs to the caller, who disposes of it.
  BitmapFormat* screen = BitmapFormatOfScreen(nullptr);
  EXPECT_EQ(screen->kind, BitmapFormatDirect);
  EXPECT_EQ(screen->depth, 24);
  BitmapFormatDispose(screen);
  BitmapSpec other{2, 2, BitmapFormat{}};
  // Kind 7 is neither indexed nor direct, so no port is made from it.
  other.format.kind = 7;
  EXPECT_EQ(BmpNewFromSpec(&other), nullptr);
}

// Loads the same resource as stored and as a one-bit copy, and reads the pixels from the copy. An
// unknown number is reported with null.
TEST_F(BitmapPortTest, ResourcesLoadAsStoredOrAsOneBitCopies) {
  BitmapPort* stored = BmpLoadResource(260);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->width, 8);
  EXPECT_EQ(stored->height, 8);
  EXPECT_EQ(BmpFlag(stored), 1);  // the flags of the 1 x 1 screen port it was made from
  // The copy is drawn without taking the caller's port: a mask loaded while a window paints leaves the paint
  // drawing where it did.
  BitmapPort* target = BmpNew(4, 4, true);
  ASSERT_NE(target, nullptr);
  PortSetBitmap(target);
  BitmapPort* mono = BmpLoadMonoResource(260);
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(BmpFlag(mono), 0);
  EXPECT_EQ(PortCurrent(), &target->port);
  BitmapPort* again = BmpLoadImageMask(1);
  EXPECT_EQ(PortCurrent(), &target->port);
  BmpFree(again);
  // Leaves the target before it is freed, so BmpFree has no current port to replace.
  PortSetNone();
  BmpFree(target);
  EXPECT_EQ(PortRows(mono)[0], "#.#.#.#.");
  EXPECT_EQ(PortRows(mono)[1], ".#.#.#.#");
  EXPECT_EQ(BmpLoadResource(9999), nullptr);
  EXPECT_EQ(BmpLoadMonoImage(99), nullptr);  // no image 99 among the program's bitmaps
  EXPECT_EQ(BmpLoadColorImage(99), nullptr);
  EXPECT_EQ(BmpLoadImageMask(99), nullptr);
  BitmapPort* image = BmpLoadColorImage(1);  // a tool icon and its mask
  BitmapPort* mask = BmpLoadImageMask(1);
  ASSERT_NE(image, nullptr);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(image->width, mask->width);
  EXPECT_EQ(image->height, mask->height);
}

// Strides are rounded up and must fit in 16 bits. For 8 and 24 bits they count bytes: 5 pixels
// give 5 rounded to 8, and 15 rounded to 16. One-bit strides count 32-bit words, so 33 pixels need
// 2. A width of 65534 would round up to 65536, and 30000 * 3 is 90000, so both are refused, while
// 65535 one-bit pixels need just 2048 words.
TEST(PixelBuffer, StridesAndSizeChecks) {
  struct Case {
    const char* name;
    // Function pointers let one loop cover the three depths. Each maker is paired with the free
    // function of its own depth.
    PixelBuffer* (*make)(uint16_t, uint16_t);
    void (*free)(PixelBuffer*);
    uint16_t width;
    uint16_t stride;  // 0: not made
  };
  const Case cases[] = {
      {"8-bit of 5", PixBuf8New, PixBuf8Free, 5, 8},         {"8-bit of 4", PixBuf8New, PixBuf8Free, 4, 4},
      {"1-bit of 33 in words", PixBuf1New, PixBuf1Free, 33, 2}, {"1-bit of 32", PixBuf1New, PixBuf1Free, 32, 1},
      {"24-bit of 5", PixBuf24New, PixBuf24Free, 5, 16},     {"24-bit of 1", PixBuf24New, PixBuf24Free, 1, 4},
      {"8-bit that would wrap", PixBuf8New, PixBuf8Free, 65534, 0},
      {"24-bit that would wrap", PixBuf24New, PixBuf24Free, 30000, 0},
      {"1-bit of the widest", PixBuf1New, PixBuf1Free, 65535, 2048},
      {"zero width", PixBuf8New, PixBuf8Free, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PixelBuffer* buf = k.make(k.width, 2);
    if (k.stride == 0) {
      EXPECT_EQ(buf, nullptr);
      continue;
    }
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(buf->stride, k.stride);
    EXPECT_EQ(buf->width, k.width);
    k.free(buf);
  }
}

class PixelBufferTransferTest : public DrawingTest {};

// Transfers are all or nothing: a range that leaves the buffer or the port, or a difference in
// width, changes no pixel, and the range is not trimmed to fit.
TEST_F(PixelBufferTransferTest, BufferRowsCountFromTheBottomAndPortRowsFromTheTop) {
  BitmapPort* port = BmpNew(2, 4, true);
  FillPort(port, HostWhite);
  PixelBuffer* buf = PixBuf24New(2, 3);
  // Buffer row 0: red, row 1: blue, row 2: green (blue, green, red bytes).
  const uint8_t colours[3][3] = {{0, 0, 255}, {255, 0, 0}, {0, 255, 0}};
  // Two pixels take 6 bytes but the stride is 8, so a row has to be found by the stride and not by
  // the width.
  for (int row = 0; row < 3; ++row)
    for (int x = 0; x < 2; ++x) std::memcpy(buf->data + row * buf->stride + 3 * x, colours[row], 3);
  PortSetBitmap(port);  // a current target gives way to the main port
  PixBuf24WriteRows(buf, 1, 2, port, 1);  // buffer rows 1..2 onto port rows 1..2: row 1 gets buffer row 2
  EXPECT_EQ(PortCurrent(), &MainPortGet()->port);
  const std::map<HostColor, char> legend{{HostWhite, '.'}, {HostRgb(255, 0, 0), 'r'}, {HostRgb(0, 0, 255), 'b'},
                                         {HostRgb(0, 255, 0), 'g'}};
  EXPECT_EQ(PortRows(port, legend), (Rows{"..", "gg", "bb", ".."}));
  // Here 2 + 3 = 5 exceeds the port's 4 rows, and in the next call 2 + 2 = 4 exceeds the buffer's
  // 3.
  PixBuf24WriteRows(buf, 0, 3, port, 2);  // one row past the port's bottom: nothing
  PixBuf24WriteRows(buf, 2, 2, port, 0);  // one row past the buffer's top: nothing
  EXPECT_EQ(PortRows(port, legend), (Rows{"..", "gg", "bb", ".."}));
  PixelBuffer* narrow = PixBuf24New(1, 4);
  PixBuf24WriteAll(narrow, port);  // widths differ: nothing
  EXPECT_EQ(PortRows(port, legend), (Rows{"..", "gg", "bb", ".."}));
  PixBuf24Free(narrow);
  PixBuf24Free(buf);
}

TEST_F(PixelBufferTransferTest, EightBitRowsArePaletteIndexesAndOneBitRowsRoundTrip) {
  BitmapPort* port = BmpNew(3, 2, true);
  FillPort(port, HostWhite);
  PixelBuffer* buf = PixBuf8New(3, 2);
  buf->data[0] = 0;   // bottom row: black, ...
  buf->data[1] = 13;  // ... red, ...
  buf->data[2] = 19;  // ... white (indexes of the default palette)
  // The stride is 4 for 3 pixels, so the second buffer row starts at byte 4 and not at byte 3.
  buf->data[buf->stride] = 16;  // top row starts blue
  PixBuf8WriteAll(buf, port);
  EXPECT_EQ(HostSurfaceGetPixel(HostBitmapSurface(port->bitmap), 0, 1), HostBlack);
  EXPECT_EQ(HostSurfaceGetPixel(HostBitmapSurface(port->bitmap), 1, 1), HostRgb(255, 0, 0));
  EXPECT_EQ(HostSurfaceGetPixel(HostBitmapSurface(port->bitmap), 0, 0), HostRgb(0, 0, 255));
  PixelBuffer* shortPort = PixBuf8New(3, 3);
  // All red, so a partly done transfer would turn the blue top-left pixel red.
  std::memset(shortPort->data, 13, shortPort->stride * 3);
  PixBuf8WriteRows(shortPort, 0, 3, port, 0);  // the port is one row shorter than needed: nothing
  EXPECT_EQ(HostSurfaceGetPixel(HostBitmapSurface(port->bitmap), 0, 0), HostRgb(0, 0, 255));
  PixBuf8Free(shortPort);
  PixBuf8Free(buf);

  BitmapPort* mono = BmpNewMono(40, 3);
  FillPort(mono, HostWhite);
  HostSurfaceSetPixel(HostBitmapSurface(mono->bitmap), 39, 0, HostBlack);  // top row
  PixelBuffer* bits = PixBuf1New(40, 3);
  PixBuf1ReadAll(bits, mono);
  // The stride is in 32-bit words, and 40 pixels need 2, so row 2 starts at byte 2 * 2 * 4 = 16.
  const uint8_t* top = bits->data + 2 * bits->stride * 4;  // buffer row 2 is the top
  // White is a set bit and the leftmost pixel is the highest bit of its byte. Pixel 39 is the
  // lowest bit of byte 4, so black there gives 0xFE.
  EXPECT_EQ(top[4], 0xFE);
  EXPECT_EQ(bits->data[0], 0xFF);
  // The 8 bytes are one full stride of 2 words. Buffer row 0 then goes to port row 2, the lowest
  // of the three.
  std::memset(bits->data, 0, 8);  // bottom row black
  PixBuf1WriteRows(bits, 0, 1, mono, 2);
  EXPECT_EQ(PortRows(mono)[2], std::string(40, '#'));
  PixBuf1Free(bits);
}

}  // namespace
