// Layout hooks: the table through which the equation field reaches the typesetter (measuring, drawing, the
// caret's pixel place) and through which node caches are freed. Until the typesetter installs its table the
// defaults run headless: measuring gives the empty box, drawing does nothing, caches hold nothing to free.
#pragma once
#include <cstdint>

#include "relations/typeset/layout_box.h"

struct EqNode;
struct EqRelationNode;
struct EqDisplay;

struct EqLayoutHooks {
  // Lays the root out at display->size and records the caret box and offset in the display.
  LayoutBox (*layoutRelation)(EqRelationNode* root, EqDisplay* display);
  // Draws the root with its top left at (x, y) and records the caret rectangle in the display.
  void (*drawRelation)(EqRelationNode* root, EqDisplay* display, int16_t x, int16_t y);
  // Frees what the typesetter keeps in node->cache.extra; called for every node given back.
  void (*freeCache)(EqNode* node);
};

// Installs a table (copied); null restores the headless defaults. A null slot keeps its default.
void EqLayoutHooksInstall(const EqLayoutHooks* hooks);
const EqLayoutHooks* EqLayoutHooksGet();
