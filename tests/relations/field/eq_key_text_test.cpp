/*
 * Checks that a field's content and caret position survive as one string of keys, and that size
 * escapes in such strings are read or stepped over. The field tests type keys into one field, take
 * its key text and, for the round trip, type that text into a second field and compare the two.
 * The last two tests need no field: they build and read the font size escape directly.
 */
#include <gtest/gtest.h>

#include "tests/relations/eq_field_fixture.h"
#include "platform/text/str.h"
#include "relations/field/eq_key_text.h"

namespace {

using namespace eqkeys;

// The text from EqFieldKeyText belongs to the caller, so it is copied into a std::string before
// StrFree releases it.
std::string KeyTextOf(EquationField* f) {
  char* text = EqFieldKeyText(f);
  std::string out(text);
  StrFree(text);
  return out;
}

TEST_F(EqFieldTest, TheKeyTextIsBeforeThenAfterThenOneLeftPerKeyAfter) {
  struct Case {
    std::string keys;
    std::string text;
  };
  // The Lefts at the end put the caret back on replay. Home in "x+1" leaves three keys after the
  // caret, so three Lefts follow; with the caret at the end there are none.
  const Case cases[] = {
      {"x^2<1" + Left + Left + Left + Left, "x^2<1" + std::string(4, '\x1c')},
      {"x+1" + Home, "x+1" + std::string(3, '\x1c')},
      {"x+1", "x+1"},
      {"", ""},
      {"(x" + Left, "(x" + Left},
  };
  for (bool caret : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(EqShowKeys(c.keys) + (caret ? " with caret" : ""));
      EquationField f;
      EqFieldInit(&f, EqFieldModeRelation);
      f.showCaret = caret;
      EqApply(&f, c.keys);
      // Both sides go through EqShowKeys so that a failure prints control keys in readable form.
      EXPECT_EQ(EqShowKeys(KeyTextOf(&f)), EqShowKeys(c.text));
      EqFieldFree(&f);
    }
  }
}

TEST_F(EqFieldTest, ReplayingAKeyTextRebuildsStructureCaretAndPrompts) {
  const std::string inputs[] = {
      "x^2<1" + Left + Left + Left + Left,
      "y=sin(x)+max" + Down + "2" + Ret + "(a,b,c)" + Home,
      "y={x" + Ret + "if" + Ret + "x>0" + Ret + "-x" + Ret + "if" + Ret + "x<0}" + Left + Left + Left,
      "y=_1" + Ret + "`3" + Ret + "x" + Left4,
      "r=2~p" + Floor + "t" + FloorEnd + Left,
      "y=lo" + Right,
      "y=log" + Left + Left,
  };
  for (bool caret : {false, true}) {
    for (const std::string& keys : inputs) {
      SCOPED_TRACE(EqShowKeys(keys) + (caret ? " with caret" : ""));
      EquationField f;
      EqFieldInit(&f, EqFieldModeRelation);
      f.showCaret = caret;
      EqApply(&f, keys);
      std::string text = KeyTextOf(&f);
      EquationField g;
      EqFieldInit(&g, EqFieldModeRelation);
      g.showCaret = caret;
      // EqApply returns the keys it could not type, so an empty result means the second field took
      // the whole text.
      EXPECT_EQ(EqApply(&g, text), "");
      EXPECT_EQ(EqFieldTreeText(&g), EqFieldTreeText(&f));
      EXPECT_EQ(EqShowKeys(EqBeforeKeys(&g)), EqShowKeys(EqBeforeKeys(&f)));
      // The keys after the caret are compared by their stored length, not as a null-terminated
      // string.
      EXPECT_EQ(std::string(g.after, g.afterLength), std::string(f.after, f.afterLength));
      EXPECT_EQ(EqFieldPromptsText(&g), EqFieldPromptsText(&f));
      EXPECT_EQ(g.complete, f.complete);
      EXPECT_EQ(text.find('\x01'), std::string::npos);
      EXPECT_EQ(text.find('\x03'), std::string::npos);
      EqFieldFree(&g);
      EqFieldFree(&f);
    }
  }
}

