/*
 * Holds the one active hook table, which starts with headless defaults so that callers can call
 * through it without testing for null.
 */
#include "relations/field/eq_layout_hooks.h"

namespace {

LayoutBox HeadlessLayout(EqRelationNode*, EqDisplay*) { return LayoutBox{0, 0, 0}; }
void HeadlessDraw(EqRelationNode*, EqDisplay*, int16_t, int16_t) {}
void HeadlessFreeCache(EqNode*) {}

constexpr EqLayoutHooks kHeadless{HeadlessLayout, HeadlessDraw, HeadlessFreeCache};
EqLayoutHooks gHooks = kHeadless;

}  // namespace

void EqLayoutHooksInstall(const EqLayoutHooks* hooks) {
  // Starting from the defaults drops the hooks of an earlier install, so a slot left null does not
  // keep them.
  gHooks = kHeadless;
  if (!hooks) return;
  if (hooks->layoutRelation) gHooks.layoutRelation = hooks->layoutRelation;
  if (hooks->drawRelation) gHooks.drawRelation = hooks->drawRelation;
  if (hooks->freeCache) gHooks.freeCache = hooks->freeCache;
}

const EqLayoutHooks* EqLayoutHooksGet() { return &gHooks; }
