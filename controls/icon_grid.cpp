/*
 * Draws icons on toggle buttons and arranges such cells in a grid with at most one selected. The
 * grid is a row of columns; its record hangs on the row's user data and is freed by a dispose
 * listener. A click goes from the cell up to the row, moves the selection with IconGridSelect and
 * then tells the owner. Pictures are fetched by id at paint time from three shared caches, which
 * are filled on first use.
 */
#include "controls/icon_grid.h"

#include <algorithm>

#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/picture_cache.h"
#include "controls/stack_box.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/port_blit.h"
#include "platform/memory/memory.h"

PictureCache* IconImageCache = nullptr;
PictureCache* IconMaskCache = nullptr;
PictureCache* IconHaloCache = nullptr;

namespace {

FnPropKey ImageKey() { return reinterpret_cast<FnPropKey>(&CtlAddIconCell); }

// The cached picture of a key, made by load when absent (null when it cannot be made). The cache keeps one
// reference for the run.
BitmapPort* Cached(PictureCache* cache, uint32_t key, BitmapPort* (*load)(uint32_t key)) {
  // Get and release cancel out, leaving the reference made by the add. A failed load is not
  // remembered, so it is tried again at the next paint.
  if (PictureCacheReferences(cache, key) > 0) {
    BitmapPort* b = PictureCacheGet(cache, key);
    PictureCacheRelease(cache, key);
    return b;
  }
  BitmapPort* b = load(key);
  if (b) PictureCacheAdd(cache, key, b);
  return b;
}

BitmapPort* LoadImage(uint32_t id) { return BmpLoadColorImage(static_cast<uint16_t>(id)); }
BitmapPort* LoadMask(uint32_t id) { return BmpLoadImageMask(static_cast<uint16_t>(id)); }
// The halo is the mask grown by dilation, in a bitmap of the same size. The mask comes through its
// own cache and so is not freed here.
BitmapPort* LoadHalo(uint32_t id) {
  BitmapPort* mask = Cached(IconMaskCache, id, LoadMask);
  if (!mask) return nullptr;
  BitmapPort* halo = BmpNewMono(mask->width, mask->height);
  if (!halo) return nullptr;
  PortState saved;
  // A halo is first made in the middle of CellDraw, so the drawing state is put back for the
  // painting that follows.
  PortSaveState(&saved);
  BmpDilateInto(mask, halo);
  PortRestoreState(&saved);
  return halo;
}

Rect16 Centred(Rect16 content, const BitmapPort* b) {
  // An image 24 wide in content from 0 to 32 gets left = (0 + 32 - 24) / 2 = 4 and right = 28.
  const int16_t left = static_cast<int16_t>((content.left + content.right - b->width) / 2);
  const int16_t top = static_cast<int16_t>((content.top + content.bottom - b->height) / 2);
  return Rect16{top, left, static_cast<int16_t>(top + b->height), static_cast<int16_t>(left + b->width)};
}

void CellDraw(ControlRecord* c, int32_t, Rect16 content, bool) {
  // Testing one cache is enough, because InitIconCaches makes all three.
  if (!IconImageCache) InitIconCaches();
  const auto id = static_cast<uint32_t>(ControlGetProperty(c, ImageKey()));
  BitmapPort* image = Cached(IconImageCache, id, LoadImage);
  if (!image) return;
  Rect16 src;
  BmpBounds(image, &src);
  const Rect16 dst = Centred(content, image);
  bool look3D = false;
  ToggleButtonGet3D(c, &look3D);
  // The flat look asks for no mask and so takes the opaque copy below, as does a 3-D cell whose
  // mask is missing.
  BitmapPort* mask = look3D ? Cached(IconMaskCache, id, LoadMask) : nullptr;
  if (!mask) {
    PortBlit(&image->port, src, dst, TransferCopy);
    return;
  }
  // Painted before the image so that it shows only around it. The image's bounds serve for halo
  // and mask too, which are taken to have the image's size.
  if (BitmapPort* halo = Cached(IconHaloCache, id, LoadHalo)) {
    PortUseStyle(StyleScratchA);
    PortSetForeColor(ColorUiFace);
    PortBlitMasked(&halo->port, &halo->port, src, src, dst);
  }
  PortUseStyle(StyleStandard);
  PortBlitMasked(&image->port, &mask->port, src, src, dst);
}

void CellSize(ControlRecord*, int32_t, int16_t* w, int16_t* h) {
  *w = 32;
  *h = 32;
}

IconGridData* Grid(ControlRecord* grid) { return static_cast<IconGridData*>(grid->userData); }

// Frees the record and its two arrays, the arrays first because their pointers are read from it.
// The cells are controls and are not freed here.
intptr_t FreeGrid(void* object, void*) {
  IconGridData* g = Grid(static_cast<ControlRecord*>(object));
  MemFree(g->imageIds);
  MemFree(g->cells);
  MemFree(g);
  return 0;
}

void CellClicked(ControlRecord* cell, bool) {
  // The cell's parent is its column and the column's parent is the row that carries the grid
  // record.
  ControlRecord* grid = ControlGrandparent(cell);
  const auto index = static_cast<int16_t>(reinterpret_cast<intptr_t>(cell->userData));
  // The selection moves before the handler is called, so the handler sees the new index in
  // IconGridSelected.
  IconGridSelect(grid, index);
  IconGridData* g = Grid(grid);
  if (g->onSelect) g->onSelect(grid, index);
}

}  // namespace

