/*
 * Keeps an array of created and measured items and works out everything about rows by adding up
 * their heights and pads from firstVisible downwards. Drawing, hit testing and item rectangles
 * share the range firstVisible to lastVisible, so lastVisible must be recomputed after a change to
 * the items, the first row, the height or the partial-row setting. Pointer input is turned into an
 * item index or a negative hit code, stored in hot and handed to the owner's handlers; a one-shot
 * timer repeats the hover call while hot is above or below the list.
 */
#include "controls/list_box.h"

#include <algorithm>

#include "controls/control.h"
#include "controls/control_ops.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"

ControlOps* ListBox = nullptr;

namespace {

constexpr int32_t kAutoScrollMs = 500;

ListBoxData* Data(ControlRecord* c) { return static_cast<ListBoxData*>(c->classData); }
int16_t S(int32_t v) { return static_cast<int16_t>(v); }
int16_t Inset(const ListBoxData* d) { return d->framed ? 2 : 0; }

// Leaves firstVisible and lastVisible alone, so callers that keep the list must reset them
// afterwards. The items go through the current table, which must still be the one that created
// them.
void DestroyItems(ControlRecord* c) {
  ListBoxData* d = Data(c);
  for (uint16_t i = 0; i < d->count; ++i) d->callbacks.destroy(c, d->items[i].item);
  MemFree(d->items);
  d->items = nullptr;
  d->count = 0;
  d->tallest = d->naturalWidth = 0;
}

void StopAutoScroll(ControlRecord* c) { Data(c)->scrollTimer = TimerCancelIfSet(Data(c)->scrollTimer); }

void AutoScrollTick(void* data) {
  auto* c = static_cast<ControlRecord*>(data);
  ListBoxData* d = Data(c);
  // This timer entry has fired, so the handle is dropped before the owner runs; otherwise a
  // dispose inside onHover would try to cancel it.
  d->scrollTimer = nullptr;
  if (d->onHover) d->onHover(c, d->hot);
  // Disposal frees the data behind d, so this test must come before d is read again.
  if (ControlIsDisposed(c)) return;
  // The timer fires once per schedule and is renewed here only while the pointer is still outside.
  if (d->hot == ListHitAbove || d->hot == ListHitBelow) d->scrollTimer = TimerSchedule(AutoScrollTick, c, kAutoScrollMs);
}

void Create(ControlRecord* c) {
  auto* d = static_cast<ListBoxData*>(MemAlloc(sizeof(ListBoxData)));
  *d = ListBoxData{};
  d->padLeft = d->padRight = 2;
  d->framed = 1;
  d->showPartialLast = 1;
  // With firstVisible 0 this is an empty range, so drawing and hit testing find no rows before
  // items are set.
  d->lastVisible = -1;
  d->hot = ListHitNone;
  d->callbacks = TextListItems;
  c->classData = d;
  c->style = StyleStandard;
}

void Dispose(ControlRecord* c) {
  // The pending tick holds a pointer to this control and must be cancelled before its data is
  // freed.
  StopAutoScroll(c);
  DestroyItems(c);
  MemFree(c->classData);
  c->classData = nullptr;
}

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  int16_t nw = 0, nh = 0;
  if (w == 0 || h == 0) ListBoxMeasure(c, &nw, &nh);
  ControlInvalidate(c);
  c->width = w ? w : nw;
  c->height = h ? h : nh;
  // The last visible row depends on the height just stored.
  ListBoxUpdateLastVisible(c);
  ControlInvalidate(c);
}

// The row of an item (inside the pads) with its top at y.
Rect16 Row(ControlRecord* c, int32_t y, const ListItem& item) {
  const ListBoxData* d = Data(c);
  const int16_t in = Inset(d);
  return Rect16{S(y), S(c->x + in + d->padLeft), S(y + item.height), S(c->x + c->width - in - d->padRight)};
}

