/*
 * Draws an equation tree from the positions the layout left in each node's cache. TypesetDrawNode
 * gets the absolute top left of a node, and the helpers add the cached offsets to it and recurse
 * into the children with the sums. The layout has to have run first: a node without a cache is
 * skipped with everything below it. Branches here follow the same node fields the layout tested,
 * so that a slot is read only where the layout filled it.
 */
#include <algorithm>

#include "platform/graphics/draw_primitives.h"
#include "relations/field/eq_key_class.h"
#include "relations/field/eq_node.h"
#include "relations/typeset/typeset_cache.h"
#include "relations/typeset/typeset_nodes.h"
#include "relations/typeset/typeset_text.h"

namespace {

using Ctx = TypesetContext;

int16_t I16(int value) { return LayoutHold16(value); }

template <typename T>
T* As(EqNode* n) {
  return reinterpret_cast<T*>(n);
}

// The absolute top left of the node being drawn. At adds a cached offset, holding the sums to 16
// bits.
struct Origin {
  int16_t x;
  int16_t y;
  Origin At(Point16 p) const { return Origin{I16(x + p.h), I16(y + p.v)}; }
};

void Child(EqNode* child, Ctx* ctx, Origin o, Point16 at) {
  Origin c = o.At(at);
  TypesetDrawNode(child, ctx, c.x, c.y);
}

// Glyphs and text below the child take their size from the context, so it is set to the size the
// layout used and put back for the siblings that follow.
void ChildAtSize(EqNode* child, Ctx* ctx, Origin o, Point16 at, double size) {
  double saved = ctx->size;
  TypesetContextSetSize(ctx, size);
  Child(child, ctx, o, at);
  TypesetContextSetSize(ctx, saved);
}

// Draws at the context's whole-point size, unscaled. Brackets need a size and width of their own
// and call TypesetGlyphDraw directly.
void Glyph(const Ctx* ctx, uint8_t code, Origin o, Point16 at) {
  Origin g = o.At(at);
  TypesetGlyphDraw(ctx, code, ctx->size16, 1.0, g.x, g.y);
}

void Text(const Ctx* ctx, EquationStyleIndex style, const char* text, Origin o, Point16 at) {
  Origin t = o.At(at);
  TypesetTextDraw(ctx, style, text, t.x, t.y);
}

// At least one pixel wide and high.
void Bar(Origin o, Rect16 r) {
  int16_t left = I16(o.x + r.left);
  int16_t top = I16(o.y + r.top);
  // An empty rectangle still shows: with left and right both 3 and the origin at 10, the bar runs
  // from 13 to 14.
  int16_t right = std::max(I16(o.x + r.right), I16(left + 1));
  int16_t bottom = std::max(I16(o.y + r.bottom), I16(top + 1));
  DrawRectFillXY(left, top, right, bottom);
}

enum class ChainKind { Relation, Other };

void DrawChain(EqOpStack* s, const TypesetCache* c, ChainKind kind, Ctx* ctx, Origin o) {
  // top is the index of the last operand, not a count. The capacity test keeps the reads inside
  // the cached arrays when they hold fewer entries than the chain.
  for (uint16_t i = 0; i <= s->top && i < c->capacity; ++i) {
    if (i > 0) {
      uint32_t op = s->ops[i - 1];
      if (kind == ChainKind::Relation) {
        Glyph(ctx, TypesetRelationCode(op), o, c->glyphs[i - 1]);
        // Glyph 4 is the negation stroke, drawn over the operator at the place OperatorAt centred
        // it.
        if (op & EqOpNegated) Glyph(ctx, 4, o, c->strokes[i - 1]);
      } else {
        Glyph(ctx, static_cast<uint8_t>(op), o, c->glyphs[i - 1]);
      }
    }
    Child(s->operands[i], ctx, o, c->parts[i]);
  }
}

void DrawProduct(EqProductNode* n, const TypesetCache* c, Ctx* ctx, Origin o) {
  EqOpStack* s = &n->factors;
  for (uint16_t i = 0; i <= s->top && i < c->capacity; ++i) {
    if (i > 0) {
      uint32_t op = s->ops[i - 1];
      if (op == '/') {
        // Bars are indexed by the factor below them, operator glyphs by the factor before them, so
        // bar i and glyph i - 1 belong to the same operator.
        Bar(o, c->bars[i]);
      } else {
        Glyph(ctx, static_cast<uint8_t>(op), o, c->glyphs[i - 1]);
      }
    }
    // Each factor has its own cached size, since the factors of a stacked fraction are smaller
    // than those after it.
    ChildAtSize(s->operands[i], ctx, o, c->parts[i], c->sizes[i]);
  }
}

// The opener is stored in the main origin slot with index 0, the closer in the third slot with
// index 1. A zero closer means the bracket is still open, and its stored size and scale are not
// used.
void Brackets(const Ctx* ctx, const TypesetCache* c, uint8_t opener, uint8_t closer, Origin o) {
  Origin a = o.At(c->origin[SlotMain]);
  TypesetGlyphDraw(ctx, opener, c->glyphSize[0], c->glyphScale[0], a.x, a.y);
  if (!closer) return;
  Origin b = o.At(c->origin[SlotThird]);
  TypesetGlyphDraw(ctx, closer, c->glyphSize[1], c->glyphScale[1], b.x, b.y);
}

// The layout keeps the parts of a row relative to the table, so each is drawn from the table's
// origin and no row offset is added. A missing piece leaves its row blank.
void DrawRows(EqPiecewiseNode* n, Ctx* ctx, Origin table) {
  EqOpStack* s = &n->entries;
  for (uint16_t i = 0; i <= s->top; ++i) {
    auto* piece = reinterpret_cast<EqPieceNode*>(s->operands[i]);
    if (!piece) continue;
    const TypesetCache* pc = TypesetCacheFind(&piece->head);
    if (!pc) continue;
    Child(piece->value, ctx, table, pc->at[SlotMain]);
    if (piece->keywordLength > 0) {
      // The style has to be chosen as LayoutRows chooses it, or the keyword would not fit the
      // width measured for it.
      EquationStyleIndex style = piece->keywordId ? EqStyleOperator : EqStyleMystery;
      Text(ctx, style, piece->keyword, table, pc->origin[SlotMain]);
    }
    Child(piece->condition, ctx, table, pc->at[SlotSecond]);
  }
}

void DrawRoot(EqRootNode* n, const TypesetCache* c, Ctx* ctx, Origin o) {
  ChildAtSize(n->index, ctx, o, c->at[SlotMain], c->scriptSize);
  ChildAtSize(n->radicand, ctx, o, c->at[SlotSecond], c->secondSize);
  Point16 sign[10];
  // The polygon was stored relative to the node and is moved to absolute coordinates before it is
  // filled.
  for (int k = 0; k < 10; ++k) sign[k] = Point16{I16(o.x + c->sign[k].h), I16(o.y + c->sign[k].v)};
  DrawPolygonFillNoPen(10, sign);
}

}  // namespace

