/*
 * Builds the controls that edit a ViewTickSettings, either in a view's side panel or in the
 * preferences, where no view is attached. Choosing a category in the popup runs Rebuild, which
 * tears down the previous column of controls and makes rows of sample pictures or check boxes, or
 * radio and flag groups, in its place. A click travels from the control through its userData to
 * the panel state, changes the settings in place, then goes through Stored, which brings the
 * controls and the view's decorations into line. The state owns its control and sample arrays and
 * the sample bitmaps, while settings and parent are borrowed and must outlive it.
 */
#include "graphing/view/ticks_panel.h"

#include <algorithm>
#include <iterator>

#include "controls/check_box.h"
#include "controls/control.h"
#include "controls/stack_box.h"
#include "controls/ctl_add_basic.h"
#include "controls/flag_group.h"
#include "controls/picture_button.h"
#include "controls/popup_menu.h"
#include "controls/radio_group.h"
#include "controls/toggle_button.h"
#include "graphing/axes_draw.h"
#include "graphing/axes_plan.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/view_decorations.h"
#include "graphing/view/view_panel_keys.h"
#include "graphing/view/view_panel_state.h"
#include "graphing/view/view_window.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/port_blit.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"

// Fields are category, name text and mask bits, with -1 as the text of the simple rows, which are
// drawn as pictures. Rows of one category must stay adjacent and in category order, because
// BuildRows takes a contiguous range. Rows may overlap: in category 1 the first row, 0x3FF, is the
// union of 0xF, 0x30 and 0x3C0 below it, so changing one row can change the state of others.
const TicksRow TicksRows[TicksRowCount] = {
    {0, -1, 0xF},    {0, -1, 0x3FF},  {0, -1, 0x3FF},  {0, -1, 0x83FF},
    {1, 266, 0x3FF}, {1, 267, 0xF},   {1, 268, 0x30},  {1, 269, 0x3C0},
    {2, 530, 0x3},   {2, 270, 0x1},   {2, 271, 0x2},
    {3, 531, 0xC},   {3, 272, 0x4},   {3, 273, 0x8},
    {4, 532, 0x30},  {4, 274, 0x10},  {4, 275, 0x20},
    {5, 533, 0x3C0}, {5, 534, 0xC0},  {5, 535, 0x300}, {5, 276, 0x40}, {5, 277, 0x80}, {5, 278, 0x100},
    {5, 279, 0x200},
    {6, 280, 0x3C00}, {6, 536, 0xC00}, {6, 537, 0x3000}, {6, 281, 0x400}, {6, 282, 0x800}, {6, 283, 0x1000},
    {6, 284, 0x2000},
};

