/*
 * Joins a list box and a scroll bar into one control and keeps the two in step. The outer control
 * owns a stack box holding both parts, and each part's userData points back to the shared data so
 * that its handlers can find it. Bar input and pointer scrolling go through ScrollTo, which moves
 * the bar and the list together, while Select alone changes the highlighted item. The bar's range
 * depends on the item count and the visible rows, so it is refreshed after changes to items,
 * callbacks or size.
 */
#include "controls/scrolling_list.h"

#include <algorithm>

#include "controls/control.h"
#include "controls/control_ops.h"
#include "controls/list_box.h"
#include "controls/proxy_control.h"
#include "controls/scroll_bar.h"
#include "controls/stack_box.h"
#include "platform/memory/memory.h"

ControlOps* ScrollingList = nullptr;

namespace {

ScrollingListData* Data(ControlRecord* c) { return static_cast<ScrollingListData*>(c->classData); }
ScrollingListData* Owner(ControlRecord* part) { return static_cast<ScrollingListData*>(part->userData); }
int16_t S(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

// At least 1, so that a page step still moves when no full count is available.
int32_t VisibleCount(const ScrollingListData* d) {
  return std::max<int32_t>(1, ListBoxLastVisible(d->list) - ListBoxFirstVisible(d->list) + 1);
}

// Ten items with four visible give a maximum of 6, the last useful first row. An empty list gives
// -1, which ScrollBarSetMax turns into 0.
void UpdateRange(ScrollingListData* d) {
  ScrollBarSetMax(d->bar, ListBoxItemCount(d->list) - VisibleCount(d));
}

void ScrollTo(ScrollingListData* d, int32_t pos) {
  // Clamped before use so that the bar and the list receive the same position.
  pos = std::clamp<int32_t>(pos, 0, ScrollBarMax(d->bar));
  ScrollBarSetPos(d->bar, pos);
  ListBoxSetFirstVisible(d->list, pos);
}

void BarPart(ControlRecord* bar, uint16_t part, int16_t value) {
  ScrollingListData* d = Owner(bar);
  const int32_t pos = ScrollBarPos(d->bar);
  switch (part) {
    case 0: ScrollTo(d, pos + value); break;
    case 1: ScrollTo(d, pos + value * VisibleCount(d)); break;
    case 2: ScrollTo(d, value < 0 ? 0 : ScrollBarMax(d->bar)); break;
    default: ScrollTo(d, value); break;
  }
}

// Clears the old highlight before setting the new one. An index past the end selects the last
// item; in an empty list that works out as -1, meaning none. It does not scroll.
void Select(ScrollingListData* d, int32_t index) {
  if (d->selected >= 0) ListBoxDeselectItem(d->list, d->selected);
  d->selected = index < 0 ? -1 : std::min<int32_t>(index, ListBoxItemCount(d->list) - 1);
  if (d->selected >= 0) ListBoxSelectItem(d->list, d->selected);
}

void ListClick(ControlRecord* list, int32_t index, uint16_t, int32_t released) {
  ScrollingListData* d = Owner(list);
  // Acts on the press and ignores the release.
  if (d->mode == 1 && !released && index >= 0) Select(d, index);
}

void ListHover(ControlRecord* list, int32_t index) {
  ScrollingListData* d = Owner(list);
  if (d->mode != 1) return;
  if (index >= 0) {
    Select(d, index);
    return;
  }
  if (index != ListHitAbove && index != ListHitBelow) return;
  const int32_t count = ListBoxItemCount(list);
  if (count == 0) return;
  // With nothing selected, either direction lands on item 0: -1 - 1 is clamped up to 0, and -1 + 1
  // is 0.
  const int32_t next = std::clamp<int32_t>(d->selected + (index == ListHitAbove ? -1 : 1), 0, count - 1);
  Select(d, next);
  const int32_t first = ListBoxFirstVisible(list), last = ListBoxLastVisible(list);
  // Scrolls one row per event. With rows 0 to 3 visible and item 3 selected, a pointer below
  // selects item 4 and moves the position from 0 to 1; a partly visible row also counts as out of
  // view.
  if (next < first) ScrollTo(d, ScrollBarPos(d->bar) - 1);
  else if (next > last || !ListBoxItemFullyVisible(list, next)) ScrollTo(d, ScrollBarPos(d->bar) + 1);
}

void Create(ControlRecord* c) {
  auto* d = static_cast<ScrollingListData*>(MemAlloc(sizeof(ScrollingListData)));
  *d = ScrollingListData{nullptr, nullptr, nullptr, 1, -1};
  c->classData = d;
  d->box = ControlCreateInAt(StackBox, c, c->x, c->y);
  StackBoxSetFramed(d->box, false);
  // The parts overlap by one unit, which is why Resize adds 1 to the list's width or takes 1 from
  // the total.
  StackBoxSetSpacing(d->box, -1);
  StackBoxSetPacked(d->box, true);
  StackBoxSetLayout(d->box, true, StackAlignStart);
  d->list = ControlCreateIn(ListBox, d->box);
  d->list->userData = d;
  ListBoxSetHandlers(d->list, ListClick, ListHover, nullptr);
  d->bar = ControlCreateIn(ScrollBar, d->box);
  d->bar->userData = d;
  ScrollBarSetHandlers(d->bar, BarPart, BarPart, BarPart, BarPart);
  // Sizes of 0 ask for the natural size; this comes last because Resize needs both parts.
  c->cls->resize(c, 0, 0);
}

// The box goes first, while the data that its parts point to still exists.
void Dispose(ControlRecord* c) {
  ControlDispose(Data(c)->box);
  MemFree(c->classData);
  c->classData = nullptr;
}

// For a width of 100 the list gets 84 + 1 = 85, and 85 + 16 - 1 fills the 100 again. A width or
// height of 0 takes the list's measured size.
void Resize(ControlRecord* c, int16_t w, int16_t h) {
  ScrollingListData* d = Data(c);
  int16_t nw = 0, nh = 0;
  ListBoxMeasure(d->list, &nw, &nh);
  const int16_t barWidth = 16;
  const int16_t listW = w ? S(std::max<int32_t>(1, w - barWidth) + 1) : nw;
  const int16_t listH = h ? h : nh;
  ControlResize(d->list, listW, listH);
  ControlResize(d->bar, barWidth, listH);
  ControlResize(d->box, w ? w : S(listW + barWidth - 1), listH);
  ControlCopyBounds(c, d->box);
  // Must follow the resizing, since the number of visible rows depends on the new height.
  UpdateRange(d);
}

}  // namespace

void ScrollingListInitClass() {
  ControlOps* ops = ControlOpsOnce(&ScrollingList);
  // Installed first so that the three operations set below it stand.
  ProxyOpsInstall(ops);
  ops->create = Create;
  ops->dispose = Dispose;
  ops->resize = Resize;
}

void ScrollingListSetItems(ControlRecord* c, uint16_t count, const ItemWord* values) {
  ScrollingListData* d = Data(c);
  ListBoxSetItems(d->list, count, values);
  // The old index belonged to the previous items, so it is dropped without deselecting anything.
  d->selected = -1;
  UpdateRange(d);
  ScrollTo(d, 0);
}

void ScrollingListSelect(ControlRecord* c, int32_t index) { Select(Data(c), index); }
int32_t ScrollingListSelected(ControlRecord* c) { return Data(c)->selected; }
void ScrollingListScrollTo(ControlRecord* c, int32_t pos) { ScrollTo(Data(c), pos); }
void ScrollingListSetItemAlign(ControlRecord* c, int16_t align) { ListBoxSetItemAlign(Data(c)->list, align); }

void ScrollingListSetItemCallbacks(ControlRecord* c, const ItemCallbacks& callbacks) {
  ScrollingListData* d = Data(c);
  ListBoxSetItemCallbacks(d->list, callbacks);
  d->selected = -1;
  UpdateRange(d);
}

void ScrollingListSizeForRows(ControlRecord* c, int16_t rows, ItemWord sampleValue) {
  ScrollingListData* d = Data(c);
  ListBoxSizeForRows(d->list, rows, sampleValue);
  // Resizes the whole control to the list's new height so that the bar and the box follow it.
  ControlResize(c, c->width, d->list->height);
}

ControlRecord* ScrollingListList(ControlRecord* c) { return Data(c)->list; }
ControlRecord* ScrollingListBar(ControlRecord* c) { return Data(c)->bar; }