void Draw(ControlRecord* c) {
  ListBoxData* d = Data(c);
  Rect16 bounds;
  ControlBounds(c, &bounds);
  PortUseStyle(StyleInverse);
  DrawRectFill(bounds);
  if (d->framed) {
    PortUseStyle(StyleStandard);
    DrawRectFrame(bounds);
  }
  const int16_t in = Inset(d);
  int32_t y = c->y + in;
  // firstVisible may equal count: with 5 items scrolled to 5, lastVisible is 4 and the loop draws
  // nothing.
  for (int32_t i = d->firstVisible; i <= d->lastVisible && i < d->count; ++i) {
    const ListItem& item = d->items[i];
    y += d->padTop;
    const Rect16 row = Row(c, y, item);
    // The highlight runs across the left and right pads up to the frame inset, while the item
    // itself is clipped to the narrower row.
    const Rect16 full{row.top, S(c->x + in), row.bottom, S(c->x + c->width - in)};
    if (item.selected) {
      PortUseStyle(StyleStandard);
      DrawRectFill(full);
    }
    SavedClip* saved = PortClipIntersect(row);
    d->callbacks.draw(c, item.item, ItemAlignInRow(row, item.width, d->itemAlign), full, item.selected != 0);
    PortClipRestore(saved);
    y += item.height + d->padBottom;
  }
}

void Click(ControlRecord* c, uint16_t flags, int16_t x, int16_t y, int32_t released) {
  ListBoxData* d = Data(c);
  // hot is stored before the owner is called, so the next move over the same row brings no hover
  // call. Both a press and a release stop auto-scrolling.
  d->hot = ListBoxHitTest(c, x, y);
  if (d->onClick) d->onClick(c, d->hot, flags, released);
  if (ControlIsDisposed(c)) return;
  StopAutoScroll(c);
}

void MouseDown(ControlRecord* c, uint16_t flags, int16_t x, int16_t y) { Click(c, flags, x, y, 0); }
void MouseUp(ControlRecord* c, uint16_t flags, int16_t x, int16_t y) { Click(c, flags, x, y, 1); }

void MouseMove(ControlRecord* c, int16_t x, int16_t y) {
  ListBoxData* d = Data(c);
  const int32_t index = ListBoxHitTest(c, x, y);
  // Moves that stay within the same hit return early, so a pointer wandering above the list does
  // not keep restarting the 500 ms wait.
  if (index == d->hot) return;
  d->hot = index;
  if (d->onHover) d->onHover(c, index);
  if (ControlIsDisposed(c)) return;
  StopAutoScroll(c);
  if (index == ListHitAbove || index == ListHitBelow) d->scrollTimer = TimerSchedule(AutoScrollTick, c, kAutoScrollMs);
}

void Key(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y) {
  ListBoxData* d = Data(c);
  // The key is reported with the row under the pointer, not with a selected row, and the same
  // function serves key down and key up.
  if (d->onKey) d->onKey(c, ListBoxHitTest(c, x, y), key, 0);
}

// Replaces d->items without freeing it, so DestroyItems must run first. Room for at least one
// record is allocated, so a count of 0 still asks for a block of nonzero size.
void MakeItems(ControlRecord* c, uint16_t count, const ItemWord* values) {
  ListBoxData* d = Data(c);
  d->items = static_cast<ListItem*>(MemAlloc(std::max<int32_t>(1, count) * static_cast<int32_t>(sizeof(ListItem))));
  ControlSelectPort(c);
  for (uint16_t i = 0; i < count; ++i) {
    ListItem& item = d->items[i];
    item = ListItem{0, 0, 0, d->callbacks.create(c, values[i])};
    d->callbacks.measure(c, item.item, &item.width, &item.height);
    // The count grows only after an item is created and measured, so it never includes an unfilled
    // record.
    d->count = static_cast<uint16_t>(i + 1);
  }
}

}  // namespace

void ListBoxInitClass() {
  ControlOps* ops = ControlOpsOnce(&ListBox);
  ops->create = Create;
  ops->dispose = Dispose;
  ops->draw = Draw;
  ops->mouseDown = MouseDown;
  ops->mouseMove = MouseMove;
  ops->mouseUp = MouseUp;
  ops->keyDown = Key;
  ops->keyUp = Key;
  ops->resize = Resize;
  ops->move = ControlOpMove;
}

