/*
 * Computes the box of each node in an equation tree and where its parts go inside it.
 * TypesetLayoutNode picks a function by node kind; that function asks Fresh whether the cached box
 * still holds, and if not lays out the children, joins their boxes on a common axis, stores the
 * offsets in the node's cache for the drawing pass and saves the box with Done. A box's ascent is
 * the distance from its top to that axis. The caret travels upwards through the context, so
 * TrackAfter has to follow each child's layout before the next child starts.
 */
#include <algorithm>
#include <cmath>

#include "platform/memory/memory.h"
#include "relations/field/eq_key_class.h"
#include "relations/field/eq_node.h"
#include "relations/typeset/typeset_cache.h"
#include "relations/typeset/typeset_nodes.h"
#include "relations/typeset/typeset_text.h"

namespace {

using Ctx = TypesetContext;

// A missing child takes no room, so a node with an empty operand is still laid out.
constexpr LayoutBox kEmpty{0, 0, 0};

// A very long line measures 32767, never a wrapped width.
int16_t I16(int value) { return LayoutHold16(value); }
// Clamps before the cast, since converting a double outside the range of int16_t is undefined.
int16_t Trunc(double value) {
  double t = std::trunc(value);
  if (!(t > INT16_MIN)) return INT16_MIN;  // also a NaN
  return t < INT16_MAX ? static_cast<int16_t>(t) : INT16_MAX;
}
// The part under the axis: height 10 with ascent 7 leaves 3.
int16_t Below(LayoutBox b) { return I16(b.height - b.ascent); }
Point16 Plus(Point16 a, Point16 b) { return Point16{I16(a.h + b.h), I16(a.v + b.v)}; }

// Parts placed left to right on one axis; tops are kept relative to the axis until the row is finished.
struct Row {
  // Lets the first box set above and below outright. Taking the maximum with the initial zeros
  // would be wrong for a box that lies wholly on one side of the axis.
  bool any = false;
  int16_t width = 0;
  int16_t above = 0;
  int16_t below = 0;
};

// top is measured from the axis and is negative above it: a box of height 10 placed at -7 reaches
// 7 above and 3 below. Unlike RowAdd, this can put a box off the axis.
void RowPlace(Row* r, LayoutBox b, int16_t x, int16_t top) {
  int16_t above = I16(-top);
  int16_t below = I16(top + b.height);
  r->above = r->any ? std::max(r->above, above) : above;
  r->below = r->any ? std::max(r->below, below) : below;
  r->any = true;
  r->width = std::max(r->width, I16(x + b.width));
}

// The box at the end of the row; its top left, axis-relative.
Point16 RowAdd(Row* r, LayoutBox b) {
  // A top of minus the ascent puts the box's own axis on the row's axis.
  Point16 at{r->width, I16(-b.ascent)};
  RowPlace(r, b, r->width, at.v);
  return at;
}

void RowGap(Row* r, int16_t gap) { r->width = I16(r->width + gap); }

LayoutBox RowBox(const Row& r) {
  // A row of gaps alone has width but no height.
  if (!r.any) return LayoutBox{r.width, 0, 0};
  return LayoutBox{r.width, I16(r.above + r.below), r.above};
}

// Turns axis-relative tops into offsets from the top of the finished box. With dy the row's
// greatest reach above the axis, the highest part lands at 0.
void ShiftDown(Point16* points, int count, int16_t dy) {
  for (int i = 0; i < count; ++i) points[i].v = I16(points[i].v + dy);
}
void Shift(Point16* points, int count, int16_t dx, int16_t dy) {
  for (int i = 0; i < count; ++i) points[i] = Point16{I16(points[i].h + dx), I16(points[i].v + dy)};
}

// The caret: a node that places it records it relative to itself; every parent that laid out the child
// holding it adds that child's offset, so the root ends with the caret relative to its own top left.
struct CaretTrack {
  // The child that held the caret, as an index of the parent's choosing; -1 means none did.
  int index = -1;
};

// Takes the pending mark away from the child just laid out. If it were left set, the next sibling
// would be credited with the caret and its offset added instead.
void TrackAfter(Ctx* ctx, CaretTrack* t, int index) {
  if (!ctx->caretPending) return;
  ctx->caretPending = 0;
  t->index = index;
}

// Adds the child's final offset, so it must come after all shifts of that child. Setting the mark
// again passes the caret on to the next parent.
void TrackFinish(Ctx* ctx, const CaretTrack& t, Point16 offset) {
  if (t.index < 0) return;
  ctx->caretX = I16(ctx->caretX + offset.h);
  ctx->caretY = I16(ctx->caretY + offset.v);
  ctx->caretPending = 1;
}

// The first caret placed in a pass wins; later ones leave the record as it is. The position is
// relative to the node that places it, so that node adds no offset of its own.
void CaretSet(Ctx* ctx, LayoutBox box, Point16 at) {
  if (ctx->caretMeasured) return;
  ctx->caretMeasured = 1;
  ctx->caretBox = box;
  ctx->caretX = at.h;
  ctx->caretY = at.v;
  ctx->caretPending = 1;
}

// A box beside another on their axes with a gap between; where each goes.
LayoutBox Beside(LayoutBox a, LayoutBox b, int16_t gap, int16_t* aDown, Point16* bAt) {
  // Two boxes of ascent 7, height 10 and ascent 9, height 11 share an ascent of 9 and reach 3
  // below. The first moves down 2, the second stays at the top, and the result is 12 high.
  int16_t ascent = std::max(a.ascent, b.ascent);
  int16_t below = std::max(Below(a), Below(b));
  *aDown = I16(ascent - a.ascent);
  *bAt = Point16{I16(a.width + gap), I16(ascent - b.ascent)};
  return LayoutBox{I16(a.width + gap + b.width), I16(ascent + below), ascent};
}

// True when the node's cached box still holds; otherwise the node is marked laid out at this size.
bool Fresh(EqNode* n, Ctx* ctx, TypesetCache** cache) {
  TypesetCache* c = TypesetCacheOf(n);
  *cache = c;
  // A hit returns without visiting the children, so a change below a node has to be flagged on
  // that node too. The size is compared in whole points, and the epoch rejects boxes from a pass
  // with other fonts or another measure.
  if (!n->changed && n->cache.size == static_cast<uint16_t>(ctx->size16) && c->epoch == ctx->epoch) return true;
  n->changed = 0;
  n->cache.size = static_cast<uint16_t>(ctx->size16);
  c->epoch = ctx->epoch;
  return false;
}

// Saves the box that the next hit in Fresh returns. Fresh has already marked the node as laid out,
// so leaving a layout function without this would keep an outdated box.
LayoutBox Done(EqNode* n, LayoutBox box) {
  n->cache.box = box;
  return box;
}

// The exact size is saved rather than its whole points, so nested changes return without rounding.
// The spacing is derived again on the way back, and a reference to ctx->spacing held by the caller
// reads the caller's values once more.
LayoutBox AtSize(EqNode* child, Ctx* ctx, double size) {
  double saved = ctx->size;
  TypesetContextSetSize(ctx, size);
  LayoutBox box = TypesetLayoutNode(child, ctx);
  TypesetContextSetSize(ctx, saved);
  return box;
}

template <typename T>
T* As(EqNode* n) {
  return reinterpret_cast<T*>(n);
}

// An operator glyph, with a negation stroke centred over it when asked: the two centred on the wider.
struct OperatorSlot {
  LayoutBox box;
  Point16 glyph;   // origins from the slot's top left
  Point16 stroke;
};

OperatorSlot OperatorAt(const Ctx* ctx, uint8_t code, bool negated) {
  TypesetPiece g = TypesetGlyphBox(ctx, code, true);
  // Without negation the stroke only repeats the glyph's origin; the drawing skips it.
  if (!negated) return OperatorSlot{g.box, g.origin, g.origin};
  TypesetPiece s = TypesetGlyphBox(ctx, 4, true);
  int16_t w = std::max(g.box.width, s.box.width);
  int16_t h = std::max(g.box.height, s.box.height);
  OperatorSlot slot;
  // The axis runs through the middle of the slot, whatever the ascents of the two glyphs.
  slot.box = LayoutBox{w, h, I16(h / 2)};
  // A glyph 8 wide and 5 high under a stroke 4 wide and 11 high gives a slot of 8 by 11: the glyph
  // moves down 3 and the stroke moves right 2.
  slot.glyph = Plus(Point16{I16((w - g.box.width) / 2), I16((h - g.box.height) / 2)}, g.origin);
  slot.stroke = Plus(Point16{I16((w - s.box.width) / 2), I16((h - s.box.height) / 2)}, s.origin);
  return slot;
}

// Operands and operator glyphs on one axis: relations, sums and field lists.
enum class ChainKind { Relation, Sum, List };

LayoutBox LayoutChain(EqNode* n, EqOpStack* s, ChainKind kind, Ctx* ctx) {
  TypesetCache* c;
  if (Fresh(n, ctx, &c)) return n->cache.box;
  uint16_t top = s->top;
  // There is one more operand than there are operators. The arrays must be large enough before the
  // loop writes to them.
  TypesetCacheReserve(c, static_cast<uint16_t>(top + 1));
  const TypesetSpacing& sp = ctx->spacing;
  int16_t gap = kind == ChainKind::Relation ? sp.relationGap : kind == ChainKind::Sum ? sp.sumGap : sp.listGap;
  Row row;
  CaretTrack track;
  for (uint16_t i = 0; i <= top; ++i) {
    if (i > 0) {
      uint32_t op = s->ops[i - 1];
      OperatorSlot slot;
      if (kind == ChainKind::Relation) {
        slot = OperatorAt(ctx, TypesetRelationCode(op), (op & EqOpNegated) != 0);
      } else {
        TypesetPiece g = TypesetGlyphBox(ctx, static_cast<uint8_t>(op), kind == ChainKind::Sum);
        slot = OperatorSlot{g.box, g.origin, g.origin};
      }
      // The gap goes on both sides of the operator: operands 20 and 30 wide with an operator of 8
      // and a gap of 2 make 20 + 2 + 8 + 2 + 30 = 62.
      RowGap(&row, gap);
      Point16 at = RowAdd(&row, slot.box);
      c->glyphs[i - 1] = Plus(at, slot.glyph);
      c->strokes[i - 1] = Plus(at, slot.stroke);
      RowGap(&row, gap);
    }
    LayoutBox b = TypesetLayoutNode(s->operands[i], ctx);
    TrackAfter(ctx, &track, i);
    c->parts[i] = RowAdd(&row, b);
  }
  // The reach above the axis is known only after the last operand, so the tops are corrected here,
  // before the caret takes its operand's offset.
  ShiftDown(c->parts, top + 1, row.above);
  ShiftDown(c->glyphs, top, row.above);
  ShiftDown(c->strokes, top, row.above);
  if (track.index >= 0) TrackFinish(ctx, track, c->parts[track.index]);
  return Done(n, RowBox(row));
}

// Factors at their sizes, joined left to right: a '/' stacks everything so far over the next factor.
LayoutBox LayoutProduct(EqProductNode* n, Ctx* ctx) {
  TypesetCache* c;
  if (Fresh(&n->head, ctx, &c)) return n->head.cache.box;
  EqOpStack* s = &n->factors;
  uint16_t top = s->top;
  TypesetCacheReserve(c, static_cast<uint16_t>(top + 1));
  double running = ctx->size;
  // Goes from the right because a '/' shrinks everything before it as well as the factor after it.
  // At size 10 and scale 0.9, a/b*c gets 9, 9 and 10, while a/b/c gets 8.1, 8.1 and 9.
  for (int i = top; i >= 1; --i) {
    if (s->ops[i - 1] == '/') running *= ctx->scales.fraction;
    c->sizes[i] = running;
  }
  c->sizes[0] = running;

  const TypesetSpacing& sp = ctx->spacing;
  CaretTrack track;
  // The box of the factors joined up to now. Parts, glyphs and bars already placed are relative to
  // its top left, so they have to move whenever it grows upwards or to the left.
  LayoutBox sofar = kEmpty;
  for (int i = 0; i <= top; ++i) {
    LayoutBox f = AtSize(s->operands[i], ctx, c->sizes[i]);
    TrackAfter(ctx, &track, i);
    if (i == 0) {
      c->parts[0] = Point16{0, 0};
      sofar = f;
      continue;
    }
    if (s->ops[i - 1] == '/') {
      int16_t w = std::max(sofar.width, f.width);
      // At size 16 the divisor is 8 and the extra 2: parts 40 and 30 wide give 40 + 80 / 8 + 2 =
      // 52, and the earlier part, if the wider, moves right by 6.
      int16_t width = I16(w + 2 * w / sp.fractionDivisor + sp.fractionExtra);
      int16_t dx = I16((width - sofar.width) / 2);
      Shift(c->parts, i, dx, 0);
      Shift(c->glyphs, i - 1, dx, 0);
      // Bars of fractions nested in the upper part are centred together with their factors. Bar 0
      // is not used, since a bar belongs to the factor below it.
      for (int k = 1; k < i; ++k) {
        Rect16& b = c->bars[k];
        b = Rect16{b.top, I16(b.left + dx), b.bottom, I16(b.right + dx)};
      }
      int16_t barTop = I16(sofar.height + sp.fractionGap);
      // Works back from the width to the wider part and insets the bar by half of that part over
      // the divisor: (52 - 2) / 1.25 = 40, and 40 / 16 = 2, so the bar runs from 2 to 50.
      int inset = Trunc((width - sp.fractionExtra) / (2.0 / sp.fractionDivisor + 1.0)) / (2 * sp.fractionDivisor);
      c->bars[i] = Rect16{barTop, I16(inset), I16(barTop + sp.barThickness), I16(width - inset)};
      c->parts[i] = Point16{I16((width - f.width) / 2), I16(barTop + sp.barThickness + sp.fractionGap)};
      // The axis lies in the bar, so a following factor lines up with the fraction line.
      sofar = LayoutBox{width, I16(c->parts[i].v + f.height), I16(barTop + sp.barThickness / 2)};
      continue;
    }
    TypesetPiece g = TypesetGlyphBox(ctx, static_cast<uint8_t>(s->ops[i - 1]), true);
    int16_t ascent = std::max({sofar.ascent, g.box.ascent, f.ascent});
    int16_t below = std::max({Below(sofar), Below(g.box), Below(f)});
    // When the operator or the new factor reaches higher than what is there, the earlier parts
    // move down to keep the common axis. The ascent is a maximum that includes theirs, so dy is
    // not negative.
    int16_t dy = I16(ascent - sofar.ascent);
    if (dy != 0) {
      Shift(c->parts, i, 0, dy);
      Shift(c->glyphs, i - 1, 0, dy);
      for (int k = 1; k < i; ++k) {
        Rect16& b = c->bars[k];
        b = Rect16{I16(b.top + dy), b.left, I16(b.bottom + dy), b.right};
      }
    }
    int16_t x = I16(sofar.width + sp.productGap);
    c->glyphs[i - 1] = Plus(Point16{x, I16(ascent - g.box.ascent)}, g.origin);
    x = I16(x + g.box.width + sp.productGap);
    c->parts[i] = Point16{x, I16(ascent - f.ascent)};
    sofar = LayoutBox{I16(x + f.width), I16(ascent + below), ascent};
  }
  // Read at the end because later factors may have moved the one holding the caret.
  if (track.index >= 0) TrackFinish(ctx, track, c->parts[track.index]);
  return Done(&n->head, sofar);
}

LayoutBox LayoutSigned(EqSignedNode* n, Ctx* ctx) {
  TypesetCache* c;
  if (Fresh(&n->head, ctx, &c)) return n->head.cache.box;
  CaretTrack track;
  LayoutBox child = TypesetLayoutNode(n->child, ctx);
  TrackAfter(ctx, &track, SlotMain);
  LayoutBox box = child;
  // The offset for a child without a sign; Beside replaces it when there is one.
  c->at[SlotMain] = Point16{0, 0};
  if (n->sign) {
    TypesetPiece g = TypesetGlyphBox(ctx, static_cast<uint8_t>(n->sign), true);
    int16_t down;
    box = Beside(g.box, child, ctx->spacing.signGap, &down, &c->at[SlotMain]);
    c->origin[SlotMain] = Plus(Point16{0, down}, g.origin);
  }
  TrackFinish(ctx, track, c->at[SlotMain]);
  return Done(&n->head, box);
}

LayoutBox LayoutPower(EqPowerNode* n, Ctx* ctx) {
  TypesetCache* c;
  if (Fresh(&n->head, ctx, &c)) return n->head.cache.box;
  CaretTrack track;
  LayoutBox base = TypesetLayoutNode(n->base, ctx);
  TrackAfter(ctx, &track, SlotMain);
  LayoutBox box = base;
  c->at[SlotMain] = Point16{0, 0};
  c->at[SlotSecond] = Point16{0, 0};
  if (n->expKey) {
    c->scriptSize = ctx->size * ctx->scales.exponent;
    LayoutBox e = AtSize(n->exponent, ctx, c->scriptSize);
    TrackAfter(ctx, &track, SlotSecond);
    // The exponent stands on the top right corner of the base. A base 20 by 10 with ascent 7 and
    // an exponent 8 by 6 give a box 28 by 16 with ascent 13, so the axis remains that of the base.
    c->at[SlotMain] = Point16{0, e.height};
    c->at[SlotSecond] = Point16{base.width, 0};
    box = LayoutBox{I16(base.width + e.width), I16(base.height + e.height), I16(base.ascent + e.height)};
  }
  LayoutBox caret = kEmpty;
  if (n->caretAfter) {
    int16_t down;
    caret = TypesetCaretBox(ctx);
    box = Beside(box, caret, ctx->spacing.postfixGap, &down, &c->at[SlotCaret]);
    // Moves base and exponent together, which relies on their slots being the first two of the
    // array.
    ShiftDown(c->at, 2, down);
  }
  if (track.index >= 0) TrackFinish(ctx, track, c->at[track.index]);
  // Recorded relative to this node, so no offset is added. It has no effect when a caret inside
  // the base or exponent was measured first.
  if (n->caretAfter) CaretSet(ctx, caret, c->at[SlotCaret]);
  return Done(&n->head, box);
}

LayoutBox LayoutPostfix(EqPostfixNode* n, Ctx* ctx) {
  TypesetCache* c;
  if (Fresh(&n->head, ctx, &c)) return n->head.cache.box;
  CaretTrack track;
  LayoutBox inner = TypesetLayoutNode(n->child, ctx);
  TrackAfter(ctx, &track, SlotMain);
  c->at[SlotMain] = Point16{0, 0};
  LayoutBox box = inner;
  // Without a key the node is just its child, and no glyph origin is stored.
  if (n->key) {
    TypesetPiece g = TypesetGlyphBox(ctx, static_cast<uint8_t>(n->key), false);
    int16_t down;
    Point16 at;
    box = Beside(inner, g.box, ctx->spacing.postfixGap, &down, &at);
    c->at[SlotMain] = Point16{0, down};
    c->origin[SlotMain] = Plus(at, g.origin);
  }
  TrackFinish(ctx, track, c->at[SlotMain]);
  return Done(&n->head, box);
}

LayoutBox LayoutAtom(EqAtomNode* n, Ctx* ctx) {
  TypesetCache* c;
  if (Fresh(&n->head, ctx, &c)) return n->head.cache.box;
  c->at[SlotMain] = Point16{0, 0};
  // The atom is the caret itself: its box is the caret's and no child is laid out.
  if (n->cls == EqAtomCaret) {
    LayoutBox caret = TypesetCaretBox(ctx);
    c->at[SlotCaret] = Point16{0, 0};
    CaretSet(ctx, caret, c->at[SlotCaret]);
    return Done(&n->head, caret);
  }
  CaretTrack track;
  LayoutBox box = TypesetLayoutNode(n->child, ctx);
  TrackAfter(ctx, &track, SlotMain);
  LayoutBox caret = kEmpty;
  if (n->caretAfter) {
    // An empty atom puts the caret at its left edge, with no gap before it.
    int16_t gap = box.width > 0 ? ctx->spacing.atomCaretGap : int16_t{0};
    int16_t down;
    caret = TypesetCaretBox(ctx);
    box = Beside(box, caret, gap, &down, &c->at[SlotCaret]);
    c->at[SlotMain] = Point16{0, down};
  }
  TrackFinish(ctx, track, c->at[SlotMain]);
  if (n->caretAfter) CaretSet(ctx, caret, c->at[SlotCaret]);
  return Done(&n->head, box);
}

LayoutBox LayoutText(EqNode* n, Ctx* ctx, EquationStyleIndex style, const char* text) {
  TypesetCache* c;
  if (Fresh(n, ctx, &c)) return n->cache.box;
  // Missing text is measured as an empty string, so the node still gets a box and an origin.
  TypesetPiece p = TypesetTextBox(ctx, style, text ? text : "");
  c->origin[SlotMain] = p.origin;
  return Done(n, p.box);
}

LayoutBox LayoutGlyph(EqNode* n, Ctx* ctx, uint8_t code) {
  TypesetCache* c;
  if (Fresh(n, ctx, &c)) return n->cache.box;
  TypesetPiece p = TypesetGlyphBox(ctx, code, false);
  c->origin[SlotMain] = p.origin;
  return Done(n, p.box);
}

// A child in place of the node itself (resolved names).
LayoutBox LayoutThrough(EqNode* n, EqNode* child, Ctx* ctx) {
  // The child sits at the node's own top left, so a pending caret needs no offset and its mark is
  // left for the parent.
  TypesetCache* c;
  if (Fresh(n, ctx, &c)) return n->cache.box;
  c->at[SlotMain] = Point16{0, 0};
  return Done(n, TypesetLayoutNode(child, ctx));
}

LayoutBox LayoutName(EqNameNode* n, Ctx* ctx) {
  // A name not yet resolved shows its text in the mystery style; otherwise the child takes its
  // place.
  if (n->state == EqNameUnresolved) return LayoutText(&n->head, ctx, EqStyleMystery, n->text);
  return LayoutThrough(&n->head, n->child, ctx);
}

LayoutBox LayoutFunction(EqFunctionNode* n, Ctx* ctx) {
  TypesetCache* c;
  if (Fresh(&n->head, ctx, &c)) return n->head.cache.box;
  const TypesetSpacing& sp = ctx->spacing;
  CaretTrack track;
  Row row;
  TypesetPiece name = TypesetTextBox(ctx, EqStyleFunction, n->name ? n->name : "");
  c->origin[SlotMain] = Plus(RowAdd(&row, name.box), name.origin);
  RowGap(&row, sp.functionGap);
  c->at[SlotSecond] = Point16{0, 0};
  if (n->subscriptOpened) {
    TypesetPiece one = TypesetTextBox(ctx, EqStyleFunction, "1");
    c->scriptSize = ctx->size * ctx->scales.subscript;
    LayoutBox sub = AtSize(n->subscript, ctx, c->scriptSize);
    TrackAfter(ctx, &track, SlotSecond);
    // The subscript's top is placed as far below the axis as a digit 1 in the function style
    // reaches. With a digit of height 10 and ascent 6 that is 4 below the axis.
    c->at[SlotSecond] = Point16{row.width, Below(one.box)};
    // RowPlace is used because the subscript does not sit on the axis. It may reach lower than the
    // name and so make the row taller.
    RowPlace(&row, sub, row.width, c->at[SlotSecond].v);
    RowGap(&row, sp.functionGap);
  }
  LayoutBox arg = TypesetLayoutNode(n->argument, ctx);
  TrackAfter(ctx, &track, SlotThird);
  c->at[SlotThird] = RowAdd(&row, arg);
  // Covers the subscript and argument slots, which have to be neighbours. They and the name are
  // still axis-relative until here.
  ShiftDown(&c->at[SlotSecond], 2, row.above);
  ShiftDown(&c->origin[SlotMain], 1, row.above);
  if (track.index >= 0) TrackFinish(ctx, track, c->at[track.index]);
  return Done(&n->head, RowBox(row));
}

// One bracket sized to the content: the point size at which its glyph is as tall as the content, drawn with a
// narrowed width when that is above the current size.
struct BracketGlyph {
  TypesetPiece piece;
  int16_t size;
  double scale;
  // The point size the height calls for, kept even when it is below the size used; Bracketed
  // compares it with its limit.
  int16_t needed;
};

BracketGlyph SizeBracket(const Ctx* ctx, uint8_t code, int16_t height) {
  BracketGlyph g{};
  int16_t tall = TypesetGlyphHeightAt128(ctx, code);
  // Scales from the glyph's height at 128 points: content 40 high and a glyph 100 high at 128 need
  // 40 * 128 / 100 = 51, plus 1 for the truncation, so 52. A glyph of no height keeps the current
  // size and avoids a division by zero.
  int needed = tall > 0 ? height * 128 / tall + 1 : ctx->size16;
  g.needed = I16(std::min(needed, static_cast<int>(TypesetMaxSize)));
  g.size = ctx->size16;
  g.scale = 1.0;
  if (g.needed > ctx->size16) {
    g.size = g.needed;
    // Only a quarter of the growth goes into the width: from 12 to 52 points the scale is (12 +
    // 10) / 52, about 0.42, so tall brackets stay slim.
    g.scale = (ctx->size16 + (g.needed - ctx->size16) / 4.0) / g.needed;
  }
  g.piece = TypesetGlyphBoxAt(ctx, code, g.size, g.scale);
  return g;
}

// Opener, bracket gap, content, bracket gap and (when there is one) closer. The content is made at least as
// tall as the digit 1 above and below its axis; each bracket is centred on it.
LayoutBox Bracketed(Ctx* ctx, TypesetCache* c, LayoutBox content, uint8_t opener, uint8_t closer, int16_t gap,
                    bool axisAtMiddle) {
  TypesetPiece one = TypesetGlyphBox(ctx, '1', false);
  int16_t above = std::max(content.ascent, one.box.ascent);
  int16_t below = std::max(Below(content), Below(one.box));
  int16_t height = I16(above + below);

  BracketGlyph open = SizeBracket(ctx, opener, height);
  int16_t x = 0;
  // Negative when the bracket is taller than the content: height 20 and a bracket of 24 give -2.
  int16_t openTop = I16((height - open.piece.box.height) / 2);
  Point16 openAt{x, openTop};
  x = I16(x + open.piece.box.width + gap);
  Point16 contentAt{x, I16(above - content.ascent)};
  x = I16(x + content.width);
  int16_t top = std::min<int16_t>(0, openTop);
  int16_t bottom = std::max<int16_t>(height, I16(openTop + open.piece.box.height));
  BracketGlyph close{};
  Point16 closeAt{0, 0};
  // An open bracket has neither the second gap nor a closer, so the box ends with the content.
  if (closer) {
    close = SizeBracket(ctx, closer, height);
    x = I16(x + gap);
    closeAt = Point16{x, I16((height - close.piece.box.height) / 2)};
    x = I16(x + close.piece.box.width);
    top = std::min(top, closeAt.v);
    bottom = std::max(bottom, I16(closeAt.v + close.piece.box.height));
  }
  // Brings the highest edge to 0. With the opener at -2, bracket and content move down 2 and the
  // box becomes 24 high.
  int16_t dy = I16(-top);
  c->at[SlotMain] = Point16{contentAt.h, I16(contentAt.v + dy)};
  c->origin[SlotMain] = Plus(Point16{openAt.h, I16(openAt.v + dy)}, open.piece.origin);
  c->origin[SlotThird] = Plus(Point16{closeAt.h, I16(closeAt.v + dy)}, close.piece.origin);
  c->glyphSize[0] = open.size;
  c->glyphScale[0] = open.scale;
  // With no closer these are zero; the drawing returns before it reads them.
  c->glyphSize[1] = close.size;
  c->glyphScale[1] = close.scale;
  LayoutBox box{x, I16(bottom - top), I16(above + dy)};
  // The limit is compared with the opener's point size, not its height in pixels: at size 16 the
  // axis goes to the middle once more than 24 points are needed. This changes only how neighbours
  // line up, not where the content sits.
  if (axisAtMiddle || open.needed > ctx->spacing.bracketLimit) box.ascent = I16(box.height / 2);
  return box;
}

LayoutBox LayoutGroup(EqGroupNode* n, Ctx* ctx) {
  TypesetCache* c;
  if (Fresh(&n->head, ctx, &c)) return n->head.cache.box;
  // A group that stands for the caret has the caret's box and leaves the bracket slots unset.
  if (n->opener == EqKeyCaretMark) {
    LayoutBox caret = TypesetCaretBox(ctx);
    c->at[SlotCaret] = Point16{0, 0};
    CaretSet(ctx, caret, c->at[SlotCaret]);
    return Done(&n->head, caret);
  }
  CaretTrack track;
  LayoutBox content = TypesetLayoutNode(n->fields ? &n->fields->head : nullptr, ctx);
  TrackAfter(ctx, &track, SlotMain);
  // Zero while the group is open, which Bracketed takes as no closer.
  uint8_t closer = n->closed ? static_cast<uint8_t>(n->closer) : 0;
  LayoutBox box = Bracketed(ctx, c, content, static_cast<uint8_t>(n->opener), closer, ctx->spacing.bracketGap, false);
  TrackFinish(ctx, track, c->at[SlotMain]);
  return Done(&n->head, box);
}

LayoutBox LayoutAbs(EqAbsNode* n, Ctx* ctx) {
  TypesetCache* c;
  if (Fresh(&n->head, ctx, &c)) return n->head.cache.box;
  CaretTrack track;
  LayoutBox content = TypesetLayoutNode(n->sum, ctx);
  TrackAfter(ctx, &track, SlotMain);
  LayoutBox box = Bracketed(ctx, c, content, '|', n->closed ? '|' : 0, ctx->spacing.bracketGap, false);
  TrackFinish(ctx, track, c->at[SlotMain]);
  return Done(&n->head, box);
}

// The parts of one piecewise row, with their boxes and where they go inside the row's columns.
struct RowParts {
  EqPieceNode* piece;
  LayoutBox value;
  TypesetPiece keyword;
  LayoutBox keywordCell;  // the keyword and the caret after it
  LayoutBox condition;
  // The row's reach above and below its axis, taken over value, keyword cell and condition.
  int16_t above;
  int16_t below;
};

LayoutBox LayoutRows(EqPiecewiseNode* n, TypesetCache* c, Ctx* ctx) {
  const TypesetSpacing& sp = ctx->spacing;
  EqOpStack* s = &n->entries;
  uint16_t count = static_cast<uint16_t>(s->top + 1);
  TypesetCacheReserve(c, count);
  // Scratch memory for two passes: the first measures the rows and finds the column widths, the
  // second places the parts, which needs the widths of all rows. It is freed before returning.
  auto* rows = static_cast<RowParts*>(MemAlloc(static_cast<int32_t>(sizeof(RowParts) * count)));
  int16_t column[3] = {0, 0, 0};
  int total = 0;
  CaretTrack track;  // 2 x row for a caret in its value, 2 x row + 1 in its condition
  for (uint16_t i = 0; i < count; ++i) {
    RowParts& r = rows[i];
    // The allocated memory is set to empty boxes first, so a missing piece takes part in the
    // maxima with zeros.
    r = RowParts{};
    r.piece = reinterpret_cast<EqPieceNode*>(s->operands[i]);
    if (r.piece) {
      TypesetCache* pc;
      // The answer is ignored and only the cache and its marks are used. A row's positions depend
      // on the columns of the other rows, so they are set again even if the row is unchanged; its
      // value and condition can still answer from their caches.
      Fresh(&r.piece->head, ctx, &pc);
      r.value = TypesetLayoutNode(r.piece->value, ctx);
      TrackAfter(ctx, &track, 2 * i);
      if (r.piece->keywordLength > 0) {
        EquationStyleIndex style = r.piece->keywordId ? EqStyleOperator : EqStyleMystery;
        r.keyword = TypesetTextBox(ctx, style, r.piece->keyword);
      }
      r.keywordCell = r.keyword.box;
      if (r.piece->caretAfterKeyword) {
        int16_t down;
        Point16 at;
        // Only the size of the cell is wanted; the offsets are dropped because the second pass
        // places keyword and caret on the row's axis.
        r.keywordCell = Beside(r.keyword.box, TypesetCaretBox(ctx), sp.rowCaretGap, &down, &at);
      }
      r.condition = TypesetLayoutNode(r.piece->condition, ctx);
      TrackAfter(ctx, &track, 2 * i + 1);
    }
    r.above = std::max({r.value.ascent, r.keywordCell.ascent, r.condition.ascent});
    r.below = std::max({Below(r.value), Below(r.keywordCell), Below(r.condition)});
    column[0] = std::max(column[0], r.value.width);
    column[1] = std::max(column[1], r.keywordCell.width);
    column[2] = std::max(column[2], r.condition.width);
    total += r.above + r.below + (i > 0 ? sp.braceRowGap : 0);
  }
  // A margin that grows with the table, one sixteenth of its height plus column widths: 60 + 40 +
  // 20 + 40 = 160 gives 10. The keyword column becomes 10 wider and each row 10 taller, half of
  // that above the row's axis.
  int16_t d = I16((total + column[0] + column[1] + column[2]) / 16);
  column[1] = I16(column[1] + d);
  int16_t x1 = I16(column[0] + sp.braceColumnGap);
  int16_t x2 = I16(x1 + column[1] + sp.braceColumnGap);
  int16_t width = I16(x2 + column[2]);
  int16_t y = 0;
  LayoutBox caret = TypesetCaretBox(ctx);
  for (uint16_t i = 0; i < count; ++i) {
    RowParts& r = rows[i];
    if (i > 0) y = I16(y + sp.braceRowGap);
    c->parts[i] = Point16{0, y};
    int16_t axis = I16(y + d / 2 + r.above);
    if (r.piece) {
      // Every part of a row is kept relative to the table's top left.
      TypesetCache* pc = TypesetCacheOf(&r.piece->head);
      // Each part is centred in its column and has its axis on the row's: a value 30 wide in a
      // column of 40 starts at 5.
      pc->at[SlotMain] = Point16{I16((column[0] - r.value.width) / 2), I16(axis - r.value.ascent)};
      int16_t cellX = I16(x1 + (column[1] - r.keywordCell.width) / 2);
      // The keyword starts at the left of its centred cell, whose width includes the caret if
      // there is one.
      pc->origin[SlotMain] = Plus(Point16{cellX, I16(axis - r.keyword.box.ascent)}, r.keyword.origin);
      pc->at[SlotCaret] = Point16{I16(cellX + r.keyword.box.width + sp.rowCaretGap), I16(axis - caret.ascent)};
      pc->at[SlotSecond] = Point16{I16(x2 + (column[2] - r.condition.width) / 2), I16(axis - r.condition.ascent)};
      r.piece->head.cache.box = LayoutBox{width, I16(r.above + r.below + d), I16(d / 2 + r.above)};
      // Adds the offset within the table and leaves the mark set, so LayoutPiecewise can add the
      // table's offset inside the brace.
      if (track.index == 2 * i) TrackFinish(ctx, track, pc->at[SlotMain]);
      if (track.index == 2 * i + 1) TrackFinish(ctx, track, pc->at[SlotSecond]);
      if (r.piece->caretAfterKeyword) CaretSet(ctx, caret, pc->at[SlotCaret]);
    }
    y = I16(y + r.above + r.below + d);
  }
  MemFree(rows);
  // The table's axis is its middle, whatever the axes of the rows.
  return LayoutBox{width, y, I16(y / 2)};
}

LayoutBox LayoutPiecewise(EqPiecewiseNode* n, Ctx* ctx) {
  TypesetCache* c;
  if (Fresh(&n->head, ctx, &c)) return n->head.cache.box;
  CaretTrack track;
  LayoutBox content;
  if (n->form == EqBracesRows) {
    content = LayoutRows(n, c, ctx);
  } else {
    // Without rows only the first entry is laid out, and the drawing shows the same one.
    content = TypesetLayoutNode(n->entries.operands[0], ctx);
  }
  TrackAfter(ctx, &track, SlotMain);
  bool rows = n->form == EqBracesRows;
  // Rows get the wider brace gap and an axis at the middle of the brace; other content is
  // bracketed like a group.
  int16_t gap = rows ? ctx->spacing.braceGap : ctx->spacing.bracketGap;
  LayoutBox box = Bracketed(ctx, c, content, '{', n->closed ? '}' : 0, gap, rows);
  TrackFinish(ctx, track, c->at[SlotMain]);
  return Done(&n->head, box);
}

LayoutBox LayoutFraction(EqFractionNode* n, Ctx* ctx) {
  TypesetCache* c;
  if (Fresh(&n->head, ctx, &c)) return n->head.cache.box;
  const TypesetSpacing& sp = ctx->spacing;
  CaretTrack track;
  c->scriptSize = ctx->size * ctx->scales.fraction;
  LayoutBox num = AtSize(n->numerator, ctx, c->scriptSize);
  TrackAfter(ctx, &track, SlotMain);
  LayoutBox den = AtSize(n->denominator, ctx, c->scriptSize);
  TrackAfter(ctx, &track, SlotSecond);
  int16_t w = std::max(num.width, den.width);
  // At size 16, with divisor 8 and extra 2, a wider part of 40 gives a bar of 40 + 2 + 5 = 47 and
  // a box of 47 + 5 = 52, so the bar starts at 2 and leaves room on both sides.
  int16_t bar = I16(w + sp.fractionExtra + w / sp.fractionDivisor);
  int16_t width = I16(bar + bar / sp.fractionDivisor);
  int16_t barTop = I16(sp.fractionGap + num.height);
  int16_t barLeft = I16((width - bar) / 2);
  c->bar = Rect16{barTop, barLeft, I16(barTop + sp.barThickness), I16(barLeft + bar)};
  c->at[SlotMain] = Point16{I16((width - num.width) / 2), 0};
  c->at[SlotSecond] = Point16{I16((width - den.width) / 2), I16(c->bar.bottom + sp.fractionGap)};
  // The axis lies in the bar, so fractions and operators beside it line up with the line.
  LayoutBox box{width, I16(c->at[SlotSecond].v + den.height), I16(barTop + sp.barThickness / 2)};
  if (track.index >= 0) TrackFinish(ctx, track, c->at[track.index]);
  return Done(&n->head, box);
}

LayoutBox LayoutRoot(EqRootNode* n, Ctx* ctx) {
  TypesetCache* c;
  if (Fresh(&n->head, ctx, &c)) return n->head.cache.box;
  CaretTrack track;
  const int a = ctx->size16;
  const int g = ctx->spacing.rootStroke;
  c->scriptSize = ctx->size * ctx->scales.rootIndex;
  LayoutBox q = AtSize(n->index, ctx, c->scriptSize);
  TrackAfter(ctx, &track, SlotMain);
  // Starts from the whole points, unlike the index size: at 12.7 with a scale of 1 the radicand is
  // set at 12.
  c->secondSize = ctx->size16 * ctx->scales.radicand;
  LayoutBox r = AtSize(n->radicand, ctx, c->secondSize);
  TrackAfter(ctx, &track, SlotSecond);

  // The radical sign is a ten-point polygon: a tick at the left, a stroke from the bottom b up to j, and the
  // bar from j to e at level f, u above the radicand's top; a radicand shorter than half the size gets room.
  int w = r.width;
  int rh = r.height;
  if (r.ascent < a / 2) {
    // At size 16 a radicand with ascent 5 and height 9 counts as 9 + 8 - 5 = 12 high and at least
    // 8 wide, so the sign does not shrink around a small letter.
    w = std::max(a / 2, static_cast<int>(r.width));
    rh = r.height + a / 2 - r.ascent;
  }
  int x = Trunc(1.05 * q.width + 0.05 * w + ctx->spacing.rootExtra);
  // The radicand's top. Any height added above goes over the radicand, whose bottom stays at
  // q.height + rh.
  int y = q.height + rh - r.height;
  int u = Trunc(0.05 * rh + ctx->spacing.rootOffset);
  // The stroke meets the bar halfway between the right edge of the index and the radicand's left
  // edge moved by u.
  int j = (x + q.width + u) / 2;
  int f = q.height - u;
  int b = Trunc(y + 1.05 * r.height);
  int d = b - f;
  int e = Trunc(x + 1.05 * w);
  // The foot of the stroke lies left of its top by half the size plus a quarter of the height
  // beyond the size: size 16 and height 40 give 8 + 6 = 14.
  int i = j - a / 2 - (d - a) / 4;
  // The stroke's thickness measured across, which grows with its steepness: 1 * 40 / 14 gives 2. A
  // vertical stroke would divide by zero and gets 0.
  int l = j == i ? 0 : g * d / (j - i);
  int p1x = i - (d / 3) / 2;
  int p1y = b - d / 3;
  // The outline starts at the foot, goes round the tick at the left, climbs to the top edge of the
  // bar, runs right to the small hook at its end and returns along the lower edge. The two arrays
  // must keep the same order.
  int px[10] = {i, p1x, p1x - 2 * g, p1x + l / 2, i, j - l, e + l / 2, e + std::max(1, d / 7), e, j};
  int py[10] = {b, p1y, p1y + std::max(1, g / 2), p1y - 2 * g, b - 2 * g, f - g, f - g, f + std::max(1, d / 5), f, f};
  int indexX = 0;
  int indexY = 0;
  // Sign and radicand move right by the stroke's thickness; the index stays, which widens the
  // space between them.
  if (l != 0) {
    x += l;
    for (int& v : px) v += l;
  }
  // Point 2 is the tip of the tick. If it falls left of the box, sign, index and radicand move
  // right together: a tip at -3 moves them by 3.
  if (px[2] < 0) {
    int dx = -px[2];
    indexX += dx;
    x += dx;
    for (int& v : px) v += dx;
  }
  // Point 5 lies on the top edge of the bar, which rises above the box when the index is low or
  // missing. Then everything moves down by the excess.
  if (py[5] < 0) {
    int dy = -py[5];
    indexY += dy;
    y += dy;
    for (int& v : py) v += dy;
  }
  for (int k = 0; k < 10; ++k) c->sign[k] = Point16{I16(px[k]), I16(py[k])};
  c->at[SlotMain] = Point16{I16(indexX), I16(indexY)};
  c->at[SlotSecond] = Point16{I16(x), I16(y)};
  // The box ends one past the hook and one past the foot. Its axis is the radicand's, so the root
  // lines up with its neighbours as the radicand alone would.
  LayoutBox box{I16(px[7] + 1), I16(py[0] + 1), I16(y + r.ascent)};
  if (track.index >= 0) TrackFinish(ctx, track, c->at[track.index]);
  return Done(&n->head, box);
}

}  // namespace

