// The real faces: name lookup, byte codes, metrics, width scaling, synthesized styles, limits, enumeration.
#include "host/fonts/fonts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "font_request.h"
#include "host/fonts/freetype_fonts.h"
#include "host/fonts/text_run.h"

namespace {

// Both vectors get one entry for each bitmap row, counted from the top of the box, so index 0 is
// the highest row.
struct Ink {
  int64_t pixels = 0;
  std::vector<int32_t> rowLeft;  // leftmost ink column of each row (pen coordinates), or INT32_MAX
  // Rightmost ink column, counted inclusively; a row without ink holds INT32_MIN here, and readers
  // detect such a row through rowLeft.
  std::vector<int32_t> rowRight;
};

// Visits only the glyph's own width and height, so padding bits are not counted, and a blank glyph
// with zero height returns before its null bits pointer would be read.
Ink InkOf(const HostGlyphBitmap& glyph) {
  Ink ink;
  for (int32_t y = 0; y < glyph.height; ++y) {
    int32_t left = INT32_MAX;
    int32_t right = INT32_MIN;
    for (int32_t x = 0; x < glyph.width; ++x) {
      // The most significant bit is the leftmost pixel: column 10 is in byte 1 under the mask 0x80
      // >> 2, which is 0x20.
      if (!(glyph.bits[y * glyph.stride + x / 8] & (0x80 >> (x % 8)))) continue;
      ++ink.pixels;
      // Adding glyph.left turns a bitmap column into a distance from the pen, so ink that starts
      // left of the pen gives a negative column.
      left = std::min(left, glyph.left + x);
      right = std::max(right, glyph.left + x);
    }
    ink.rowLeft.push_back(left);
    ink.rowRight.push_back(right);
  }
  return ink;
}

// Measures each glyph alone, so pixels that would overlap in drawn text count twice, and a byte
// without a glyph adds nothing.
int64_t TextInk(HostFont* font, const char* text) {
  int64_t total = 0;
  for (const char* p = text; *p; ++p) {
    HostGlyphBitmap glyph;
    // The cast keeps bytes from 0x80 up positive where char is signed; otherwise they would index
    // as negative codes.
    if (HostFontGlyph(font, static_cast<uint8_t>(*p), &glyph)) total += InkOf(glyph).pixels;
  }
  return total;
}

int32_t TextWidth(HostFont* font, const char* text) {
  HostTextSize size;
  HostFontTextExtent(font, text, static_cast<int32_t>(std::strlen(text)), &size);
  return size.cx;
}

HostTextMetrics MetricsOf(HostFont* font) {
  HostTextMetrics m;
  HostFontGetMetrics(font, &m);
  return m;
}

// How far right the middle of a stroke lies at its top compared with its bottom, in pixels: the mean of the
// stroke's row centres over the top quarter of rows less the same over the bottom quarter.
double Lean(const HostGlyphBitmap& glyph) {
  Ink ink = InkOf(glyph);
  // At least one row is taken, so glyphs under four rows still have a top and a bottom part. A
  // glyph of 29 rows uses 7: rows 0 to 6 against rows 22 to 28. The glyph must have at least one
  // row.
  int32_t quarter = std::max(1, glyph.height / 4);
  auto meanCentre = [&](int32_t from, int32_t to) {
    double sum = 0;
    int count = 0;
    for (int32_t y = from; y < to; ++y) {
      // A row without ink holds the extreme marker values, which would swamp the mean.
      if (ink.rowLeft[y] == INT32_MAX) continue;
      sum += (ink.rowLeft[y] + ink.rowRight[y]) / 2.0;
      ++count;
    }
    // A part with no inked row counts as 0 instead of dividing by zero.
    return count ? sum / count : 0.0;
  };
  // Row 0 is the top, so a top centre of 12 over a bottom centre of 5 gives 7: positive means
  // leaning right.
  return meanCentre(0, quarter) - meanCentre(glyph.height - quarter, glyph.height);
}

// Fetches each glyph twice, once by its byte and once by its Unicode character, and compares the
// hashes of geometry and bits.
TEST(Fonts, SymbolByteCodesGiveTheGlyphsOfTheirCharacters) {
  struct Case {
    uint8_t code;
    uint32_t character;
    const char* what;
  };
  const Case cases[] = {
      {0x61, 0x03B1, "alpha"},
      {0x62, 0x03B2, "beta"},
      {0x70, 0x03C0, "pi"},
      {0x71, 0x03B8, "theta"},
      {0x77, 0x03C9, "omega"},
      {0x41, 0x0391, "Alpha"},
      {0x57, 0x03A9, "Omega"},
      {0x53, 0x03A3, "Sigma"},
      {0xD6, 0x221A, "radical"},
      {0xA5, 0x221E, "infinity"},
      {0xB3, 0x2265, "greater-or-equal"},
      {0xA3, 0x2264, "less-or-equal"},
      {0xB4, 0x00D7, "multiply"},
      {0xB8, 0x00F7, "divide"},
      {0xAC, 0x2190, "arrow left"},
      {0xAE, 0x2192, "arrow right"},
      {0xAD, 0x2191, "arrow up"},
      {0xAF, 0x2193, "arrow down"},
      {0xCE, 0x2208, "element of"},
      {0xB1, 0x00B1, "plus-minus"},
      {0xBF, 0x21B5, "return arrow"},
  };
  for (int32_t size : {24, 13}) {
    FontPtr symbol = MakeFont("Symbol", size);
    ASSERT_TRUE(symbol);
    // Hashes include the size of the image, so the set starts afresh for each font height.
    std::set<uint64_t> distinct;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(size));
      HostGlyphBitmap byCode;
      ASSERT_TRUE(HostFontGlyph(symbol.get(), c.code, &byCode));
      // Hashed at once, so the comparison does not depend on byCode's bits staying valid through
      // the next glyph call.
      uint64_t codeHash = GlyphHash(byCode);
      std::vector<uint8_t> storage;
      HostGlyphBitmap byCharacter;
      ASSERT_TRUE(FreeTypeFontGlyphForCharacter(symbol.get(), c.character, &byCharacter, &storage));
      EXPECT_EQ(codeHash, GlyphHash(byCharacter));
      // Two empty images would also hash alike; a box with some area rules that out.
      EXPECT_GT(byCode.width * byCode.height, 0);
      distinct.insert(codeHash);
    }
    EXPECT_EQ(distinct.size(), std::size(cases));  // no two codes fell on one glyph (such as the missing glyph)
  }
}

