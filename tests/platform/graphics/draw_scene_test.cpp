// A small scene drawn through the port operations into an offscreen port, against a stored reference image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/platform/drawing_fixture.h"
#include "host/raster/surface_file.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/port_blit.h"

namespace {

// The stored image is read from here, and also written here when a new reference is requested.
const std::string kReference = std::string(CURVIX_TEST_DATA_DIR) + "/platform/data/scene.ppm";

class DrawScene : public DrawingTest {
 protected:
  void TearDown() override {
    // The setters act on the current style, so each style is selected before it is reset to solid
    // black on white.
    for (DrawStyle* s : {StyleScratchA, StyleScratchB}) {
      PortUseStyle(s);
      PortSetForeColor(Rgb(0, 0, 0));
      PortSetBackColor(Rgb(255, 255, 255));
      PortSetPattern(1);
    }
    DrawingTest::TearDown();
  }

  // A one-bit picture: a disc with a bar through it, black on white.
  BitmapPort* Emblem() {
    BitmapPort* mono = BmpNewMono(16, 16);
    PortSetBitmap(mono);
    PortUseStyle(StyleInverse);
    DrawRectFillXY(0, 0, 16, 16);  // the inverse style's brush is white
    PortUseStyle(StyleStandard);
    // Equal start and end octants give the whole disc; the white bar drawn next cuts through it.
    DrawPieFillXY(1, 1, 14, 14, 0, 0);
    PortUseStyle(StyleInverse);
    DrawRectFillXY(3, 7, 13, 9);
    return mono;
  }

  BitmapPort* Draw() {
    // Emblem selects its own port and styles, so it has to finish before the scene's port is
    // selected.
    BitmapPort* emblem = Emblem();
    BitmapPort* scene = BmpNew(64, 48, true);
    PortSetBitmap(scene);
    PortUseStyle(StyleInverse);
    DrawRectFillXY(0, 0, 64, 48);

    PortUseStyle(StyleScratchA);  // a checker in red on yellow
    PortSetForeColor(Rgb(255, 0, 0));
    PortSetBackColor(Rgb(255, 255, 0));
    PortSetPattern(4);
    DrawRectFillXY(2, 2, 22, 14);
    PortSetPattern(26);  // diagonal lines
    DrawRoundRectFillXY(24, 2, 44, 14, 4, 4);

    PortUseStyle(StyleScratchB);
    PortSetForeColor(Rgb(0, 0, 192));
    DrawRectFrameXY(1, 1, 45, 15);
    // This call leaves the style's pen width at 1, so the line after it is thin.
    DrawRoundRectThickXY(46, 2, 62, 14, 3, 3);
    DrawLineXY(2, 17, 61, 22);
    PortSetForeColor(Rgb(0, 160, 0));
    // The pie runs clockwise over five octants, from 1 to 6; the arc below also covers five,
    // wrapping past the top from 6 to 3.
    DrawPieFillXY(2, 24, 20, 42, 1, 6);
    DrawArcFrameXY(22, 24, 40, 42, 6, 3);
    const Point16 triangle[] = {{44, 26}, {61, 30}, {48, 44}};
    DrawPolygonFillFrame(3, triangle, StyleStandard);

    PortUseStyle(StyleScratchA);  // the emblem's ink in magenta, twice; the paper leaves the scene as it was
    PortSetPattern(1);
    PortSetForeColor(Rgb(255, 0, 255));
    PortSetBackColor(Rgb(0, 255, 255));
    Rect16 from{0, 0, 16, 16};
    // The emblem serves as both picture and mask. The target is ordered top, left, bottom, right
    // and is 16 x 16 like the source, so nothing is scaled.
    PortBlitMasked(&emblem->port, &emblem->port, from, from, Rect16{28, 22, 44, 38});
    // This copy takes its ink from StyleStandard, whose foreground is black.
    PortUseStyle(StyleStandard);
    PortBlitMasked(&emblem->port, &emblem->port, from, from, Rect16{30, 46, 46, 62});
    return scene;
  }
};

TEST_F(DrawScene, MatchesTheReferenceImage) {
  BitmapPort* scene = Draw();
  const HostSurface* drawn = HostBitmapSurface(scene->bitmap);
  // With the variable set, the reference is replaced by this very drawing before it is read, so
  // the comparison below then says nothing about a change in the drawing.
  if (std::getenv("CURVIX_WRITE_REFERENCE")) {
    ASSERT_TRUE(HostSurfaceWriteFile(drawn, kReference.c_str()));
  }
  HostSurface* reference = HostSurfaceReadFile(kReference.c_str());
  ASSERT_NE(reference, nullptr) << kReference;
  // The loop below uses the drawn size for both surfaces, so the sizes must agree first.
  ASSERT_EQ(reference->width, drawn->width);
  ASSERT_EQ(reference->height, drawn->height);
  int differences = 0;
  for (int y = 0; y < drawn->height; ++y)
    for (int x = 0; x < drawn->width; ++x)
      differences += HostSurfaceGetPixel(drawn, x, y) != HostSurfaceGetPixel(reference, x, y);
  if (differences) {
    std::string actual = (std::filesystem::temp_directory_path() / "curvix-scene-actual.ppm").string();
    HostSurfaceWriteFile(drawn, actual.c_str());
    // ADD_FAILURE does not leave the test, so the reference is still freed.
    ADD_FAILURE() << differences << " pixels differ; the drawn scene is in " << actual;
  }
  HostSurfaceFree(reference);
}

}  // namespace
