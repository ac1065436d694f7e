/*
 * Compares whole drawings in the real faces with stored images, to catch changes that the box
 * arithmetic with fake glyphs cannot show. Each formula is laid out, drawn into a one-bit bitmap
 * just large enough for it, and compared pixel by pixel with its file. On a mismatch the drawing
 * is saved in the temporary directory for viewing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/raster/surface_file.h"
#include "tests/relations/typeset_fixture.h"

namespace {

using namespace eqkeys;

// The real faces, measured precisely as the factory preferences do.
class TypesetReference : public TypesetTest {
 protected:
  TypesetReference() : TypesetTest(true) {}
  void SetUp() override {
    TypesetTest::SetUp();
    // Has to follow the base SetUp, which turns precise measuring off.
    TypesetSetPreciseLayout(true);
  }
};

struct Reference {
  const char* file;
  std::string keys;
  bool caret;  // keeps a pending name pending
};

// One formula for each equation style, and one of the structures; drawn at 24 points with a 2-pixel margin.
const Reference kReferences[] = {
    {"typeset_number.pbm", "3.14159+27", false},
    {"typeset_function.pbm", "sinx+max(a,b)", false},
    {"typeset_mystery.pbm", "2cos", true},
    {"typeset_variable.pbm", "xy=zw", false},
    {"typeset_operator.pbm", "(a+b)-c!", false},
    {"typeset_greek.pbm", "\xe1\xe2+\xf0\xf1=~f", false},
    {"typeset_symbol.pbm", "x" + LessEq + Infinity + "\xaa" "a\xaf" "b", false},
    {"typeset_bold_operator.pbm", "x<!y", false},
    {"typeset_structures.pbm",
     "y=(_x+1" + Ret + "2" + Ret + ")^2+`3" + Ret + "x" + Ret + "-{x" + Ret + "if" + Ret + "x>0" + Ret + "0" + Ret +
         "if" + Ret + "x<0}",
     false},
};

std::string DataPath(const char* file) { return std::string(CURVIX_TEST_DATA_DIR) + "/relations/data/" + file; }

TEST_F(TypesetReference, EachStyleMatchesItsReferenceImage) {
  for (const Reference& r : kReferences) {
    SCOPED_TRACE(r.file);
    TypesetField f(EqFieldModeRelation, r.keys, 24, r.caret);
    ASSERT_EQ(f.rest, "");
    LayoutBox box = f.Measure();
    // Four more each way leaves 2 pixels on every side, as the drawing starts at (2, 2); ink just
    // outside the box is thus still seen.
    BitmapPort* b = BmpNewMono(static_cast<int16_t>(box.width + 4), static_cast<int16_t>(box.height + 4));
    ASSERT_NE(b, nullptr);
    PortSetBitmap(b);
    FillPort(b, HostWhite);
    EqFieldDraw(&f.field, 2, 2);
    const HostSurface* drawn = HostBitmapSurface(b->bitmap);
    std::string path = DataPath(r.file);
    // With the variable set, the drawing replaces the reference before it is read back, so such a
    // run compares the drawing with itself and says nothing about earlier images.
    if (std::getenv("CURVIX_WRITE_REFERENCE")) {
      ASSERT_TRUE(HostSurfaceWriteFile(drawn, path.c_str()));
    }
    HostSurface* reference = HostSurfaceReadFile(path.c_str());
    ASSERT_NE(reference, nullptr) << path;
    EXPECT_EQ(reference->width, drawn->width);
    EXPECT_EQ(reference->height, drawn->height);
    int differences = 0;
    // Both surfaces are read with the drawing's limits, so the pixels are compared only when the
    // sizes agree.
    if (reference->width == drawn->width && reference->height == drawn->height) {
      for (int y = 0; y < drawn->height; ++y)
        for (int x = 0; x < drawn->width; ++x)
          differences += HostSurfaceGetPixel(drawn, x, y) != HostSurfaceGetPixel(reference, x, y);
    }
    // The count stays 0 when the sizes differ, hence the second look at them.
    if (differences || reference->width != drawn->width || reference->height != drawn->height) {
      std::string actual = (std::filesystem::temp_directory_path() / (std::string("curvix-") + r.file)).string();
      HostSurfaceWriteFile(drawn, actual.c_str());
      ADD_FAILURE() << differences << " pixels differ; the drawing is in " << actual;
    }
    // The reference was read into a surface of its own and is freed here; drawn comes from b's
    // bitmap and must not be used after BmpFree.
    HostSurfaceFree(reference);
    PortSetNone();
    BmpFree(b);
  }
}

}  // namespace
