/*
 * Places children one after another along a main axis, x in a row and y in a column, and aligns
 * them across it. Adding, removing or resizing a child first stores the natural size, which just
 * holds them all, and then runs StackBoxLayout, which shares out the length beyond it. Children
 * have absolute positions, so moving the box lays them out again as well. The layout moves
 * children but changes no sizes.
 */
#include "controls/stack_box.h"

#include <algorithm>

#include "controls/container_ops.h"
#include "controls/control.h"
#include "controls/control_ops.h"
#include "platform/memory/memory.h"

ControlOps* StackBox = nullptr;

namespace {

StackBoxData* Data(ControlRecord* c) { return static_cast<StackBoxData*>(c->classData); }

// A child's or the box's extent along the main axis and across it.
int16_t Along(const StackBoxData* d, int16_t w, int16_t h) { return d->row ? w : h; }
int16_t Across(const StackBoxData* d, int16_t w, int16_t h) { return d->row ? h : w; }

void StoreNatural(ControlRecord* c) { StackBoxNaturalSize(c, &Data(c)->naturalWidth, &Data(c)->naturalHeight); }

// A width or height of 0 asks for the natural one; an empty box takes 16 instead.
void Resize(ControlRecord* c, int16_t w, int16_t h) {
  StackBoxData* d = Data(c);
  if (ContainerChildCount(c) == 0) {
    ControlInvalidate(c);
    c->width = w ? w : 16;
    c->height = h ? h : 16;
    ControlInvalidate(c);
    ContainerSetInnerFramed(c, d->framed);
    return;
  }
  StoreNatural(c);
  const int16_t nw = w ? w : d->naturalWidth, nh = h ? h : d->naturalHeight;
  const bool changes = nw != c->width || nh != c->height;
  // A box too small for its children, or a framed one that changes size, is invalidated before and
  // after the change, so that both its old and new areas are covered.
  if (nw < d->naturalWidth || nh < d->naturalHeight || (changes && d->framed)) {
    ControlInvalidate(c);
    c->width = nw;
    c->height = nh;
    ControlInvalidate(c);
  } else {
    c->width = nw;
    c->height = nh;
  }
  ContainerSetInnerFramed(c, d->framed);
  StackBoxLayout(c);
}

void Create(ControlRecord* c) {
  auto* d = static_cast<StackBoxData*>(MemAlloc(sizeof(StackBoxData)));
  *d = StackBoxData{};
  d->row = 1;
  d->spaceAround = 1;
  d->crossAlign = StackAlignCentre;
  d->framed = 1;
  d->spacing = 2;
  // Set before Resize, which reads it through Data; with no children yet the box starts at 16 by
  // 16.
  c->classData = d;
  ContainerInit(c, &d->core);
  Resize(c, 0, 0);
}

void Move(ControlRecord* c, int16_t x, int16_t y) {
  ControlOpMove(c, x, y);
  ContainerSetInnerFramed(c, Data(c)->framed);
  StackBoxLayout(c);
}

void Draw(ControlRecord* c) { ContainerDrawFramed(c, Data(c)->framed != 0); }

void ChildAdded(ControlRecord* c, ControlRecord* child) {
  ContainerAppend(&Data(c)->core, child);
  Resize(c, c->width, c->height);
}

void ChildRemoved(ControlRecord* c, ControlRecord* child) {
  ContainerCore* core = &Data(c)->core;
  ContainerRemoveAt(core, ContainerIndexOf(core, child));
  ControlDetach(child);
  StoreNatural(c);
  StackBoxLayout(c);
}

void ChildResize(ControlRecord* c, ControlRecord* child, int16_t w, int16_t h) {
  child->cls->resize(child, w, h);
  StoreNatural(c);
  StackBoxLayout(c);
}

void ChildMove(ControlRecord* c, ControlRecord* child, int16_t x, int16_t y) {
  ContainerCore* core = &Data(c)->core;
  const int32_t from = ContainerIndexOf(core, child);
  if (from < 0) return;
  const int32_t last = static_cast<int32_t>(core->children.count) - 1;
  // The coordinate is an index, counted after the child is taken out: with A B C D, moving A to 2
  // gives B C A D. Values out of range go to the nearest end.
  const int32_t to = std::clamp<int32_t>(Data(c)->row ? x : y, 0, last);
  PtrArrayRemoveAt(&core->children, static_cast<uint32_t>(from));
  PtrArrayInsert(&core->children, static_cast<uint32_t>(to), child);
  StackBoxLayout(c);
}

int16_t CrossPos(const ControlRecord* c, const StackBoxData* d, const ControlRecord* child, int16_t f) {
  const int16_t start = d->row ? c->y : c->x;
  const int16_t size = Across(d, c->width, c->height), childSize = Across(d, child->width, child->height);
  switch (d->crossAlign) {
    case StackAlignStart: return static_cast<int16_t>(start + f);
    case StackAlignEnd: return static_cast<int16_t>(start + size - childSize - f);
    // The frame is the same on both sides and cancels out. A child larger than the box overhangs
    // equally: (20 - 30) / 2 puts it 5 before the start.
    default: return static_cast<int16_t>(start + (size - childSize) / 2);
  }
}

void Relayout(ControlRecord* c) { StackBoxLayout(c); }

}  // namespace

