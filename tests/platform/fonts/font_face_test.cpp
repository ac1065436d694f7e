#include <gtest/gtest.h>

#include <string>

#include "tests/platform/text_fixture.h"
#include "platform/fonts/font_face.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"

namespace {

// Faces only: the fake fonts and the text module, no drawing.
class FaceTest : public testing::Test {
 protected:
  void SetUp() override {
    HostFontUseSource(HostFakeFontSource());
    TextInit();
  }
  void TearDown() override {
    TextFreeAll();
    HostFontUseSource(nullptr);
    HostFakeFontsSetFaces(nullptr, 0);
  }
};

TEST_F(FaceTest, ANullNameIsTheDefaultFaceAndNamesMatchExactly) {
  FontFace* standard = FontFaceFind(nullptr);
  ASSERT_NE(standard, nullptr);
  EXPECT_STREQ(standard->name, "MS Sans Serif");
  EXPECT_EQ(FontFaceFind("MS Sans Serif"), standard);
  FontFace* times = FontFaceFind("Times");
  ASSERT_NE(times, nullptr);
  EXPECT_EQ(FontFaceFind("Times"), times);
  FontFace* lower = FontFaceFind("times");  // the system knows it too, but it is another name
  ASSERT_NE(lower, nullptr);
  EXPECT_NE(lower, times);
}

TEST_F(FaceTest, AMissingFaceIsNullAndNeverListed) {
  FakeFacesOnly({"Times"});
  EXPECT_EQ(FontFaceFind("Symbol"), nullptr);
  EXPECT_EQ(FontFaceFind(nullptr), nullptr);
  EXPECT_EQ(FontFaceFind("Symbol"), nullptr);  // asked again, still not made
  EXPECT_EQ(FontFaceCount(), 1);
  EXPECT_STREQ(FontFaceAt(1)->name, "Times");
  EXPECT_EQ(FontFaceAt(2), nullptr);
}

TEST_F(FaceTest, NamesFromOutsideAreCutToTheFaceField) {
  const std::string field(kHostFaceNameSize - 1, 'F');  // the longest name a font request holds
  FakeFacesOnly({field.c_str()});
  struct Case {
    std::string asked;
  };
  const Case cases[] = {{field}, {field + "G"}, {field + std::string(200, 'x')}};
  FontFace* first = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked.size());
    FontFace* face = FontFaceFind(c.asked.c_str());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(std::string(face->name), field);
    if (!first) first = face;
    EXPECT_EQ(face, first);
  }
  FontFace* made = FontFaceNew((field + "tail").c_str());  // not listed, cut all the same
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(std::string(made->name), field);
  StrFree(made->name);
  MemFree(made);
}

TEST_F(FaceTest, EnumerationAppendsTheAnsiOutlineFacesOnceAfterTheFacesMadeByName) {
  FontFace* standard = FontFaceFind(nullptr);
  FontFace* times = FontFaceFind("Times");
  // The fake reports Helvetica, MS Sans Serif, Symbol (symbol character set: left out) and Times.
  EXPECT_EQ(FontFaceCount(), 3);
  EXPECT_EQ(FontFaceAt(0), standard);
  EXPECT_EQ(FontFaceAt(1), standard);
  EXPECT_EQ(FontFaceAt(2), times);
  ASSERT_NE(FontFaceAt(3), nullptr);
  EXPECT_STREQ(FontFaceAt(3)->name, "Helvetica");
  EXPECT_EQ(FontFaceAt(4), nullptr);
  FakeFacesOnly({"Times", "Courier"});
  EXPECT_EQ(FontFaceCount(), 3);  // enumerated once per run
  ASSERT_NE(FontFaceFind("Courier"), nullptr);
  EXPECT_EQ(FontFaceCount(), 4);
}

}  // namespace
