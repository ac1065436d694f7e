/*
 * Remembers the last formula size for FormulaWindowGetSize, 0 by 0 until one is set, and drops the
 * text size.
 */
#include "app/prefs_standin.h"

namespace {

int32_t gFormulaSize[2] = {0, 0};

}  // namespace

void FormulaWindowSetSize(int32_t width, int32_t height) {
  gFormulaSize[0] = width;
  gFormulaSize[1] = height;
}
void TextWindowSetSize(int32_t, int32_t) {}
void FormulaWindowGetSize(int32_t* width, int32_t* height) {
  *width = gFormulaSize[0];
  *height = gFormulaSize[1];
}
