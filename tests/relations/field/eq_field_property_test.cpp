#include <gtest/gtest.h>

#include <random>

#include "tests/relations/eq_field_fixture.h"
#include "platform/text/str.h"

namespace {

// Keys a user types, weighted towards the ones that build and take apart nested constructs.
const std::string kKeyPool = std::string("xyxysinmaxlogcdfiabe0123.+-*/^()[]{}|,_`~!'%<=>:") + "\r\r\r" +
                             "\x1e\x9e\x1f\\" + "\xbc\xbd\xbe\xab\xaa\xae\xaf\xa7\xb8\xdb\xdd\xfb\xfd\xf0\"";
const std::string kEditPool = std::string("\b\b\x7f\x1c\x1c\x1d\x1d\x05\x06\x9c\x9d") + "\x88";
// Whole phrases that open the constructs random keys seldom reach.
const std::string kPhrases[] = {"max(",   "gcd(",      "ArcTan(", "min[", "log\\", "max\x1f", "{x\rif\r",
                                "\rif\r", "_1\r",     "`\r",     "x<",   "sin",    "(1,",     "x\x9e"};

struct FieldState {
  std::string tree;
  std::string prompts;
  std::string before;
  std::string after;
  bool complete;
  bool caretMarkIn;
};

FieldState StateOf(const EquationField* f) {
  return FieldState{EqFieldTreeText(f), EqFieldPromptsText(f), EqBeforeKeys(f),
                    std::string(f->after, f->afterLength), f->complete != 0, f->caretMarkIn != 0};
}

void ExpectSameState(const FieldState& a, const FieldState& b) {
  EXPECT_EQ(a.tree, b.tree);
  EXPECT_EQ(a.prompts, b.prompts);
  EXPECT_EQ(EqShowKeys(a.before), EqShowKeys(b.before));
  EXPECT_EQ(a.complete, b.complete);
  EXPECT_EQ(a.caretMarkIn, b.caretMarkIn);
}

// The structure and prompts of an edited field are those of typing its keys before the caret afresh.
void ExpectMatchesFreshTyping(const EquationField* f) {
  EquationField fresh;
  EqFieldInit(&fresh, f->mode);
  fresh.showCaret = f->showCaret;
  std::string before = EqBeforeKeys(f);
  EXPECT_EQ(EqApply(&fresh, before), "") << "the keys before the caret must all type again";
  ExpectSameState(StateOf(f), StateOf(&fresh));
  EqFieldFree(&fresh);
  EquationField oneByOne;
  EqFieldInit(&oneByOne, f->mode);
  oneByOne.showCaret = f->showCaret;
  EqApply(&oneByOne, "");
  for (char key : before) EXPECT_EQ(EqApply(&oneByOne, std::string(1, key)), "");
  ExpectSameState(StateOf(f), StateOf(&oneByOne));
  EqFieldFree(&oneByOne);
}

// Replaying the key text rebuilds the field, except that keys after the caret that no longer type (with
// their codes 28) come back as the rest.
void ExpectKeyTextReplays(EquationField* f) {
  FieldState original = StateOf(f);
  char* text = EqFieldKeyText(f);
  ExpectSameState(StateOf(f), original);  // taking the key text leaves the field as it was
  EquationField replay;
  EqFieldInit(&replay, f->mode);
  replay.showCaret = f->showCaret;
  std::string rest = EqApply(&replay, text);
  StrFree(text);
  FieldState got = StateOf(&replay);
  if (rest.empty()) {
    ExpectSameState(got, original);
    EXPECT_EQ(EqShowKeys(got.after), EqShowKeys(original.after));
  } else {
    size_t stuck = rest.size() - original.after.size();  // the untypable tail of `after`
    ASSERT_LE(original.after.size(), rest.size());
    ASSERT_LE(stuck, original.after.size());
    EXPECT_EQ(EqShowKeys(rest), EqShowKeys(original.after.substr(original.after.size() - stuck) +
                                            std::string(original.after.size(), '\x1c')));
    EXPECT_EQ(EqShowKeys(got.before),
              EqShowKeys(original.before + original.after.substr(0, original.after.size() - stuck)));
    EXPECT_EQ(got.after, "");
  }
  EqFieldFree(&replay);
}

TEST_F(EqFieldTest, RandomEditsMatchFreshTypingAndKeyTextsReplay) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 400; ++round) {
    EquationField f;
    EqFieldInit(&f, rng() % 2 ? EqFieldModeRelation : EqFieldModeExpression);
    f.showCaret = rng() % 2;
    std::string history;
    int edits = 1 + static_cast<int>(rng() % 40);
    for (int e = 0; e < edits; ++e) {
      std::string chunk;
      int keys = 1 + static_cast<int>(rng() % 4);
      for (int k = 0; k < keys; ++k) {
        uint32_t pick = rng() % 8;
        if (pick == 0) {
          chunk += kPhrases[rng() % std::size(kPhrases)];
        } else {
          const std::string& pool = pick < 3 ? kEditPool : kKeyPool;
          chunk += pool[rng() % pool.size()];
        }
      }
      history += chunk + " | ";
      EqApply(&f, chunk);
      SCOPED_TRACE("round " + std::to_string(round) + ": " + EqShowKeys(history));
      ExpectMatchesFreshTyping(&f);
      if (HasFailure()) break;
    }
    SCOPED_TRACE("round " + std::to_string(round) + ": " + EqShowKeys(history));
    ExpectKeyTextReplays(&f);
    EqFieldFree(&f);
    EXPECT_TRUE(EqAllPoolsEmpty());
    if (HasFailure()) break;
  }
}

// Key texts come from documents and the clipboard: any bytes, marks and escapes included.
TEST_F(EqFieldTest, ArbitraryBytesNeverBreakTheField) {
  std::mt19937 rng(77);
  for (int round = 0; round < 300; ++round) {
    EquationField f;
    EqFieldInit(&f, rng() % 2 ? EqFieldModeRelation : EqFieldModeExpression);
    f.showCaret = rng() % 2;
    std::string bytes;
    for (int i = 0, n = 1 + static_cast<int>(rng() % 60); i < n; ++i) bytes += static_cast<char>(1 + rng() % 255);
    SCOPED_TRACE(EqShowKeys(bytes));
    std::string rest = EqApply(&f, bytes, rng() % 2 == 0);
    if (!rest.empty()) EqApply(&f, rest.substr(1));  // owners go on after a key they use themselves
    ExpectMatchesFreshTyping(&f);
    std::string before = EqBeforeKeys(&f);
    EXPECT_EQ(before.find('\x01'), std::string::npos);
    EXPECT_EQ(before.find('\x03'), std::string::npos);
    ExpectKeyTextReplays(&f);
    EqFieldFree(&f);
    EXPECT_TRUE(EqAllPoolsEmpty());
    if (HasFailure()) break;
  }
}

}  // namespace
