/*
 * Builds expression trees from list boxes by parsing a rebuilt copy of each field. The whole-list
 * call goes through the range call, which takes its trees from the single-box call. A finished
 * tree passes to the caller.
 */
#include "relations/boxes/eq_list_parse.h"

#include <algorithm>

#include "platform/text/str.h"
#include "relations/boxes/eq_list_pane.h"
#include "relations/boxes/equation_box.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"
#include "relations/field/eq_field.h"
#include "relations/field/eq_key_class.h"
#include "relations/operator_table.h"

ExprNode* EquationBoxParse(EquationBox* box, const uint8_t* bracketFlag) {
  char* text = EqFieldKeyText(&box->field);
  EquationField scratch;
  EqFieldInit(&scratch, EqFieldModeRelation);
  EqFieldApplyKeys(&scratch, text, true);
  // Keys a stored caret left behind it belong to the relation too.
  static constexpr char kToEnd[] = {static_cast<char>(EqKeyFinish), 0};
  EqFieldApplyKeys(&scratch, kToEnd, true);
  ExprNode* tree = ParseRelationTree(scratch.root, bracketFlag);
  EqFieldFree(&scratch);
  StrFree(text);
  return tree;
}

// count is an end index, not a length: first 1 and count 3 parse boxes 1 and 2. A null result does
// not tell an empty range from a failed box.
ExprNode* EqListParseRange(EquationListPane* list, int32_t first, int32_t count, const uint8_t* bracketFlag) {
  first = std::max<int32_t>(first, 0);
  count = std::min<int32_t>(count, list->count);
  ExprNode* tree = nullptr;
  for (int32_t i = first; i < count; ++i) {
    ExprNode* box = EquationBoxParse(list->boxes[i], bracketFlag);
    if (!box) {
      // The boxes joined so far are freed here, because the caller receives only null.
      if (tree) ExprFree(tree);
      return nullptr;
    }
    tree = tree ? ExprNewBinary(OpAnd, tree, box) : box;
  }
  return tree;
}

ExprNode* EqListParseAll(EquationListPane* list, const uint8_t* bracketFlag) {
  return EqListParseRange(list, 0, list->count, bracketFlag);
}