TEST(Fonts, TextFacesReadBytesAsAsciiThenLatin1) {
  // Three of these bytes, 0xB0, 0xB1 and 0xD6, lie in the upper half where a symbol encoding
  // differs; 0xD6 is the radical in the table of the test above.
  const uint8_t codes[] = {'A', 'z', '0', '(', '~', 0xB0, 0xB1, 0xD6, 0xE9, 0xFF};
  for (const char* face : {"Times", "Helvetica", "MS Sans Serif"}) {
    FontPtr font = MakeFont(face, 20);
    ASSERT_TRUE(font);
    for (uint8_t code : codes) {
      SCOPED_TRACE(std::string(face) + " byte " + std::to_string(code));
      HostGlyphBitmap byCode;
      ASSERT_TRUE(HostFontGlyph(font.get(), code, &byCode));
      uint64_t codeHash = GlyphHash(byCode);
      std::vector<uint8_t> storage;
      HostGlyphBitmap byCharacter;
      // The byte itself is passed as the character, because Latin-1 codes equal the first 256
      // Unicode code points: byte 0xE9 is U+00E9.
      ASSERT_TRUE(FreeTypeFontGlyphForCharacter(font.get(), code, &byCharacter, &storage));
      EXPECT_EQ(codeHash, GlyphHash(byCharacter));
    }
  }
  // The same byte is a Greek letter in the symbol face and a Latin one in a text face.
  FontPtr times = MakeFont("Times", 20);
  FontPtr symbol = MakeFont("Symbol", 20);
  HostGlyphBitmap latin;
  ASSERT_TRUE(HostFontGlyph(times.get(), 'a', &latin));
  uint64_t latinHash = GlyphHash(latin);
  HostGlyphBitmap greek;
  ASSERT_TRUE(HostFontGlyph(symbol.get(), 'a', &greek));
  EXPECT_NE(latinHash, GlyphHash(greek));
}