void ListBoxSetHandlers(ControlRecord* c, ListClickFn onClick, ListHoverFn onHover, ListKeyFn onKey) {
  ListBoxData* d = Data(c);
  d->onClick = onClick;
  d->onHover = onHover;
  d->onKey = onKey;
}

void ListBoxSetItems(ControlRecord* c, uint16_t count, const ItemWord* values) {
  // The old items are destroyed before the new ones are created, so values must not point to
  // anything the old items own.
  DestroyItems(c);
  MakeItems(c, count, values);
  Data(c)->firstVisible = 0;
  ListBoxUpdateLastVisible(c);
  ControlInvalidate(c);
}

void ListBoxSetItemAlign(ControlRecord* c, int16_t align) {
  Data(c)->itemAlign = align;
  ControlInvalidate(c);
}

// Empties the list, since items made by one table cannot be handed to another; the owner must set
// its items again afterwards.
void ListBoxSetItemCallbacks(ControlRecord* c, const ItemCallbacks& callbacks) {
  DestroyItems(c);
  Data(c)->callbacks = callbacks;
  Data(c)->firstVisible = 0;
  ListBoxUpdateLastVisible(c);
  ControlInvalidate(c);
}

void ListBoxSetShowPartialLast(ControlRecord* c, bool show) {
  Data(c)->showPartialLast = show ? 1 : 0;
  ListBoxUpdateLastVisible(c);
  ControlInvalidate(c);
}

uint16_t ListBoxItemCount(ControlRecord* c) { return Data(c)->count; }
int32_t ListBoxFirstVisible(ControlRecord* c) { return Data(c)->firstVisible; }
int32_t ListBoxLastVisible(ControlRecord* c) { return Data(c)->lastVisible; }
bool ListBoxAutoScrolling(ControlRecord* c) { return Data(c)->scrollTimer != nullptr; }

void ListBoxSetFirstVisible(ControlRecord* c, int32_t index) {
  ListBoxData* d = Data(c);
  // The upper limit is count, not the last index, so the list can be scrolled until no row shows:
  // with 5 items, 9 becomes 5.
  index = std::clamp<int32_t>(index, 0, d->count);
  if (index == d->firstVisible) return;
  d->firstVisible = index;
  ListBoxUpdateLastVisible(c);
  ControlInvalidate(c);
}

// The height starts at 1, so three rows of 16 without pads in a frame measure 1 + 48 + 4 = 53. An
// empty list measures 16 by 16, framed or not. The results are also stored in the data, capped at
// 32767.
void ListBoxMeasure(ControlRecord* c, int16_t* w, int16_t* h) {
  ListBoxData* d = Data(c);
  int32_t widest = 0, height = 1, tallest = 0;
  for (uint16_t i = 0; i < d->count; ++i) {
    widest = std::max<int32_t>(widest, d->items[i].width);
    tallest = std::max<int32_t>(tallest, d->items[i].height);
    height += d->items[i].height + d->padTop + d->padBottom;
  }
  if (d->count == 0) widest = height = 16;
  else if (d->framed) {
    widest += 4;
    height += 4;
  }
  d->naturalWidth = S(std::min<int32_t>(widest, 0x7fff));
  d->naturalHeight = S(std::min<int32_t>(height, 0x7fff));
  d->tallest = S(tallest);
  *w = d->naturalWidth;
  *h = d->naturalHeight;
}

// Walks down from firstVisible until a row reaches the inner bottom. With a frame, height 40, the
// control at y 0 and rows of 16 without pads, the bottom is 38 and rows end at 18, 34 and 50: row
// 2 is the last if partial rows show, otherwise row 1. If even the first row does not fit and
// partial rows are off, the range is empty.
void ListBoxUpdateLastVisible(ControlRecord* c) {
  ListBoxData* d = Data(c);
  const int32_t bottom = c->y + c->height - Inset(d);
  int32_t y = c->y + Inset(d);
  for (int32_t i = d->firstVisible; i < d->count; ++i) {
    y += d->padTop + d->padBottom + d->items[i].height;
    if (y == bottom) {
      d->lastVisible = i;
      return;
    }
    if (y > bottom) {
      d->lastVisible = d->showPartialLast ? i : i - 1;
      return;
    }
  }
  d->lastVisible = d->count - 1;
}

