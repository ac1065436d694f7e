// The typesetter: lays out and draws the structure tree of an equation field in the eight equation styles, and
// fills the field's layout hooks. Layout is incremental: only nodes whose changed flag is set, whose size
// differs or that were laid out with other fonts are laid out again. Install the hooks once at start-up.
#pragma once
#include <cstdint>

#include "relations/typeset/layout_box.h"
#include "relations/typeset/typeset_context.h"

struct EqRelationNode;

// Lays the root out; the context's caret metrics are those the layout measured (caretMeasured clear when it
// placed no caret).
LayoutBox TypesetLayoutRelation(EqRelationNode* root, TypesetContext* ctx);
// Draws the root with its top left at (x, y) on the current port, laying it out first where it is out of date;
// the context's caret metrics are kept unless that layout measured new ones.
void TypesetDrawRelation(EqRelationNode* root, TypesetContext* ctx, int16_t x, int16_t y);

// The equation field's layout hooks, over EquationStylesGet and the display size.
void TypesetInstall();

// The preference "Precise character layout": glyphs measured from their outlines (on at first).
void TypesetSetPreciseLayout(bool on);
bool TypesetPreciseLayout();

// Tests only: forget every measure kept between passes (after switching the font source).
void TypesetForgetMeasuresForTest();
