// Icon cells and icon grids: toggle buttons showing an image (bitmap 4000 + id; in the 3-D look through its
// mask 6000 + id over a halo), and a grid of such cells in columns of which one may be selected: the selected
// cell is on and cannot be clicked off; 10000 (or any index outside the cells) selects none. Images, masks and
// halos are loaded once into the icon caches; a missing image leaves its cell blank.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "controls/toggle_button.h"

struct PictureCache;

constexpr int16_t IconGridNone = 10000;

using IconSelectFn = void (*)(ControlRecord* grid, int16_t index);

struct IconGridData {
  uint16_t count;
  int16_t* imageIds;
  int16_t columns;
  int16_t perColumn;
  int16_t selected;
  IconSelectFn onSelect;
  ControlRecord* row;
  ControlRecord** cells;
};

extern PictureCache* IconImageCache;
extern PictureCache* IconMaskCache;
extern PictureCache* IconHaloCache;

void InitIconCaches();
ControlRecord* CtlAddIconCell(ControlRecord* parent, int16_t imageId, ToggleActionFn onClick, void* data);
ControlRecord* CtlAddIconGrid(ControlRecord* parent, uint16_t count, int16_t columns, const int16_t* imageIds,
                              IconSelectFn onSelect);
void IconGridSelect(ControlRecord* grid, int16_t index);
int16_t IconGridSelected(ControlRecord* grid);
ControlRecord* IconGridCellAt(ControlRecord* grid, int16_t index);