TEST_F(EqFieldTest, KeysAfterTheCaretThatNoLongerTypeComeBackWithTheirLeftsOnReplay) {
  EquationField f;
  EqFieldInit(&f, EqFieldModeRelation);
  // Deleting the opening parenthesis leaves "x)=1" wholly after the caret, hence four Lefts in the
  // text. On replay x types, but the now unmatched ")" stops the input, and everything from it on
  // comes back, including all four Lefts, even though x was accepted.
  EqApply(&f, "(x)=1" + Home + Del);
  std::string text = KeyTextOf(&f);
  EXPECT_EQ(EqShowKeys(text), EqShowKeys("x)=1" + std::string(4, '\x1c')));
  EquationField g;
  EqFieldInit(&g, EqFieldModeRelation);
  EXPECT_EQ(EqShowKeys(EqApply(&g, text)), EqShowKeys(")=1" + std::string(4, '\x1c')));
  EXPECT_EQ(EqBeforeKeys(&g), "x");
  EqFieldFree(&g);
  EqFieldFree(&f);
}

TEST_F(EqFieldTest, EscapesAreSkippedOnlyWhenAsked) {
  struct Case {
    std::string keys;
    bool skip;
    std::string tree;
    std::string rest;
  };
  // With skipping on, an escape runs from one $ to the next, whatever it holds: "$$" is an empty
  // one, and one without a closing $ reaches to the end. With skipping off, the first $ stops the
  // typing and heads the returned rest.
  const Case cases[] = {
      {"$f24$x=1", true, "rel(x,=,1;end)", ""},
      {"$f24$x=1", false, "", "$f24$x=1"},
      {"x$f24$=1", false, "rel(x)", "$f24$=1"},
      {"x$anything$=$$1", true, "rel(x,=,1;end)", ""},
      {"x=1$f24", true, "rel(x,=,1;end)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EqShowKeys(c.keys) + (c.skip ? " skipped" : ""));
    EquationField f;
    EqFieldInit(&f, EqFieldModeRelation);
    EXPECT_EQ(EqApply(&f, c.keys, c.skip), c.rest);
    EXPECT_EQ(EqFieldTreeText(&f), c.tree);
    EqFieldFree(&f);
  }
}

TEST(EqKeyText, TheBoxLayerPutsTheSizeEscapeFirst) {
  char* text = EqKeyTextForBox(24, "x^2=y");
  EXPECT_STREQ(text, "$f24$x^2=y");
  StrFree(text);
}

TEST(EqKeyText, FontSizeEscapesOutsideTheOfferedSizesAreRefused) {
  struct Case {
    std::string text;
    uint32_t length;
    bool hasSize;
    uint16_t size;
  };
  // The length is expected even where the size is refused, so a reader can step over any escape.
  // It counts both dollar signs but nothing after them: 5 for "$f24$x". Sizes 8 and 96 are the
  // outermost ones accepted.
  const Case cases[] = {
      {"$f24$x", 5, true, 24},
      {"$f8$", 4, true, 8},
      {"$f96$", 5, true, 96},
      {"$f7$", 4, false, 0},
      {"$f97$", 5, false, 0},
      {"$f0$", 4, false, 0},
      {"$f4294967320$", 13, false, 0},  // 2^32 + 24: would wrap to 24 in 32 bits
      {"$f99999999999999999999$", 23, false, 0},
      {"$f$", 3, false, 0},
      {"$fx24$", 6, false, 0},
      {"$f24", 4, true, 24},  // an escape ends at the end of the text, never beyond it
      {"$", 1, false, 0},
      {"$$", 2, false, 0},
      {"$g24$", 5, false, 0},
      {"$F24$", 5, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EqEscape e = EqKeyTextReadEscape(c.text.c_str());
    EXPECT_EQ(e.length, c.length);
    EXPECT_EQ(e.hasSize != 0, c.hasSize);
    // The size is compared only when one was found; for a refused escape its content is left open.
    if (c.hasSize) {
      EXPECT_EQ(e.size, c.size);
    }
  }
}

}  // namespace
