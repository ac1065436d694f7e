// Keys typed into an equation field: edit strings applied one after the other (marks stop an edit, escapes
// may be skipped), the key text taken out and parsed again, the structure parsed into an expression tree,
// and the field laid out and drawn. The keys before the caret must type again into a fresh field.
// The input: a byte of options (mode, caret, escapes, size), then edit strings separated by NUL bytes.
#include <cstdlib>

#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/text/str.h"
#include "relations/field/eq_field.h"
#include "relations/field/eq_node.h"
#include "relations/typeset/equation_styles.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"
#include "relations/field/function_names.h"
#include "relations/typeset/typeset.h"
#include "tests/fuzz/fuzz_keys.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr uint16_t kSizes[] = {8, 12, 36, 96};

// The keys before the caret, without the mark at their end.
std::string BeforeKeys(const EquationField* field) {
  std::string keys(field->before, field->beforeLength);
  if (!keys.empty() && (keys.back() == '\x01' || keys.back() == '\x03')) keys.pop_back();
  return keys;
}

}  // namespace

void FuzzSetUp() {
  FuzzDrawingSetUp();
  ExprPoolInit();
  EqNodePoolsInit();
  FunctionNamesInit();
  EquationStylesInit();
  EquationStylesSetColor(Color16{0, 0, 0});
  TypesetInstall();
  TypesetSetPreciseLayout(false);
}

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  // Edits as users make them: typing, the caret keys (28 left, 29 right, 30 up, 31 down), backspace, delete.
  const std::vector<std::string> edits[] = {
      {"x^2+y^2=1"},
      {"y=sin", "(x)", "\x1c\x1c\x1c\b", "cos"},
      {"\xab`2\r+1", "\x1e\x1e", "\x7f\x7f"},
      {"{x\rif\rx<1\r2\rif\rx>=1}", "\x9c", "y="},
      {"max(1,2,", "x", ")\x1d\x1d"},
      {"a_1\r\xbd{1,2}", "\x88", "q"},
      {"log\\2\rx\x1f", "\x05\x06", "\x9e"},
      {"x\x01y", "\x03"},
  };
  uint8_t options = 0;
  for (const auto& list : edits) {
    FuzzBytes bytes = {options};
    for (const std::string& edit : list) {
      bytes.insert(bytes.end(), edit.begin(), edit.end());
      bytes.push_back(0);
    }
    seeds->push_back(bytes);
    options = static_cast<uint8_t>(options + 37);
  }
}

void FuzzDictionary(std::vector<std::string>* words) { FuzzKeyWords(words); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  uint8_t options = in.U8();
  uint16_t mode = (options & 1) ? EqFieldModeExpression : EqFieldModeRelation;
  EquationField field;
  EqFieldInit(&field, mode);
  field.showCaret = (options >> 1) & 1;
  EqFieldSetSize(&field, kSizes[(options >> 3) & 3]);
  while (in.Left() > 0) {
    std::string edit = in.Text();
    EqFieldApplyKeys(&field, edit.c_str(), (options >> 2) & 1);
  }
  EquationField fresh;
  EqFieldInit(&fresh, mode);
  fresh.showCaret = field.showCaret;
  std::string before = BeforeKeys(&field);
  if (EqFieldApplyKeys(&fresh, before.c_str(), false)) std::abort();
  EqFieldFree(&fresh);

  char* keyText = EqFieldKeyText(&field);
  if (ExprNode* tree = ParseKeyText(keyText)) ExprFree(tree);
  StrFree(keyText);
  uint8_t bracketFlag = (options >> 5) & 1;
  if (field.root) {
    if (ExprNode* tree = ParseRelationTree(field.root, &bracketFlag)) ExprFree(tree);
  }
  EqFieldMeasure(&field);
  BitmapPort* bitmap = BmpNewMono(64, 32);
  PortSetBitmap(bitmap);
  EqFieldDraw(&field, 2, 20);
  PortSetNone();
  BmpFree(bitmap);
  EqFieldFree(&field);
  return 0;
}