namespace {

// Indexed by category. The view's popup uses the whole list, and the preferences' popup starts at
// the second entry, which is why its indices are one lower than the categories.
constexpr int16_t kCategoryTexts[] = {210, 177, 178, 179, 180, 181, 182, 183, 184, 257, 354};
// Indexed by simple row. Rows 1 and 2 share the mask 0x3FF and differ just in this density.
constexpr int16_t kSimpleDensity[] = {0, 0, 1, 1};
// Must stay ascending for the binary search in TicksFontSizeIndex, and parallel to kSizeTexts,
// since the radio index selects from both.
constexpr int16_t kSizes[] = {2, 4, 6, 8, 10, 13, 16, 20};
constexpr int16_t kSizeTexts[] = {347, 348, 358, 349, 350, 351, 352, 353};
constexpr int16_t kDotTexts[] = {203, 204};
constexpr int16_t kOutlineTexts[] = {185, 186, 187, 188};
constexpr int16_t kHaloTexts[] = {205, 206, 207, 208, 209};
constexpr int16_t kDensityTexts[] = {258, 259, 260};
constexpr uint16_t kActiveText = 159;  // "Active"
constexpr double kPrefsLow = -10.0, kPrefsHigh = 10.0;
constexpr Color16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr Color16 kBlack{0, 0, 0};
// Position within a row's three entries in controls and samples: the entry is 3 * (row - firstRow)
// + slot. Slots without a control stay null.
enum Slot : int16_t { SlotAdd = 0, SlotMiddle = 1, SlotRemove = 2 };

bool gAddRemove = false;
bool gToggle = false;
int16_t gSampleSize = 40;
int16_t gSampleLabelSize = 5;
TicksPanelState* gDefaults = nullptr;
void (*gRefit)(ControlRecord*) = nullptr;

int16_t S(int32_t v) { return static_cast<int16_t>(v); }

// --- Samples ---

// The plan on rect for the mask: the view's geometry, or the preferences' fixed x, y square.
void SamplePlan(const TicksPanelState* st, Rect16 rect, uint32_t mask, int16_t density, int16_t labelSize,
                AxesPlan* plan) {
  *plan = AxesPlan{};
  // A view whose geometry is not yet set up falls through to the fixed square as well, so a sample
  // can be drawn in either case.
  if (st->view && st->view->hasGeometry) {
    const ViewGeometry& g = st->view->geometry;
    AxesPlanSetup(plan, rect, mask, 0, density, 10, 1.0, static_cast<int16_t>(g.kind),
                  static_cast<uint8_t>(g.axis1Var), static_cast<uint8_t>(g.axis2Var), true);
    plan->labelSize = labelSize;
    const double mapping[4] = {g.pictureXLow, g.pictureXHigh, g.pictureYLow, g.pictureYHigh};
    AxesPlanInit(plan, g.axis1Low, g.axis1High, g.axis2Low, g.axis2High, mapping);
    return;
  }
  AxesPlanSetup(plan, rect, mask, 0, density, 10, 1.0, ViewKindCartesian, ViewVarX, ViewVarY, true);
  plan->labelSize = labelSize;
  const double mapping[4] = {kPrefsLow, kPrefsHigh, kPrefsLow, kPrefsHigh};
  AxesPlanInit(plan, kPrefsLow, kPrefsHigh, kPrefsLow, kPrefsHigh, mapping);
}

// Returns a new square 1-bit bitmap that the caller owns, or null when it can't be made.
// AddPicture stores the result in samples, and TearDown frees it there.
BitmapPort* RenderSample(const TicksPanelState* st, int16_t side, int16_t labelSize, uint32_t mask,
                         int16_t density) {
  BitmapPort* b = BmpNewMono(side, side);
  if (!b) return nullptr;
  const Rect16 whole{0, 0, side, side};
  auto* plan = static_cast<AxesPlan*>(MemAlloc(sizeof(AxesPlan)));
  SamplePlan(st, whole, mask, density, labelSize, plan);
  Rect16 bounds{};
  // The first plan on the full square serves to measure how far labels and other decorations stick
  // out. With side 40 and bounds running from -3 to 42 horizontally, the inner rectangle runs from
  // 3 to 38.
  AxesBounds(plan, &bounds);
  // Shrunk by what the first plan's decorations overflowed, so the whole sample fits.
  Rect16 inner{S(whole.top + std::max(0, whole.top - bounds.top)), S(whole.left + std::max(0, whole.left - bounds.left)),
               S(whole.bottom - std::max(0, bounds.bottom - whole.bottom)),
               S(whole.right - std::max(0, bounds.right - whole.right))};
  // Below 4 pixels in either direction there is no useful area left, so the first plan on the full
  // square is kept and drawn.
  if (inner.right - inner.left >= 4 && inner.bottom - inner.top >= 4) SamplePlan(st, inner, mask, density, labelSize, plan);
  PortState state;
  // The current port is shared drawing state, so it is saved before the bitmap becomes the target
  // and restored before returning. Otherwise later drawing would land in the sample.
  PortSaveState(&state);
  PortSetBitmap(b);
  PortUseStyle(StyleScratchA);
  PortSetPattern(1);
  PortSetForeColor(kWhite);
  DrawRectFill(whole);
  PortSetForeColor(kBlack);
  PortSetBackColor(kWhite);
  AxesDraw(plan, false);
  PortRestoreState(&state);
  MemFree(plan);
  return b;
}

TicksPanelState* StateOfControl(ControlRecord* c) { return static_cast<TicksPanelState*>(c->userData); }

int32_t IndexOf(const TicksPanelState* st, ControlRecord* c) {
  for (int32_t i = 0; i < 3 * st->rowCount; ++i)
    if (st->controls[i] == c) return i;
  return -1;
}

// Centres the sample in the content area: a 40 pixel picture in a 50 pixel high area starts 5
// pixels down. Nothing is drawn when the sample is missing, so a failed bitmap leaves an empty
// button.
void SampleContent(ControlRecord* c, int32_t user, Rect16 content, bool pressedOrOn) {
  TicksPanelState* st = StateOfControl(c);
  if (!st || user < 0 || user >= 3 * st->rowCount || !st->samples[user]) return;
  BitmapPort* b = st->samples[user];
  Rect16 src{};
  BmpBounds(b, &src);
  const int16_t w = S(src.right - src.left), h = S(src.bottom - src.top);
  const Rect16 dst{S(content.top + (content.bottom - content.top - h) / 2),
                   S(content.left + (content.right - content.left - w) / 2), 0, 0};
  // dst carries just the top left corner; the full rectangle is formed here so that source and
  // destination have equal size and the blit doesn't scale.
  const Rect16 place{dst.top, dst.left, S(dst.top + h), S(dst.left + w)};
  PortUseStyle(StyleScratchB);
  PortSetForeColor(kBlack);
  PortSetBackColor(kWhite);
  // The bitmap serves as its own mask here, while the other branch copies the whole square, white
  // background included.
  if (pressedOrOn) {
    PortBlitMasked(&b->port, &b->port, src, src, place);
  } else {
    PortBlit(&b->port, src, place, TransferCopy);
  }
}

// Falls back to the standard sample size when there is no bitmap, so the button keeps a clickable
// area.
void SampleSize(ControlRecord* c, int32_t user, int16_t* w, int16_t* h) {
  TicksPanelState* st = StateOfControl(c);
  *w = *h = gSampleSize;
  if (!st || user < 0 || user >= 3 * st->rowCount || !st->samples[user]) return;
  Rect16 r{};
  BmpBounds(st->samples[user], &r);
  *w = S(r.right - r.left);
  *h = S(r.bottom - r.top);
}

// The mask a button's sample shows.
uint32_t SampleMask(const TicksPanelState* st, int16_t row, int16_t slot) {
  const uint32_t mask = st->settings->mask, value = TicksRows[row].value;
  // A simple row replaces the whole tick choice, so its sample leaves out the current mask except
  // the halo bits, just as TicksApplySimple will store it.
  if (st->category == TicksSimple) return value | (mask & TicksHaloBits);
  // Add and remove preview the result of the click, and the middle slot shows the row alone. With
  // mask 0x5 and row value 0x3, add shows 0x7, remove 0x4 and the middle 0x3. Dot bits are then
  // dropped from all three.
  const uint32_t shown = slot == SlotAdd ? mask | value : slot == SlotRemove ? mask & ~value : value;
  return shown & ~TicksDotBits;
}

void Stored(TicksPanelState* st);

void PictureClicked(ControlRecord* c) {
  TicksPanelState* st = StateOfControl(c);
  const int32_t i = IndexOf(st, c);
  if (i < 0) return;
  // Undoes the index formula: with firstRow 4, entry 5 is row 5 and slot 2, the remove button.
  TicksPanelClickRow(st, S(st->firstRow + i / 3), S(i % 3), true);
}

// Shared by toggle buttons and check boxes, which both sit in the middle slot and report their new
// state.
void ToggleClicked(ControlRecord* c, bool on) {
  TicksPanelState* st = StateOfControl(c);
  const int32_t i = IndexOf(st, c);
  if (i >= 0) TicksPanelClickRow(st, S(st->firstRow + i / 3), SlotMiddle, on);
}

void CheckClicked(ControlRecord* c, uint8_t value) { ToggleClicked(c, value != 0); }

ControlRecord* AddPicture(TicksPanelState* st, ControlRecord* row, int16_t r, int16_t slot, bool toggle,
                          int16_t side, int16_t labelSize, int16_t density) {
  const int32_t i = 3 * (r - st->firstRow) + slot;
  // The sample and userData must be in place before the content callbacks are attached and the
  // control is resized, because SampleSize and SampleContent look the bitmap up through them.
  st->samples[i] = RenderSample(st, side, labelSize, SampleMask(st, r, slot), density);
  ControlRecord* c;
  if (toggle) {
    ToggleButtonInitClass();
    c = ControlCreateIn(ToggleButton, row);
    c->userData = st;
    ToggleButtonSetContent(c, SampleContent, SampleSize, i);
    ToggleButtonSetAction(c, ToggleClicked);
  } else {
    PictureButtonInitClass();
    c = ControlCreateIn(PictureButton, row);
    c->userData = st;
    PictureButtonSetContent(c, SampleContent, SampleSize, i);
    PictureButtonSetAction(c, PictureClicked);
  }
  ControlResize(c, 0, 0);
  ControlShow(c);
  st->controls[i] = c;
  return c;
}

// Recomputes the state of all rows, not just the clicked one, because their bits overlap. In the
// group categories rowCount is 0 and nothing happens here.
void Refresh(TicksPanelState* st) {
  const uint32_t mask = st->settings->mask;
  for (int16_t k = 0; k < st->rowCount; ++k) {
    const int16_t r = S(st->firstRow + k);
    ControlRecord* add = st->controls[3 * k + SlotAdd];
    ControlRecord* middle = st->controls[3 * k + SlotMiddle];
    ControlRecord* remove = st->controls[3 * k + SlotRemove];
    if (st->category != TicksSimple && middle) {
      if (gToggle) {
        ToggleButtonSetState(middle, TicksRowOn(mask, r));
      } else if (!gAddRemove) {
        CheckBoxSetValue(middle, TicksRowOn(mask, r) ? 1 : 0, false);
      }
    }
    if (add) TicksAddButtonShown(mask, r) ? ControlShow(add) : ControlHide(add);
    if (remove) TicksRemoveButtonShown(mask, r) ? ControlShow(remove) : ControlHide(remove);
  }
}

// The container is fitted first, then its surroundings: the view's layout, or the preferences'
// refit callback if one was set.
void Relayout(TicksPanelState* st) {
  ViewPanelFit(st->parent);
  if (st->view) {
    ViewRelayout(st->view);
  } else if (gRefit) {
    gRefit(st->parent);
  }
}

void Stored(TicksPanelState* st) {
  Refresh(st);
  if (st->view) ViewDecorationsUpdate(st->view);
  if (st->sub) ControlInvalidate(st->sub);
}

// Works on a fresh zeroed state too, since sub is null and rowCount is 0. The popup and the Active
// box lie outside sub and survive, which lets Rebuild run from the popup's own action.
void TearDown(TicksPanelState* st) {
  // The controls go before the bitmaps, because their content callbacks read the samples.
  if (st->sub) ControlDispose(st->sub);
  st->sub = nullptr;
  for (int32_t i = 0; i < 3 * st->rowCount; ++i)
    if (st->samples && st->samples[i]) BmpFree(st->samples[i]);
  MemFree(st->controls);
  MemFree(st->samples);
  st->controls = nullptr;
  st->samples = nullptr;
  st->rowCount = 0;
  st->groups[0] = st->groups[1] = nullptr;
}

void GroupRadio(ControlRecord* group, int16_t index) { TicksPanelChooseGroup(StateOfControl(group), 0, index, true); }

void GroupFlags(FlagGroup* group, uint8_t mask) { TicksPanelChooseGroup(StateOfControl(group), 1, mask, true); }

void BuildGroups(TicksPanelState* st) {
  ViewTickSettings* s = st->settings;
  ControlRecord* parent = st->sub;
  switch (st->category) {
    case TicksDots:
      // Flag groups take their bits shifted down to bit 0: the dots sit in bits 14 and 15, the
      // halo flags in bits 16 to 20. TicksPanelChooseGroup shifts them back by the same amounts.
      st->groups[1] = CtlAddFlagGroup(parent, 2, StringListArray(2, kDotTexts), static_cast<uint8_t>(s->mask >> 14 & 3),
                                      GroupFlags, st);
      break;
    case TicksOutline:
      st->groups[0] = CtlAddRadioGroup(parent, 4, StringListArray(4, kOutlineTexts), s->outline, GroupRadio, st);
      st->groups[1] = CtlAddFlagGroup(parent, 5, StringListArray(5, kHaloTexts),
                                      static_cast<uint8_t>(s->mask >> 16 & 0x1F), GroupFlags, st);
      break;
    case TicksDensity:
      st->groups[0] = CtlAddRadioGroup(parent, 3, StringListArray(3, kDensityTexts), s->density, GroupRadio, st);
      break;
    default:
      // The index is -1 when the stored size is not in kSizes.
      st->groups[0] = CtlAddRadioGroup(parent, 8, StringListArray(8, kSizeTexts), TicksFontSizeIndex(s->tickFontSize),
                                       GroupRadio, st);
      break;
  }
  for (ControlRecord* g : st->groups) {
    if (!g) continue;
    g->userData = st;
    if (!st->view && g->cls == StackBox) StackBoxSetFramed(g, false);  // the preferences' groups are unframed
    ControlShow(g);
  }
}

void BuildRows(TicksPanelState* st) {
  const int16_t c = st->category;
  st->firstRow = TicksCategoryRows[c];
  // The row count is the distance to the next category's first row, so TicksCategoryRows needs an
  // entry after the last row category.
  st->rowCount = S(TicksCategoryRows[c + 1] - TicksCategoryRows[c]);
  st->controls = static_cast<ControlRecord**>(MemAlloc(static_cast<int32_t>(3 * st->rowCount * sizeof(void*))));
  st->samples = static_cast<BitmapPort**>(MemAlloc(static_cast<int32_t>(3 * st->rowCount * sizeof(void*))));
  std::fill_n(st->controls, 3 * st->rowCount, nullptr);
  std::fill_n(st->samples, 3 * st->rowCount, nullptr);
  const bool simple = c == TicksSimple;
  // Simple samples are larger: with the default sizes, 40 * 14 / 10 gives 56 pixels and the label
  // size 5 * 12 / 10 gives 6.
  const int16_t side = simple ? S(gSampleSize * 14 / 10) : gSampleSize;
  const int16_t labelSize = simple ? S(gSampleLabelSize * 12 / 10) : gSampleLabelSize;
  for (int16_t r = st->firstRow; r < st->firstRow + st->rowCount; ++r) {
    ControlRecord* row = CtlAddRow(st->sub, StackAlignCentre);
    if (simple) {
      AddPicture(st, row, r, SlotMiddle, false, side, labelSize, kSimpleDensity[r]);
    } else {
      if (gAddRemove) AddPicture(st, row, r, SlotAdd, false, side, labelSize, 0);
      if (gToggle) {
        AddPicture(st, row, r, SlotMiddle, true, side, labelSize, 0);
      } else if (!gAddRemove) {
        // Without either button style a row is a named check box, and no bitmap is made for it.
        ControlRecord* box = CtlAddCheckBox(row, StringListGet(static_cast<uint16_t>(TicksRows[r].nameText)),
                                            TicksRowOn(st->settings->mask, r), CheckClicked, st);
        ControlShow(box);
        st->controls[3 * (r - st->firstRow) + SlotMiddle] = box;
      }
      if (gAddRemove) AddPicture(st, row, r, SlotRemove, false, side, labelSize, 0);
    }
    ControlShow(row);
  }
  // AddPicture shows each button it makes, so this pass hides the add and remove buttons that
  // would change nothing.
  Refresh(st);
}

// Categories below TicksDots are built from TicksRows and those from TicksDots on as groups, so
// the order of the category constants matters.
void Rebuild(TicksPanelState* st, int16_t category) {
  TearDown(st);
  st->category = std::clamp<int16_t>(category, 0, TicksCategoryCount - 1);
  const bool pictures = st->category == TicksSimple || gAddRemove || gToggle;
  st->sub = CtlAddColumn(st->parent, pictures || st->category >= TicksDots ? StackAlignCentre : StackAlignStart);
  if (st->category >= TicksDots) {
    BuildGroups(st);
  } else {
    BuildRows(st);
  }
  ControlShow(st->sub);
  Relayout(st);
}

void CategoryChosen(ControlRecord* popup, int16_t index) { TicksPanelRebuild(popup, index); }

void ActiveChanged(ControlRecord* box, uint8_t value) {
  TicksPanelState* st = StateOfControl(box);
  if (!st->view) return;
  // Showing the decorations can fail, and then the box is cleared again to match the view.
  if (!ViewShowDecorations(st->view, value != 0)) CheckBoxSetValue(box, 0, false);
}

void Close(ViewWindow* view) {
  auto* st = static_cast<TicksPanelState*>(view->panelData);
  if (st) {
    TearDown(st);
    MemFree(st);
  }
  // Cleared after the state is freed so that TicksPanelStateOf can't hand out a dangling pointer.
  view->panelData = nullptr;
  PicturePaneSetTool(view->pane, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

// On means that all the row's bits are set: mask 0x1 doesn't turn on the row with value 0x3.
bool TicksRowOn(uint32_t mask, int16_t row) { return (mask & TicksRows[row].value) == TicksRows[row].value; }

// True while at least one of the row's bits is missing. For a partly set row, such as mask 0x1
// with value 0x3, both this and TicksRemoveButtonShown are true.
bool TicksAddButtonShown(uint32_t mask, int16_t row) { return (mask | TicksRows[row].value) != mask; }

bool TicksRemoveButtonShown(uint32_t mask, int16_t row) { return (mask & ~TicksRows[row].value) != mask; }

// row must be 0 to 3, the simple rows. Everything except the halo bits is replaced: mask 0x10005
// with row 1 becomes 0x103FF, and any dot bits not in the row are lost.
void TicksApplySimple(ViewTickSettings* settings, int16_t row) {
  settings->mask = TicksRows[row].value | (settings->mask & TicksHaloBits);
  settings->density = kSimpleDensity[row];
}

// Bits outside the group are ignored in the new value and kept in the mask: 0xC00F with group
// 0xC000 and bits 0x4000 gives 0x400F.
uint32_t TicksReplaceGroup(uint32_t mask, uint32_t groupBits, uint32_t bits) {
  return (mask & ~groupBits) | (bits & groupBits);
}

int16_t TicksFontSizeIndex(int16_t size) {
  const int16_t* at = std::lower_bound(std::begin(kSizes), std::end(kSizes), size);
  // The search yields the first size not below the wanted one, so equality must be checked: 10
  // gives index 4, while 11 lands on 13 and gives -1. The end test comes first because sizes above
  // 20 land past the table.
  return at != std::end(kSizes) && *at == size ? S(at - std::begin(kSizes)) : int16_t{-1};
}

int16_t TicksPrefsCategory(int16_t popupIndex) { return S(popupIndex + 1); }

// Refresh uses these flags to tell which class the middle control has, so a panel that is already
// built needs a Rebuild after a change before it is refreshed.
void TicksPanelSetButtonStyle(bool addRemove, bool toggle) {
  gAddRemove = addRemove;
  gToggle = toggle;
}

// row counts through the whole TicksRows table, not from the current category. Simple rows ignore
// slot, and on matters in the middle slot alone. Removing value 0x1 from 0x3FF leaves 0x3FE, which
// also turns off the rows that contain that bit.
void TicksPanelClickRow(TicksPanelState* st, int16_t row, int16_t slot, bool on) {
  if (row < 0 || row >= TicksRowCount) return;
  ViewTickSettings* s = st->settings;
  const uint32_t value = TicksRows[row].value;
  if (TicksRows[row].category == TicksSimple) {
    TicksApplySimple(s, row);
  } else if (slot == SlotAdd) {
    s->mask |= value;
  } else if (slot == SlotRemove) {
    s->mask &= ~value;
  } else {
    s->mask = on ? s->mask | value : s->mask & ~value;
  }
  Stored(st);
}

// index is a radio position for group 0 and a set of flags for group 1. In the dots category,
// flags 2 become 0x8000.
void TicksPanelChooseGroup(TicksPanelState* st, int16_t group, int16_t index, bool) {
  ViewTickSettings* s = st->settings;
  switch (st->category) {
    case TicksDots:
      s->mask = TicksReplaceGroup(s->mask, TicksDotBits, static_cast<uint32_t>(index) << 14);
      break;
    case TicksOutline:
      if (group == 0) {
        s->outline = std::clamp<int16_t>(index, 0, 3);
      } else {
        s->mask = TicksReplaceGroup(s->mask, TicksHaloBits, static_cast<uint32_t>(index) << 16);
      }
      break;
    case TicksDensity: s->density = std::clamp<int16_t>(index, 0, 2); break;
    case TicksFontSize:
      // An index outside the table, such as -1 for no choice, leaves the font size as it was.
      if (index >= 0 && index < static_cast<int16_t>(std::size(kSizes))) s->tickFontSize = kSizes[index];
      break;
    default: return;
  }
  Stored(st);
}

void TicksPanelRebuild(ControlRecord* popup, int16_t category) {
  TicksPanelState* st = StateOfControl(popup);
  if (!st) return;
  // The preferences' popup has no simple entry, so its index is shifted up by one before use.
  Rebuild(st, st->view ? category : TicksPrefsCategory(category));
}

TicksPanelState* TicksPanelStateOf(ViewWindow* view) {
  // panelData is untyped, so the panel kind must be checked before the cast.
  return view->panelKind == ViewPanelTicks ? static_cast<TicksPanelState*>(view->panelData) : nullptr;
}

TicksPanelState* TicksPanelDefaultsState() { return gDefaults; }

void TicksPanel(ViewWindow* view) {
  auto* st = static_cast<TicksPanelState*>(MemAlloc(sizeof(TicksPanelState)));
  *st = TicksPanelState{};
  view->panelData = st;
  view->panelClose = Close;
  st->view = view;
  // Points into the view itself, so each edit takes effect there without being copied back.
  st->settings = &view->ticks;
  st->parent = view->panelContainer;
  StackBoxSetAlign(view->panelContainer, StackAlignCentre);
  st->popup = CtlAddPopupMenu(st->parent, TicksCategoryCount, StringListArray(TicksCategoryCount, kCategoryTexts),
                              0, CategoryChosen, st);
  ControlShow(st->popup);
  st->activeBox = CtlAddCheckBox(st->parent, StringListGet(kActiveText), view->decorationsShown != 0, ActiveChanged, st);
  ControlShow(st->activeBox);
  PicturePaneSetTool(view->pane, nullptr, nullptr, nullptr, ViewSharedKeyTool);
  Rebuild(st, TicksSimple);
}

// There is a single preferences state, so the previous one is freed first. The category is clamped
// to 1 or above because the simple category is not offered here; category 1 selects popup index 0.
void TicksPanelBuildDefaults(ControlRecord* parent, ViewTickSettings* settings, int16_t category) {
  TicksPanelFreeDefaults();
  gDefaults = static_cast<TicksPanelState*>(MemAlloc(sizeof(TicksPanelState)));
  *gDefaults = TicksPanelState{};
  gDefaults->settings = settings;
  gDefaults->parent = parent;
  const int16_t n = TicksCategoryCount - 1;
  gDefaults->popup = CtlAddPopupMenu(parent, n, StringListArray(n, kCategoryTexts + 1),
                                     S(std::clamp<int16_t>(category, 1, n) - 1), CategoryChosen, gDefaults);
  ControlShow(gDefaults->popup);
  Rebuild(gDefaults, std::clamp<int16_t>(category, 1, n));
}

void TicksPanelFreeDefaults() {
  if (!gDefaults) return;
  TearDown(gDefaults);
  MemFree(gDefaults);
  gDefaults = nullptr;
}

void TicksPanelSetDefaultsRefit(void (*refit)(ControlRecord* parent)) { gRefit = refit; }

// Integer division with a floor of 1: a content height of 400 gives samples of 40 and labels of 5,
// the same as the initial values. Panels already built keep their bitmaps until the next Rebuild.
void TickSizesInit(int16_t contentHeight) {
  gSampleSize = S(std::max(1, contentHeight / 10));
  gSampleLabelSize = S(std::max(1, gSampleSize / 7));
}

int16_t TicksSampleSize() { return gSampleSize; }
int16_t TicksSampleLabelSize() { return gSampleLabelSize; }
