/*
 * Maps between tool types, palette icons, saved ordinals and the registered kinds. Fixed numbers
 * come from a constant table and the kinds from a parallel array of pointers, both indexed by tool
 * type. Lookups from a kind or an ordinal back to a type search these arrays in turn.
 * ItemKindInitAll fills the array at start-up; before that, lookups of a kind give null or -1.
 */
#include "app/item_kinds.h"

#include "app/box_item.h"
#include "app/formula_item.h"
#include "app/item_canvas_draw_ops.h"
#include "app/item_list_doc.h"
#include "app/item_select_tool.h"
#include "app/line_item.h"
#include "app/page_tools.h"
#include "app/text_item.h"
#include "app/view_item.h"

namespace {

struct ToolNumbers {
  int16_t icon;
  // Written into documents with each item, so changing a number changes what existing documents
  // mean.
  int16_t ordinal;
};

// Indexed by tool type.
constexpr ToolNumbers kTools[ToolTypeCount] = {
    {3, ItemOrdinalNone},  // Select
    {0, 0},                // Line
    {2, 2},                // Text
    {1, 1},                // Arrow
    {4, 3},                // Box
    {5, 4},                // Formula
    {6, ItemOrdinalNone},  // Margins
    {7, 5},                // View picture
    {8, ItemOrdinalNone},  // Page Size
    {9, ItemOrdinalNone},  // Resolution
};

// The order in which the kinds set their defaults.
constexpr uint16_t kClassInitOrder[ToolTypeCount] = {ToolLine,    ToolArrow,       ToolText,     ToolSelect,
                                                     ToolBox,     ToolFormula,     ToolMargins,  ToolViewPicture,
                                                     ToolPageSize, ToolResolution};

ItemKind* gKinds[ToolTypeCount] = {};

}  // namespace

const int16_t PageToolOrder[10] = {ToolSelect, ToolLine,        ToolArrow,   ToolBox,      ToolText,
                                   ToolFormula, ToolViewPicture, ToolMargins, ToolPageSize, ToolResolution};
const int16_t DrawLayerToolOrder[6] = {ToolSelect, ToolLine, ToolText, ToolArrow, ToolBox, ToolFormula};

ItemKind* ItemKindForTool(uint16_t type) { return type < ToolTypeCount ? gKinds[type] : nullptr; }

// A later registration replaces the earlier one; a type out of range is ignored.
void ItemKindRegister(uint16_t type, ItemKind* kind) {
  if (type < ToolTypeCount) gKinds[type] = kind;
}

int16_t ItemToolIcon(uint16_t type) { return type < ToolTypeCount ? kTools[type].icon : -1; }

int16_t ItemKindToolType(const ItemKind* kind) {
  if (!kind) return -1;
  for (uint16_t t = 0; t < ToolTypeCount; ++t)
    if (gKinds[t] == kind) return static_cast<int16_t>(t);
  return -1;
}

ItemKind* ItemKindFromOrdinal(uint8_t ordinal) {
  // Drops the pinned bit: 0x83 gives 3, the Box kind. The result is 0 to 127, so it cannot match
  // the -1 of tools without items.
  uint8_t low = ordinal & 0x7F;
  for (uint16_t t = 0; t < ToolTypeCount; ++t)
    if (kTools[t].ordinal == low) return gKinds[t];
  return nullptr;
}

int16_t ItemKindOrdinal(const ItemKind* kind) {
  int16_t type = ItemKindToolType(kind);
  return type < 0 ? ItemOrdinalNone : kTools[type].ordinal;
}

// Compares tool types, not pointers, so an unregistered or null kind is refused before the palette
// is searched.
bool CanvasOffersKind(const ItemCanvas* canvas, const ItemKind* kind) {
  int16_t type = ItemKindToolType(kind);
  if (type < 0) return false;
  for (uint16_t i = 0; i < canvas->config.toolCount; ++i)
    if (canvas->config.toolTypes[i] == type) return true;
  return false;
}

void ItemKindInitAll() {
  SettingsListenersInit();
  ItemKindRegister(ToolSelect, &SelectToolKind);
  ItemKindRegister(ToolLine, &LineItemKind);
  ItemKindRegister(ToolArrow, &ArrowItemKind);
  ItemKindRegister(ToolBox, &BoxItemKind);
  ItemKindRegister(ToolText, &TextItemKind);
  ItemKindRegister(ToolFormula, &FormulaItemKind);
  ItemKindRegister(ToolViewPicture, &ViewPictureItemKind);
  ItemKindRegister(ToolMargins, &MarginsToolKind);
  ItemKindRegister(ToolPageSize, &PageSizeToolKind);
  ItemKindRegister(ToolResolution, &ResolutionToolKind);
  // Runs after all registrations, because it finds the kinds through gKinds; a kind without a
  // classInit is passed over.
  for (uint16_t type : kClassInitOrder)
    if (gKinds[type] && gKinds[type]->classInit) gKinds[type]->classInit();
  ItemCanvasRegisterDrawOps();
  ItemListDocInstall();
}