TEST(Fonts, MetricsArePositiveStableAndFollowTheHeightConvention) {
  for (const char* face : {"Times", "Helvetica", "Symbol", "MS Sans Serif"}) {
    // Reset for each face; the heights below must stay in rising order, since each ascent is
    // compared with the one before it.
    int32_t lastAscent = 0;
    for (int32_t height : {8, 12, 15, 16, 24, 36, 48, 96}) {
      SCOPED_TRACE(std::string(face) + " " + std::to_string(height));
      FontPtr font = MakeFont(face, height);
      ASSERT_TRUE(font);
      HostTextMetrics m = MetricsOf(font.get());
      EXPECT_EQ(m.height, height);  // a positive height is the cell
      EXPECT_EQ(m.ascent + m.descent, m.height);
      EXPECT_GT(m.ascent, 0);
      EXPECT_GT(m.descent, 0);
      EXPECT_GE(m.internalLeading, 0);
      EXPECT_LT(m.internalLeading, m.height);
      EXPECT_GE(m.externalLeading, 0);
      EXPECT_GT(m.aveCharWidth, 0);
      EXPECT_LT(m.aveCharWidth, m.height);
      // Equality is allowed, because neighbouring heights such as 15 and 16 can round to the same
      // ascent.
      EXPECT_GE(m.ascent, lastAscent);
      lastAscent = m.ascent;

      // A second font of the same request answers the same, glyph for glyph.
      FontPtr again = MakeFont(face, height);
      HostTextMetrics n = MetricsOf(again.get());
      // Compares the whole record, so a field added to the metrics is covered without a change
      // here.
      EXPECT_EQ(std::memcmp(&m, &n, sizeof m), 0);
      HostGlyphBitmap first;
      ASSERT_TRUE(HostFontGlyph(font.get(), 'x', &first));
      uint64_t firstHash = GlyphHash(first);
      HostGlyphBitmap second;
      ASSERT_TRUE(HostFontGlyph(again.get(), 'x', &second));
      EXPECT_EQ(firstHash, GlyphHash(second));

      // A negative height is the em: the cell is taller by the internal leading.
      FontPtr em = MakeFont(face, -height);
      HostTextMetrics e = MetricsOf(em.get());
      // For height 24 the request is -24, so the cell less its internal leading must be 24, where
      // the positive request made the cell itself 24.
      EXPECT_EQ(e.height - e.internalLeading, height);
      // The strict comparison also demands some internal leading: with none, both cells would be
      // equally tall.
      EXPECT_GT(e.height, m.height);
    }
  }
}