// The rectangle covers the control's whole width, but vertically only the item without its pads. A
// partly visible last row is returned at full height.
bool ListBoxItemRect(ControlRecord* c, int32_t index, Rect16* out) {
  ListBoxData* d = Data(c);
  if (index < d->firstVisible || index > d->lastVisible || index >= d->count) return false;
  int32_t y = c->y + Inset(d);
  for (int32_t i = d->firstVisible; i < index; ++i) y += d->padTop + d->padBottom + d->items[i].height;
  y += d->padTop;
  *out = Rect16{S(y), c->x, S(y + d->items[index].height), S(c->x + c->width)};
  return true;
}

void ListBoxInvalidateItem(ControlRecord* c, int32_t index) {
  Rect16 r;
  if (ListBoxItemRect(c, index, &r)) ControlInvalidateRect(c, r);
}

static void SetSelected(ControlRecord* c, int32_t index, uint8_t on) {
  ListBoxData* d = Data(c);
  // Out-of-range indexes are ignored, and an unchanged flag causes no repaint. Other rows keep
  // their flags, so several can be selected at once.
  if (index < 0 || index >= d->count || d->items[index].selected == on) return;
  d->items[index].selected = on;
  ListBoxInvalidateItem(c, index);
}

void ListBoxSelectItem(ControlRecord* c, int32_t index) { SetSelected(c, index, 1); }
void ListBoxDeselectItem(ControlRecord* c, int32_t index) { SetSelected(c, index, 0); }

bool ListBoxIsSelected(ControlRecord* c, int32_t index) {
  ListBoxData* d = Data(c);
  return index >= 0 && index < d->count && d->items[index].selected;
}

bool ListBoxItemFullyVisible(ControlRecord* c, int32_t index) {
  Rect16 r;
  if (!ListBoxItemRect(c, index, &r)) return false;
  // The bottom pad must fit too, which matches how the last visible row is worked out.
  return r.bottom + Data(c)->padBottom <= c->y + c->height - Inset(Data(c));
}

// Measures a temporary item to learn the row height, leaving the list's own items alone. Five rows
// of 16 without pads in a frame give 5 * 16 + 4 = 84, so the fifth row ends exactly at the inner
// bottom.
void ListBoxSizeForRows(ControlRecord* c, int16_t rows, ItemWord sampleValue) {
  ListBoxData* d = Data(c);
  ControlSelectPort(c);
  const ItemWord sample = d->callbacks.create(c, sampleValue);
  int16_t w = 0, h = 0;
  d->callbacks.measure(c, sample, &w, &h);
  d->callbacks.destroy(c, sample);
  const int32_t height = rows * (h + d->padTop + d->padBottom) + (d->framed ? 4 : 0);
  ControlResize(c, c->width, S(std::min<int32_t>(height, 0x7fff)));
}

int32_t ListBoxHitTest(ControlRecord* c, int16_t x, int16_t y) {
  ListBoxData* d = Data(c);
  // The sides are tested first, so a pointer beside the list gives no hit even when it is also
  // above or below, and does not auto-scroll.
  if (x < c->x || x >= c->x + c->width) return ListHitNone;
  if (y < c->y) return ListHitAbove;
  if (y >= c->y + c->height) return ListHitBelow;
  int32_t top = c->y + Inset(d);
  for (int32_t i = d->firstVisible; i <= d->lastVisible && i < d->count; ++i) {
    // A row includes its pads here, so there are no dead gaps between rows; the frame and the
    // space after the last row give no hit.
    const int32_t bottom = top + d->padTop + d->padBottom + d->items[i].height;
    if (y >= top && y < bottom) return i;
    top = bottom;
  }
  return ListHitNone;
}
