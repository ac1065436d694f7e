// The drawing fixture with the text module started before the styles, so that every style has its font, and
// taken down after them. Fonts come from the fake metric source unless a test asks for the real faces.
// With the fake source the styles' font (the default face at size 15, bold) has ascent 12, descent 3, an
// average width of 7 and an advance of 8 a byte.
#pragma once
#include "drawing_fixture.h"
#include "host/fonts/fake_font_metrics.h"
#include "host/fonts/font_source.h"
#include "platform/fonts/text_draw.h"

class TextFixture : public DrawingTest {
 protected:
  explicit TextFixture(bool realFonts = false) : realFonts_(realFonts) {}
  void SetUp() override {
    HostFontUseSource(realFonts_ ? nullptr : HostFakeFontSource());
    TextInit();
    DrawingTest::SetUp();
  }
  void TearDown() override {
    DrawingTest::TearDown();
    TextFreeAll();
    HostFontUseSource(nullptr);
    HostFakeFontsSetFaces(nullptr, 0);
  }

 private:
  bool realFonts_;
};

// Only these faces exist for the fake source from now on (the fixture restores the defaults).
inline void FakeFacesOnly(std::initializer_list<const char*> names) {
  std::vector<const char*> list(names);
  HostFakeFontsSetFaces(list.data(), static_cast<int>(list.size()));
}
