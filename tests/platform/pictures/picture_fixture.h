// Pictures under test: the platform with the real faces, a fresh folder for the files written, a scene drawn
// through the port operations, and comparisons of bitmap ports pixel by pixel.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/raster/surface_file.h"
#include "platform/files/file_kind.h"
#include "platform/files/file_spec.h"
#include "platform/fonts/font_face.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/port_blit.h"
#include "platform/pictures/clipboard.h"
#include "platform/pictures/picture.h"
#include "tests/platform/text_fixture.h"

class PictureTest : public TextFixture {
 protected:
  PictureTest() : TextFixture(true) {}
  void SetUp() override {
    TextFixture::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "curvix-pictures-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    ClipResetForTest();
  }
  void TearDown() override {
    ClipResetForTest();
    for (DrawStyle* s : {StyleScratchA, StyleScratchB}) {
      PortUseStyle(s);
      PortSetForeColor(Rgb(0, 0, 0));
      PortSetBackColor(Rgb(255, 255, 255));
      PortSetPattern(1);
    }
    std::filesystem::remove_all(root_);
    TextFixture::TearDown();
  }

  std::filesystem::path Path(const std::string& name) const { return root_ / name; }

  // A file record of the kind for a file in the test's folder; freed by the caller.
  FileSpec* DescOf(const std::string& name, uint16_t kind) const {
    FileKind* k = FileKindNew(kind);
    FileSpec* desc = FileSpecFromPath(Path(name).c_str(), k);
    FileKindFree(k);
    return desc;
  }

  static std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  // A white bitmap port like the screen, made current.
  static BitmapPort* WhitePort(int16_t w, int16_t h) {
    BitmapPort* b = BmpNew(w, h, true);
    PortSetBitmap(b);
    PortUseStyle(StyleInverse);
    DrawRectFillXY(0, 0, w, h);
    PortUseStyle(StyleStandard);
    return b;
  }

  // A one-bit emblem, black on white: a disc with a white bar through it.
  static BitmapPort* Emblem() {
    BitmapPort* mono = BmpNewMono(16, 16);
    PortSetBitmap(mono);
    PortUseStyle(StyleInverse);
    DrawRectFillXY(0, 0, 16, 16);
    PortUseStyle(StyleStandard);
    DrawPieFillXY(1, 1, 14, 14, 0, 0);
    PortUseStyle(StyleInverse);
    DrawRectFillXY(3, 7, 13, 9);
    return mono;
  }

  // The scene (75 x 53) drawn into the current port: styles, patterns, arcs and pies, round rectangles,
  // polygons, Times and Symbol text and a masked colour copy of a one-bit bitmap.
  static void DrawScene(GraphicsPort* target, BitmapPort* emblem) {
    PortMakeCurrentAny(target);
    PortUseStyle(StyleScratchA);
    PortSetForeColor(Rgb(255, 0, 0));
    PortSetBackColor(Rgb(255, 255, 0));
    PortSetPattern(4);
    DrawRectFillXY(2, 2, 22, 14);
    PortSetPattern(26);
    DrawRoundRectFillXY(24, 2, 44, 14, 4, 4);
    PortUseStyle(StyleScratchB);
    PortSetForeColor(Rgb(0, 0, 192));
    DrawRectFrameXY(1, 1, 45, 15);
    DrawRoundRectThickXY(46, 2, 62, 14, 3, 3);
    DrawLineXY(2, 17, 71, 22);
    PortSetForeColor(Rgb(0, 160, 0));
    DrawPieFillXY(2, 24, 20, 42, 1, 6);
    DrawArcFrameXY(22, 24, 40, 42, 6, 3);
    const Point16 triangle[] = {{42, 24}, {56, 26}, {45, 35}};
    DrawPolygonFillFrame(3, triangle, StyleStandard);
    PortSetForeColor(Rgb(0, 0, 0));
    PortSetFontFace(FontFaceFind("Times"));
    PortSetFontSize(12);
    DrawStringAt(8, 50, "Ty");
    PortSetFontFace(FontFaceFind("Symbol"));
    DrawStringAt(56, 50, "a\xA3");
    PortUseStyle(StyleScratchA);
    PortSetPattern(1);
    PortSetForeColor(Rgb(255, 0, 255));
    PortSetBackColor(Rgb(0, 255, 255));
    const Rect16 from{0, 0, 16, 16};
    PortBlitMasked(&emblem->port, &emblem->port, from, from, Rect16{28, 22, 44, 38});
    PortUseStyle(StyleStandard);
    PortMakeCurrentAny(target);
    PortBlitMasked(&emblem->port, &emblem->port, from, from, Rect16{18, 58, 34, 74});
  }

  // Makes any port current, metafile ports included.
  static void PortMakeCurrentAny(GraphicsPort* port) {
    if (port->kind == PortKindMetafile) PortSetMetafile(reinterpret_cast<MetafilePort*>(port));
    else PortMakeCurrent(port);
  }

  static constexpr int16_t kW = 75;
  static constexpr int16_t kH = 53;

  // The scene as a picture, recorded through a metafile port.
  static Picture* RecordScene() {
    BitmapPort* emblem = Emblem();
    MetafilePort* port = PictBeginRecording(kW, kH, 1);
    DrawScene(&port->port, emblem);
    BmpFree(emblem);
    return PictEndRecording(port);
  }

  // The number of pixels that differ; both ports are freed.
  static int Differences(BitmapPort* a, BitmapPort* b, const char* keep) {
    const HostSurface* sa = HostBitmapSurface(a->bitmap);
    const HostSurface* sb = HostBitmapSurface(b->bitmap);
    int differences = 0;
    if (sa->width != sb->width || sa->height != sb->height) differences = -1;
    else
      for (int y = 0; y < sa->height; ++y)
        for (int x = 0; x < sa->width; ++x) differences += HostSurfaceGetPixel(sa, x, y) != HostSurfaceGetPixel(sb, x, y);
    if (differences || std::getenv("CURVIX_KEEP_PICTURES")) {
      const std::string base = (std::filesystem::temp_directory_path() / keep).string();
      HostSurfaceWriteFile(sa, (base + "-expected.ppm").c_str());
      HostSurfaceWriteFile(sb, (base + "-actual.ppm").c_str());
    }
    BmpFree(a);
    BmpFree(b);
    return differences;
  }

 private:
  std::filesystem::path root_;
};