void TypesetDrawNode(EqNode* node, TypesetContext* ctx, int16_t x, int16_t y) {
  if (!node) return;
  const TypesetCache* c = TypesetCacheFind(node);
  if (!c) return;
  Origin o{x, y};
  switch (node->kind) {
    case EqKindRelation: DrawChain(&As<EqRelationNode>(node)->chain, c, ChainKind::Relation, ctx, o); break;
    case EqKindSum: DrawChain(&As<EqSumNode>(node)->terms, c, ChainKind::Other, ctx, o); break;
    case EqKindFieldList: DrawChain(&As<EqFieldList>(node)->fields, c, ChainKind::Other, ctx, o); break;
    case EqKindProduct: DrawProduct(As<EqProductNode>(node), c, ctx, o); break;
    case EqKindSigned: {
      auto* n = As<EqSignedNode>(node);
      if (n->sign) Glyph(ctx, static_cast<uint8_t>(n->sign), o, c->origin[SlotMain]);
      Child(n->child, ctx, o, c->at[SlotMain]);
      break;
    }
    case EqKindPostfix: {
      auto* n = As<EqPostfixNode>(node);
      Child(n->child, ctx, o, c->at[SlotMain]);
      if (n->key) Glyph(ctx, static_cast<uint8_t>(n->key), o, c->origin[SlotMain]);
      break;
    }
    case EqKindPower: {
      auto* n = As<EqPowerNode>(node);
      Child(n->base, ctx, o, c->at[SlotMain]);
      // Without an exponent key the layout sets no script size, so the exponent is not drawn.
      if (n->expKey) ChildAtSize(n->exponent, ctx, o, c->at[SlotSecond], c->scriptSize);
      break;
    }
    case EqKindAtom: {
      auto* n = As<EqAtomNode>(node);
      // A caret atom takes up room but draws nothing here; the layout leaves the caret's place in
      // the context.
      if (n->cls != EqAtomCaret) Child(n->child, ctx, o, c->at[SlotMain]);
      break;
    }
    case EqKindNumber: Text(ctx, EqStyleNumber, As<EqNumberNode>(node)->digits, o, c->origin[SlotMain]); break;
    case EqKindName: {
      auto* n = As<EqNameNode>(node);
      if (n->state == EqNameUnresolved) {
        Text(ctx, EqStyleMystery, n->text, o, c->origin[SlotMain]);
      } else {
        Child(n->child, ctx, o, c->at[SlotMain]);
      }
      break;
    }
    case EqKindFunction: {
      auto* n = As<EqFunctionNode>(node);
      Text(ctx, EqStyleFunction, n->name, o, c->origin[SlotMain]);
      if (n->subscriptOpened) ChildAtSize(n->subscript, ctx, o, c->at[SlotSecond], c->scriptSize);
      Child(n->argument, ctx, o, c->at[SlotThird]);
      break;
    }
    case EqKindLetter: Glyph(ctx, As<EqLetterNode>(node)->code, o, c->origin[SlotMain]); break;
    case EqKindTilde: {
      auto* n = As<EqTildeNode>(node);
      Glyph(ctx, n->letter ? n->letter : '~', o, c->origin[SlotMain]);
      break;
    }
    case EqKindGroup: {
      auto* n = As<EqGroupNode>(node);
      // A group that only marks the caret has no brackets and no content laid out.
      if (n->opener == EqKeyCaretMark) break;
      Child(n->fields ? &n->fields->head : nullptr, ctx, o, c->at[SlotMain]);
      Brackets(ctx, c, static_cast<uint8_t>(n->opener), n->closed ? static_cast<uint8_t>(n->closer) : 0, o);
      break;
    }
    case EqKindAbs: {
      auto* n = As<EqAbsNode>(node);
      Child(n->sum, ctx, o, c->at[SlotMain]);
      Brackets(ctx, c, '|', n->closed ? '|' : 0, o);
      break;
    }
    case EqKindPiecewise: {
      auto* n = As<EqPiecewiseNode>(node);
      if (n->form == EqBracesRows) {
        // The rows take the table's top left as their origin, which lies inside the brace.
        DrawRows(n, ctx, o.At(c->at[SlotMain]));
      } else {
        Child(n->entries.operands[0], ctx, o, c->at[SlotMain]);
      }
      Brackets(ctx, c, '{', n->closed ? '}' : 0, o);
      break;
    }
    case EqKindFraction: {
      auto* n = As<EqFractionNode>(node);
      ChildAtSize(n->numerator, ctx, o, c->at[SlotMain], c->scriptSize);
      ChildAtSize(n->denominator, ctx, o, c->at[SlotSecond], c->scriptSize);
      Bar(o, c->bar);
      break;
    }
    case EqKindRoot: DrawRoot(As<EqRootNode>(node), c, ctx, o); break;
    default: break;
  }
}
