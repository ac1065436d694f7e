/*
 * Connects the equation field's layout hooks to the node typesetter. Each pass prepares a context
 * from the shared styles and the display size, opens the font pass, settles the epoch of its fonts
 * and then lays out or draws the nodes. The caret metrics travel between passes through the
 * display, because a layout may place no caret.
 */
#include "relations/typeset/typeset.h"

#include "platform/text/str.h"
#include "relations/field/eq_field.h"
#include "relations/field/eq_layout_hooks.h"
#include "relations/field/eq_node.h"
#include "relations/typeset/equation_styles.h"
#include "relations/typeset/typeset_cache.h"
#include "relations/typeset/typeset_font.h"
#include "relations/typeset/typeset_nodes.h"
#include "relations/typeset/typeset_text.h"

namespace {

bool gPrecise = true;

// The fonts and measure the node layouts of the current epoch were made with.
struct Snapshot {
  bool taken;
  bool precise;
  char* faces[EquationStyleCount];
  uint16_t bits[EquationStyleCount];
};
Snapshot gSnapshot{};
uint32_t gEpoch = 1;

const char* FaceOf(const EquationStyle* s) { return s && s->face ? s->face : ""; }
uint16_t BitsOf(const EquationStyle* s) { return s ? s->style : 0; }

// Face names are compared by their text, since applying the same fonts again gives the styles new
// string copies. Colour and size are not compared, so changing them leaves the epoch as it is.
bool SameFonts(const TypesetContext* ctx) {
  if (!gSnapshot.taken || gSnapshot.precise != (ctx->precise != 0)) return false;
  for (int i = 0; i < EquationStyleCount; ++i) {
    const EquationStyle* s = ctx->styles[i];
    if (BitsOf(s) != gSnapshot.bits[i] || !StrEqual(FaceOf(s), gSnapshot.faces[i])) return false;
  }
  return true;
}

// The epoch of the context's fonts and measure: a new one whenever they differ from the last pass's.
uint32_t EpochFor(const TypesetContext* ctx) {
  if (SameFonts(ctx)) return gEpoch;
  // Only the last pass's fonts are kept, so returning to earlier ones also takes a new number:
  // fonts A, then B, then A again get, say, epochs 2, 3 and 4.
  ++gEpoch;
  gSnapshot.taken = true;
  gSnapshot.precise = ctx->precise != 0;
  for (int i = 0; i < EquationStyleCount; ++i) {
    StrFree(gSnapshot.faces[i]);
    gSnapshot.faces[i] = StrDuplicate(FaceOf(ctx->styles[i]));
    gSnapshot.bits[i] = BitsOf(ctx->styles[i]);
  }
  return gEpoch;
}

void Prepare(TypesetContext* ctx, const EqDisplay* display) {
  TypesetContextPrepare(ctx, EquationStylesGet(), display->size, gPrecise);
}

LayoutBox Layout(TypesetContext* ctx, EqRelationNode* root) {
  ctx->epoch = EpochFor(ctx);
  ctx->caretMeasured = 0;
  ctx->caretPending = 0;
  return TypesetLayoutNode(root ? &root->head : nullptr, ctx);
}

LayoutBox HookLayout(EqRelationNode* root, EqDisplay* display) {
  TypesetContext ctx;
  Prepare(&ctx, display);
  LayoutBox box = TypesetLayoutRelation(root, &ctx);
  // Without a newly placed caret the display keeps the metrics it already had.
  if (ctx.caretMeasured) {
    display->caretBox = ctx.caretBox;
    display->caretX = ctx.caretX;
    display->caretY = ctx.caretY;
  }
  return box;
}

void HookDraw(EqRelationNode* root, EqDisplay* display, int16_t x, int16_t y) {
  TypesetContext ctx;
  Prepare(&ctx, display);
  ctx.caretBox = display->caretBox;
  ctx.caretX = display->caretX;
  ctx.caretY = display->caretY;
  TypesetDrawRelation(root, &ctx, x, y);
  display->caretBox = ctx.caretBox;
  display->caretX = ctx.caretX;
  display->caretY = ctx.caretY;
  // The caret offsets count from the root's top left, while the rectangle is in the coordinates of
  // x and y: x 100, caretX 7 and width 1 give left 107 and right 108.
  int16_t top = LayoutHold16(y + ctx.caretY);
  int16_t left = LayoutHold16(x + ctx.caretX);
  display->caretRect = EqCaretRect{top, left, LayoutHold16(top + ctx.caretBox.height),
                                   LayoutHold16(left + ctx.caretBox.width)};
}

void HookFreeCache(EqNode* node) { TypesetCacheFree(node); }

}  // namespace

LayoutBox TypesetLayoutRelation(EqRelationNode* root, TypesetContext* ctx) {
  TypesetFontBegin(ctx->color);
  LayoutBox box = Layout(ctx, root);
  TypesetFontEnd();
  return box;
}

void TypesetDrawRelation(EqRelationNode* root, TypesetContext* ctx, int16_t x, int16_t y) {
  TypesetFontBegin(ctx->color);
  // The layout before drawing may measure no caret, so the caller's metrics are set aside here and
  // put back in that case.
  LayoutBox carried = ctx->caretBox;
  int16_t carriedX = ctx->caretX;
  int16_t carriedY = ctx->caretY;
  Layout(ctx, root);
  if (!ctx->caretMeasured) {
    ctx->caretBox = carried;
    ctx->caretX = carriedX;
    ctx->caretY = carriedY;
  }
  TypesetDrawNode(root ? &root->head : nullptr, ctx, x, y);
  TypesetFontEnd();
}

void TypesetInstall() {
  static const EqLayoutHooks kHooks{HookLayout, HookDraw, HookFreeCache};
  EqLayoutHooksInstall(&kHooks);
}

void TypesetSetPreciseLayout(bool on) { gPrecise = on; }
bool TypesetPreciseLayout() { return gPrecise; }

void TypesetForgetMeasuresForTest() {
  // Makes the next pass start a new epoch even with equal fonts; the copied face names stay until
  // EpochFor replaces them.
  gSnapshot.taken = false;
  TypesetTextForgetForTest();
}