// Layout and drawing both take the glyph from here, so they agree on it. The low byte is the key;
// with the composed flag '<' becomes less-or-equal and any other key greater-or-equal. Negation is
// not part of the code and is drawn as a separate stroke.
uint8_t TypesetRelationCode(uint32_t op) {
  uint8_t key = static_cast<uint8_t>(op & 0xFF);
  if (op & EqOpComposed) return key == '<' ? EqKeyLessEq : EqKeyGreaterEq;
  return key;
}

LayoutBox TypesetLayoutNode(EqNode* node, TypesetContext* ctx) {
  // The functions above pass their children on without checking them and rely on this for missing
  // ones.
  if (!node) return kEmpty;
  switch (node->kind) {
    case EqKindRelation: return LayoutChain(node, &As<EqRelationNode>(node)->chain, ChainKind::Relation, ctx);
    case EqKindSum: return LayoutChain(node, &As<EqSumNode>(node)->terms, ChainKind::Sum, ctx);
    case EqKindFieldList: return LayoutChain(node, &As<EqFieldList>(node)->fields, ChainKind::List, ctx);
    case EqKindProduct: return LayoutProduct(As<EqProductNode>(node), ctx);
    case EqKindSigned: return LayoutSigned(As<EqSignedNode>(node), ctx);
    case EqKindPostfix: return LayoutPostfix(As<EqPostfixNode>(node), ctx);
    case EqKindPower: return LayoutPower(As<EqPowerNode>(node), ctx);
    case EqKindAtom: return LayoutAtom(As<EqAtomNode>(node), ctx);
    case EqKindNumber: {
      auto* n = As<EqNumberNode>(node);
      return LayoutText(node, ctx, EqStyleNumber, n->digits);
    }
    case EqKindGroup: return LayoutGroup(As<EqGroupNode>(node), ctx);
    case EqKindAbs: return LayoutAbs(As<EqAbsNode>(node), ctx);
    case EqKindName: return LayoutName(As<EqNameNode>(node), ctx);
    case EqKindFunction: return LayoutFunction(As<EqFunctionNode>(node), ctx);
    case EqKindLetter: return LayoutGlyph(node, ctx, As<EqLetterNode>(node)->code);
    case EqKindPiecewise: return LayoutPiecewise(As<EqPiecewiseNode>(node), ctx);
    case EqKindFraction: return LayoutFraction(As<EqFractionNode>(node), ctx);
    case EqKindRoot: return LayoutRoot(As<EqRootNode>(node), ctx);
    case EqKindTilde: {
      auto* n = As<EqTildeNode>(node);
      // A tilde with no letter yet shows the '~' itself; the drawing makes the same choice.
      return LayoutGlyph(node, ctx, n->letter ? n->letter : '~');
    }
    default: return kEmpty;  // rows are laid out by their braces
  }
}