void StackBoxInitClass() {
  ControlOpsOnce(&StackBox);
  // Goes in first, so that the assignments below replace the shared container operations where the
  // box has its own.
  ContainerOpsInstall(StackBox);
  StackBox->create = Create;
  StackBox->dispose = ContainerDisposeWithChildren;
  StackBox->draw = Draw;
  StackBox->resize = Resize;
  StackBox->move = Move;
  StackBox->childAdded = ChildAdded;
  StackBox->childRemoved = ChildRemoved;
  StackBox->childResize = ChildResize;
  StackBox->childMove = ChildMove;
}

void StackBoxLayout(ControlRecord* c) {
  StackBoxData* d = Data(c);
  const uint32_t n = ContainerChildCount(c);
  if (n == 0) return;
  const int16_t f = d->framed ? 2 : 0;
  // Held at 0 in a box smaller than its natural size, so no gap turns negative.
  const int32_t spare = std::max(0, Along(d, c->width, c->height) - Along(d, d->naturalWidth, d->naturalHeight));
  int32_t gap = 0;
  if (!d->packed) {
    // A spare of 30 with two children gives gaps of 10 before, between and after them.
    if (d->spaceAround) gap = spare / static_cast<int32_t>(n + 1);
    else gap = n > 1 ? spare / static_cast<int32_t>(n - 1) : spare / 2;
  }
  const int16_t start = d->row ? c->x : c->y;
  int32_t main = start + f + (d->spaceAround ? gap : 0);
  for (uint32_t i = 0; i < n; ++i) {
    ControlRecord* child = ContainerChild(c, i);
    const int16_t length = Along(d, child->width, child->height);
    // Sets the last child against the far edge, which takes up what the division leaves over: a
    // spare of 31 among three children gives gaps of 15, and the last one lands 1 further.
    if (!d->spaceAround && i == n - 1) main = start + Along(d, c->width, c->height) - length - f;
    const int16_t cross = CrossPos(c, d, child, f);
    const int16_t x = d->row ? static_cast<int16_t>(main) : cross, y = d->row ? cross : static_cast<int16_t>(main);
    // Calls the class's move directly, since ControlMove on a child would reorder it.
    if (child->x != x || child->y != y) child->cls->move(child, x, y);
    main += length + d->spacing + gap;
  }
}

void StackBoxNaturalSize(ControlRecord* c, int16_t* w, int16_t* h) {
  const StackBoxData* d = Data(c);
  const uint32_t n = ContainerChildCount(c);
  if (n == 0) {
    *w = *h = 16;
    return;
  }
  // A framed row of 30 by 20 and 40 by 10 with spacing 2 comes to 2 + 70 + 4 = 76 wide and 20 + 4
  // = 24 high.
  int32_t sum = d->spacing * static_cast<int32_t>(n - 1), most = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const ControlRecord* child = ContainerChild(c, i);
    sum += Along(d, child->width, child->height);
    most = std::max<int32_t>(most, Across(d, child->width, child->height));
  }
  const int32_t f = d->framed ? 4 : 0;
  *w = static_cast<int16_t>((d->row ? sum : most) + f);
  *h = static_cast<int16_t>((d->row ? most : sum) + f);
}

void StackBoxInnerSize(ControlRecord* c, int16_t* w, int16_t* h) {
  const int16_t f = Data(c)->framed ? 4 : 0;
  if (w) *w = static_cast<int16_t>(c->width - f);
  if (h) *h = static_cast<int16_t>(c->height - f);
}

// Fills the box across its main axis and leaves the length along it; the parent must be a stack
// box.
void StackBoxStretchChild(ControlRecord* child) {
  ControlRecord* box = child->parent;
  int16_t w, h;
  StackBoxInnerSize(box, &w, &h);
  if (Data(box)->row) ControlResize(child, child->width, h);
  else ControlResize(child, w, child->height);
}

ControlRecord* StackBoxChildAt(ControlRecord* c, uint16_t index) { return ContainerChild(c, index); }
uint16_t StackBoxChildCount(ControlRecord* c) { return static_cast<uint16_t>(ContainerChildCount(c)); }

void StackBoxSetSpacing(ControlRecord* c, int16_t spacing) {
  Data(c)->spacing = spacing;
  Relayout(c);
}

void StackBoxSetFramed(ControlRecord* c, bool framed) {
  Data(c)->framed = framed ? 1 : 0;
  ContainerSetInnerFramed(c, framed);
  Relayout(c);
}

// Sets both fields before a single layout, so no pass runs with the new direction and the old
// alignment.
void StackBoxSetLayout(ControlRecord* c, bool row, uint16_t crossAlign) {
  Data(c)->row = row ? 1 : 0;
  Data(c)->crossAlign = crossAlign;
  Relayout(c);
}

void StackBoxSetAlign(ControlRecord* c, uint16_t crossAlign) {
  Data(c)->crossAlign = crossAlign;
  Relayout(c);
}

void StackBoxSetDirection(ControlRecord* c, bool row) {
  Data(c)->row = row ? 1 : 0;
  Relayout(c);
}

void StackBoxSetPacked(ControlRecord* c, bool packed) {
  Data(c)->packed = packed ? 1 : 0;
  Relayout(c);
}

void StackBoxSetSpaceAround(ControlRecord* c, bool spaceAround) {
  Data(c)->spaceAround = spaceAround ? 1 : 0;
  Relayout(c);
}