void InitIconCaches() {
  if (!IconImageCache) IconImageCache = PictureCacheNew();
  if (!IconMaskCache) IconMaskCache = PictureCacheNew();
  if (!IconHaloCache) IconHaloCache = PictureCacheNew();
}

ControlRecord* CtlAddIconCell(ControlRecord* parent, int16_t imageId, ToggleActionFn onClick, void* data) {
  ControlRecord* c = ControlCreateIn(ToggleButton, parent);
  ControlSetProperty(c, ImageKey(), imageId);
  ToggleButtonSetContent(c, CellDraw, CellSize, 0);
  ToggleButtonSetAction(c, onClick);
  c->userData = data;
  ControlSizeToFit(c);
  ControlShow(c);
  return c;
}

ControlRecord* CtlAddIconGrid(ControlRecord* parent, uint16_t count, int16_t columns, const int16_t* imageIds,
                              IconSelectFn onSelect) {
  columns = std::max<int16_t>(columns, 1);
  auto* g = static_cast<IconGridData*>(MemAlloc(sizeof(IconGridData)));
  *g = IconGridData{};
  g->count = count;
  g->columns = columns;
  // Rounded up: 10 cells in 4 columns give (10 + 3) / 4 = 3, filled as 3, 3, 3 and 1. With 5 cells
  // in 4 columns it is 2, and the last column stays empty.
  g->perColumn = static_cast<int16_t>((count + columns - 1) / columns);
  g->selected = IconGridNone;
  g->onSelect = onSelect;
  // At least one element is asked for, so an empty grid does not request a block of zero bytes.
  g->imageIds = static_cast<int16_t*>(MemAlloc(std::max<int32_t>(1, count) * static_cast<int32_t>(sizeof(int16_t))));
  g->cells = static_cast<ControlRecord**>(MemAlloc(std::max<int32_t>(1, count) * static_cast<int32_t>(sizeof(ControlRecord*))));
  ControlRecord* row = CtlAddRow(parent, StackAlignStart);
  StackBoxSetSpacing(row, -1);
  g->row = row;
  // The row's user data belongs to the grid from here on; replacing it would break every lookup
  // and the freeing at disposal.
  row->userData = g;
  ControlAddDisposeListener(row, FreeGrid, nullptr);
  for (int16_t col = 0; col < columns; ++col) {
    ControlRecord* column = CtlAddColumn(row, StackAlignStart);
    StackBoxSetSpacing(column, -1);
    const int32_t end = std::min<int32_t>(count, (col + 1) * g->perColumn);
    for (int32_t i = col * g->perColumn; i < end; ++i) {
      g->imageIds[i] = imageIds[i];
      ControlRecord* cell = CtlAddIconCell(column, imageIds[i], CellClicked, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
      bool look3D = false;
      ToggleButtonGet3D(cell, &look3D);
      if (!look3D) ToggleButtonSetActOnPress(cell, true);
      g->cells[i] = cell;
    }
    // Sizes are settled from the inside out: cells, then their column, then the row.
    ControlSizeToFit(column);
  }
  ControlSizeToFit(row);
  return row;
}

ControlRecord* IconGridCellAt(ControlRecord* grid, int16_t index) {
  IconGridData* g = Grid(grid);
  // This test also guards the division: an empty grid has perColumn 0, but no index passes for it.
  if (index < 0 || index >= g->count) return nullptr;
  // With 3 cells per column, index 7 is cell 1 of column 2, both counted from 0.
  ControlRecord* column = StackBoxChildAt(g->row, static_cast<uint16_t>(index / g->perColumn));
  return column ? StackBoxChildAt(column, static_cast<uint16_t>(index % g->perColumn)) : nullptr;
}

// Does not call onSelect; only a click reports. Choosing the selected cell again releases it and
// then sets it, so it ends up on.
void IconGridSelect(ControlRecord* grid, int16_t index) {
  IconGridData* g = Grid(grid);
  if (ControlRecord* old = IconGridCellAt(grid, g->selected)) {
    ToggleButtonSetClickable(old, true);
    ToggleButtonSetState(old, false);
  }
  // An index outside the cells is stored as IconGridNone, so IconGridSelected does not return a
  // stray number.
  g->selected = (index >= 0 && index < g->count) ? index : IconGridNone;
  if (ControlRecord* cell = IconGridCellAt(grid, g->selected)) {
    ToggleButtonSetState(cell, true);
    ToggleButtonSetClickable(cell, false);
  }
}

int16_t IconGridSelected(ControlRecord* grid) { return Grid(grid)->selected; }