// Zero is neither a cell nor an em height. The result must match a request for the default as a
// positive number, and so as a cell height.
TEST(Fonts, ZeroHeightGivesTheDefaultSize) {
  FontPtr zero = MakeFont("Times", 0);
  FontPtr standard = MakeFont("Times", kHostFontDefaultHeight);
  ASSERT_TRUE(zero);
  ASSERT_TRUE(standard);
  HostTextMetrics a = MetricsOf(zero.get());
  HostTextMetrics b = MetricsOf(standard.get());
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(Fonts, ExtentIsTheSumOfTheGlyphAdvancesAndTheCellHeight) {
  // Covers the empty string, which has zero width but still the full cell height, as well as
  // blanks, control codes and bytes above 0x7F. None holds a NUL, so strlen gives the whole
  // length.
  const char* texts[] = {"", "x", "Curvix", "y = sin(x) + 0.5", "  ", "\x01\x7f", "\xb1\xb0\xe9"};
  for (const char* face : {"Times", "Symbol"}) {
    for (int32_t weight : {kHostWeightNormal, kHostWeightBold}) {
      FontPtr font = MakeFont(face, 18, weight);
      ASSERT_TRUE(font);
      for (const char* text : texts) {
        SCOPED_TRACE(std::string(face) + " weight " + std::to_string(weight) + " \"" + text + "\"");
        int32_t length = static_cast<int32_t>(std::strlen(text));
        HostTextSize size;
        HostFontTextExtent(font.get(), text, length, &size);
        int32_t sum = 0;
        for (int32_t i = 0; i < length; ++i) {
          HostGlyphMetrics g;
          ASSERT_TRUE(HostFontGlyphMetrics(font.get(), static_cast<uint8_t>(text[i]), &g));
          // Text runs level, so the horizontal steps alone make up the extent.
          EXPECT_EQ(g.cellIncY, 0);
          sum += g.cellIncX;
        }
        EXPECT_EQ(size.cx, sum);
        EXPECT_EQ(size.cy, MetricsOf(font.get()).height);
        // The callback paints nothing; only the returned pen position matters. Starting at 7 it
        // must end at 7 plus the advances, so measuring and drawing agree.
        EXPECT_EQ(HostFontDrawText(
                      font.get(), 7, 20, text, length, [](void*, const HostGlyphBitmap*, int32_t, int32_t) {}, nullptr),
                  7 + sum);
      }
    }
  }
}

TEST(Fonts, BlankGlyphsHaveAnEmptyBoxAndStillAdvance) {
  FontPtr font = MakeFont("Times", 20);
  ASSERT_TRUE(font);
  HostGlyphBitmap space;
  ASSERT_TRUE(HostFontGlyph(font.get(), ' ', &space));
  EXPECT_EQ(space.width, 0);
  EXPECT_EQ(space.height, 0);
  // Null bits go with the zero box, so a reader must go by width and height before touching them.
  EXPECT_EQ(space.bits, nullptr);
  EXPECT_GT(space.advance, 0);
  // originY is how far the top of the box lies above the baseline: a box 13 rows tall whose top is
  // 9 above it has 4 rows below.
  HostGlyphMetrics m;
  ASSERT_TRUE(HostFontGlyphMetrics(font.get(), 'g', &m));
  EXPECT_GT(m.blackBoxY, m.originY);  // a descender reaches below the baseline
  EXPECT_GT(m.originY, 0);
}

TEST(Fonts, WidthScalesGlyphsAcrossAndKeepsTheirHeight) {
  const char* text = "Curvix graphs relations";
  for (const char* face : {"Times", "Helvetica", "Symbol"}) {
    // No width is given, so this font has the face's own proportions and serves as the yardstick
    // for the scaled ones.
    FontPtr natural = MakeFont(face, 24);
    ASSERT_TRUE(natural);
    HostTextMetrics n = MetricsOf(natural.get());
    int32_t naturalWidth = TextWidth(natural.get(), text);
    HostGlyphMetrics naturalL;
    ASSERT_TRUE(HostFontGlyphMetrics(natural.get(), 'l', &naturalL));
    struct Case {
      int32_t width;
      double lowRatio;
      double highRatio;
    };
    // The ranges leave room for whole-pixel rounding: an average width of 9 halves to 4 by integer
    // division, a ratio of 0.44 and not 0.5. The last case asks for the natural average by number
    // and must come out nearly unscaled.
    const Case cases[] = {{n.aveCharWidth / 2, 0.35, 0.65}, {n.aveCharWidth * 2, 1.7, 2.3}, {n.aveCharWidth, 0.9, 1.1}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(face) + " width " + std::to_string(c.width));
      FontPtr scaled = MakeFont(face, 24, kHostWeightNormal, false, c.width);
      ASSERT_TRUE(scaled);
      HostTextMetrics s = MetricsOf(scaled.get());
      EXPECT_EQ(s.aveCharWidth, c.width);
      EXPECT_EQ(s.height, n.height);
      EXPECT_EQ(s.ascent, n.ascent);
      // Measured on real text, so a font that merely reports the requested average without scaling
      // its glyphs fails.
      double ratio = static_cast<double>(TextWidth(scaled.get(), text)) / naturalWidth;
      EXPECT_GE(ratio, c.lowRatio);
      EXPECT_LE(ratio, c.highRatio);
      HostGlyphMetrics l;
      ASSERT_TRUE(HostFontGlyphMetrics(scaled.get(), 'l', &l));
      // One pixel of slack allows for rounding when the outline is drawn at another width.
      EXPECT_NEAR(l.blackBoxY, naturalL.blackBoxY, 1);
    }
  }
}

TEST(Fonts, ItalicLeansTheTopOfAStrokeRight) {
  struct Case {
    const char* face;
    uint8_t code;  // a stroke upright in the plain face
  };
  // Times and Helvetica have italic files; the symbol face's italic is a shear of its plain glyphs.
  const Case cases[] = {{"Helvetica", 'l'}, {"Times", 'l'}, {"Symbol", '|'}, {"Helvetica", 'I'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + static_cast<char>(c.code));
    // At 40 pixels the slant spans several columns, which leaves a clear gap between the upright
    // limit of 1 and the slanted minimum of 3.
    FontPtr plain = MakeFont(c.face, 40);
    FontPtr italic = MakeFont(c.face, 40, kHostWeightNormal, true);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(italic);
    HostGlyphBitmap upright;
    ASSERT_TRUE(HostFontGlyph(plain.get(), c.code, &upright));
    EXPECT_LE(std::abs(Lean(upright)), 1.0);
    HostGlyphBitmap slanted;
    ASSERT_TRUE(HostFontGlyph(italic.get(), c.code, &slanted));
    EXPECT_GE(Lean(slanted), 3.0);
    // Slanting moves ink sideways only and must leave the requested cell height alone.
    EXPECT_EQ(MetricsOf(italic.get()).height, 40);
  }
}

TEST(Fonts, BoldIsWiderAndDarker) {
  const char* text = "Curvix abc";
  // Times has a bold file; the symbol face's bold is an emboldening of its plain glyphs.
  for (const char* face : {"Times", "Helvetica", "Symbol"}) {
    for (int32_t height : {13, 24}) {
      SCOPED_TRACE(std::string(face) + " " + std::to_string(height));
      FontPtr plain = MakeFont(face, height);
      FontPtr bold = MakeFont(face, height, kHostWeightBold);
      ASSERT_TRUE(plain);
      ASSERT_TRUE(bold);
      EXPECT_GT(TextWidth(bold.get(), text), TextWidth(plain.get(), text));
      // Integer arithmetic: plain ink of 500 pixels requires more than 550, so a few stray pixels
      // do not pass as bold.
      EXPECT_GT(TextInk(bold.get(), text), TextInk(plain.get(), text) * 11 / 10);
      EXPECT_EQ(MetricsOf(bold.get()).height, height);
    }
  }
}

TEST(Fonts, FaceNamesAreLookedUpWithoutCaseAndMissingOnesAreNotFound) {
  struct Case {
    const char* name;
    bool found;
  };
  // "Timesx" and "Time" show that a name must match in full, neither as a longer nor as a shorter
  // form, and the empty name selects no default face.
  const Case cases[] = {
      {"Times", true},
      {"times", true},
      {"HELVETICA", true},
      {"Symbol", true},
      {"MS Sans Serif", true},
      {"Nimbus Roman", true},
      {"nimbus mono ps", true},
      {"C059", true},
      {"", false},
      {"No Such Face", false},
      {"Timesx", false},
      {"Time", false},
      {"\x80\xff\xfe\x01", false},
      {"Times New Roman Extra Condensed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontPtr font = MakeFont(c.name, 16);
    // An unknown face gives null and not a substitute, so callers have to handle the missing font
    // themselves.
    EXPECT_EQ(font != nullptr, c.found);
    // Style must not change the lookup: a face found plain is also found in bold italic, and a
    // missing one stays missing.
    FontPtr bold = MakeFont(c.name, 16, kHostWeightBold, true);
    EXPECT_EQ(bold != nullptr, c.found);
  }
}

TEST(Fonts, FaceNamesAreCutToTheirField) {
  HostLogFont request{};
  std::string longName(45, 'q');
  HostLogFontSetFace(&request, longName.c_str());
  // Of the 45 letters, only as many are kept as leave room for the closing NUL.
  EXPECT_EQ(std::string(request.faceName), std::string(kHostFaceNameSize - 1, 'q'));
  HostLogFontSetFace(&request, "Times");
  // Writing a short name over a long one must end it properly, with no leftover letters showing.
  EXPECT_EQ(std::string(request.faceName), "Times");
  EXPECT_EQ(request.faceName[kHostFaceNameSize - 1], '\0');

  // A field with no NUL at all is read no further than its end (the record ends right after it on the heap).
  auto* unterminated = new HostLogFont{};
  unterminated->height = 16;
  // Fills the field to its last byte, so a reader looking for a NUL would run on past the record.
  std::memset(unterminated->faceName, 'T', kHostFaceNameSize);
  // No face has this name, so the result is null and there is no font to delete.
  EXPECT_EQ(HostFontCreate(unterminated), nullptr);
  delete unterminated;
}

TEST(Fonts, HugeRequestsAreClampedAndGlyphsStayBounded) {
  struct Case {
    int32_t height;
    int32_t width;
    // Zero means the cell height is not compared; the other limits still apply.
    int32_t expectHeight;
  };
  // INT32_MIN is the awkward value, since its positive counterpart does not fit in an int32_t; it
  // is tried both as a height and as a width.
  const Case cases[] = {
      {1000000000, 0, kHostFontMaxPixels},
      {INT32_MAX, 0, kHostFontMaxPixels},
      {INT32_MIN, 0, 0},  // an em height: the cell is taller still, but made from a 4096-pixel em
      {12, INT32_MAX, 12},
      {12, INT32_MIN, 12},
      {1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " x " + std::to_string(c.width));
    FontPtr font = MakeFont("Times", c.height, kHostWeightBold, true, c.width);
    ASSERT_TRUE(font);
    HostTextMetrics m = MetricsOf(font.get());
    if (c.expectHeight > 0) {
      EXPECT_EQ(m.height, c.expectHeight);
    }
    // Bounds the em, which holds even for the case whose cell height is left unchecked.
    EXPECT_EQ(m.height - m.internalLeading <= kHostFontMaxPixels, true);
    EXPECT_LE(m.aveCharWidth, kHostFontMaxPixels);
    HostGlyphBitmap glyph;
    // Having no glyph is accepted at these sizes; only a glyph that is returned must be bounded.
    if (HostFontGlyph(font.get(), 'M', &glyph)) {
      // Widened to 64 bits so that the limit itself cannot overflow. A cell of 12 allows at most
      // 26 rows.
      EXPECT_LE(int64_t{glyph.height}, 2 * int64_t{m.height} + 2);
      EXPECT_LE(int64_t{glyph.width}, 4 * int64_t{kHostFontMaxPixels});
    }
  }
}

TEST(Fonts, EnumerationIsSortedUniqueStableAndCreatable) {
  struct Face {
    std::string name;
    uint8_t outline;
    uint8_t charSet;
  };
  // The inner lambda captures nothing and so converts to a plain function pointer; the vector
  // reaches it through the data argument.
  auto enumerate = [] {
    std::vector<Face> faces;
    HostFontEnumFaces(
        [](void* data, const HostFaceInfo* face) {
          // The name is copied into a std::string, so the list does not rely on the callback's
          // record afterwards.
          static_cast<std::vector<Face>*>(data)->push_back({face->name, face->outline, face->charSet});
        },
        &faces);
    return faces;
  };
  std::vector<Face> faces = enumerate();
  ASSERT_FALSE(faces.empty());
  // A strictly rising byte order proves sorting and uniqueness together, as a duplicate would
  // compare equal.
  for (size_t i = 1; i < faces.size(); ++i) EXPECT_LT(std::strcmp(faces[i - 1].name.c_str(), faces[i].name.c_str()), 0);
  struct Expected {
    const char* name;
    uint8_t charSet;
  };
  const Expected expected[] = {{"Nimbus Roman", kHostCharSetAnsi},
                               {"Nimbus Sans", kHostCharSetAnsi},
                               {"Standard Symbols PS", kHostCharSetSymbol},
                               {"URW Gothic", kHostCharSetAnsi}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    auto it = std::find_if(faces.begin(), faces.end(), [&](const Face& f) { return f.name == e.name; });
    ASSERT_NE(it, faces.end());
    EXPECT_EQ(it->charSet, e.charSet);
  }
  std::vector<Face> again = enumerate();
  // Stops the test on a mismatch, because the loop below indexes both lists by the same position.
  ASSERT_EQ(again.size(), faces.size());
  for (size_t i = 0; i < faces.size(); ++i) {
    SCOPED_TRACE(faces[i].name);
    EXPECT_EQ(again[i].name, faces[i].name);
    EXPECT_EQ(faces[i].outline, 1);
    // Each listed name must be accepted as a request; the temporary handle deletes its font at the
    // end of the statement.
    EXPECT_TRUE(MakeFont(faces[i].name.c_str(), 12) != nullptr);
  }
}

TEST(Fonts, DefaultGuiFontLivesForTheRun) {
  HostFont* font = HostFontDefaultGui();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(HostFontDefaultGui(), font);
  HostFontDelete(font);  // ignored
  EXPECT_EQ(HostFontDefaultGui(), font);
  // Read after the delete call, so the shared font must still be usable and not merely have the
  // same address.
  HostTextMetrics m = MetricsOf(font);
  // The cell less its internal leading is the em, so this font has an em of 11 pixels.
  EXPECT_EQ(m.height - m.internalLeading, 11);
  EXPECT_GT(TextWidth(font, "OK"), 0);
}

}  // namespace
