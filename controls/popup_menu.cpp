/*
 * Shows the current item in a closed control and, on a press, opens a popup window listing all
 * items. PopupMenuSetItems builds and measures the items; PopupMenuOpen lays them out in a
 * PopupListData, which links the list window to its owner control. Mouse moves then set the
 * highlight or scroll, and the release closes the list and reports a changed choice. Lists too
 * tall for the main window get an arrow zone at top and bottom. The item callbacks create,
 * measure, draw and destroy the items, so items must be destroyed by the callbacks that made them.
 */
#include "controls/popup_menu.h"

#include <algorithm>

#include "controls/control.h"
#include "controls/control_ops.h"
#include "controls/window_helpers.h"
#include "platform/events/cursor_state.h"
#include "platform/events/input_state.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"

ControlOps* PopupMenu = nullptr;

namespace {

constexpr uint32_t kListFlags = WindowFlagPopup | WindowFlagEraseWhite;
// Height of each arrow zone in a scrolling list.
constexpr int16_t kZone = 12;

PopupMenuData* Data(ControlRecord* c) { return static_cast<PopupMenuData*>(c->classData); }
int16_t S(int32_t v) { return static_cast<int16_t>(v); }
// Clamps where S would wrap. A row far down a long list at y 40000 becomes 32767 and stays out of
// sight, while wrapping would give -25536.
int16_t Sat(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

// Returns the menu to its empty state using the callbacks now in force. listHeight goes back to 1,
// not 0, because the list has one pixel above its first item. The current index is left as it is.
void DestroyItems(ControlRecord* c) {
  PopupMenuData* d = Data(c);
  for (int16_t i = 0; i < d->count; ++i) d->callbacks.destroy(c, d->items[i]);
  MemFree(d->items);
  MemFree(d->widths);
  MemFree(d->heights);
  d->items = nullptr;
  d->widths = d->heights = nullptr;
  d->count = 0;
  d->widest = d->tallest = 0;
  d->listHeight = 1;
}

void CloseList(PopupListData* list);

void Create(ControlRecord* c) {
  auto* d = static_cast<PopupMenuData*>(MemAlloc(sizeof(PopupMenuData)));
  *d = PopupMenuData{};
  d->callbacks = TextListItems;
  d->listHeight = 1;
  c->classData = d;
  c->style = StyleStandard;
}

void Dispose(ControlRecord* c) {
  // The open list points back to this control and its items, so it is closed before they are
  // freed.
  if (Data(c)->open) CloseList(Data(c)->open);
  DestroyItems(c);
  MemFree(c->classData);
  c->classData = nullptr;
}

// The points are in window coordinates, so they must be worked out again after each move or
// resize. For a control at x 100, 80 wide and 20 high, g is 4 and the triangle is centred at x
// 172.
void PlaceTriangle(ControlRecord* c) {
  PopupMenuData* d = Data(c);
  const int16_t g = S(c->height / 6 + 1);
  TrianglePoints(S(c->x + c->width - g - 4), c->y, c->height, false, d->triangle);
}

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  PopupMenuData* d = Data(c);
  if (h == 0) h = S(d->tallest + 4);
  const int16_t g = S(h / 6 + 1);
  d->triangleWidth = S(2 * g);
  // Leaves space for the text, the triangle and the gaps around them. With the widest item 60 and
  // the tallest 14, the height is 18, g is 4 and the width is 60 + 8 + 12 = 80.
  if (w == 0) w = S(d->widest + 2 * g + 12);
  ControlInvalidate(c);
  c->width = w;
  c->height = h;
  PlaceTriangle(c);
  ControlInvalidate(c);
}

void Move(ControlRecord* c, int16_t x, int16_t y) {
  ControlOpMove(c, x, y);
  PlaceTriangle(c);
}

void DrawTriangle(const Point16* points, bool grey) {
  if (grey) {
    PortUseStyle(StyleScratchA);
    PortSetForeColor(Color16{0, 0, 0});
    PortSetBackColor(Color16{0xffff, 0xffff, 0xffff});
    PortSetPattern(4);
  }
  DrawPolygonFill(3, points);
  // Puts the pattern back so that later drawing in this port is not greyed.
  if (grey) PortSetPattern(1);
}

void Draw(ControlRecord* c) {
  PopupMenuData* d = Data(c);
  Rect16 bounds;
  ControlBounds(c, &bounds);
  PortUseStyle(StyleInverse);
  DrawRectFill(bounds);
  PortUseStyle(StyleStandard);
  DrawRectFrame(bounds);
  DrawTriangle(d->triangle, !(c->flags & ControlEnabled));
  // The current index is stored unchecked, so an index outside the items leaves the control blank
  // here.
  if (d->count == 0 || d->current < 0 || d->current >= d->count) return;
  const Rect16 area{S(c->y + 2), S(c->x + 6), S(c->y + c->height), S(c->x + c->width - d->triangleWidth - 4)};
  const Rect16 item = ItemAlignInRow(area, d->widths[d->current], d->align);
  const Rect16 highlight{S(c->y + 1), S(c->x + 1), S(c->y + c->height - 1), S(c->x + c->width - 1)};
  // Keeps a wide item from running over the triangle when the control is narrower than its natural
  // size.
  SavedClip* saved = PortClipIntersect(area);
  d->callbacks.draw(c, d->items[d->current], item, highlight, false);
  PortClipRestore(saved);
}

void MouseDown(ControlRecord* c, uint16_t, int16_t, int16_t) { PopupMenuOpen(c); }

// --- the open list ---

PopupListData* ListOf(WindowRecord* w) { return static_cast<PopupListData*>(w->userData); }

bool CanScroll(const PopupListData* list, int16_t zone) {
  if (!list->scrolling) return false;
  return zone == PopupZoneUp ? list->scroll > 0 : list->scroll < PopupListMaxScroll(list);
}

// Row i spans [item top - 1, next item top - 1) in the window.
Rect16 RowRect(const PopupListData* list, int16_t i) {
  return Rect16{Sat(PopupListItemY(list, i) - 1), list->highlightLeft, Sat(PopupListItemY(list, S(i + 1)) - 1),
                list->highlightRight};
}

void DrawZone(PopupListData* list, int16_t zone) {
  const bool up = zone == PopupZoneUp;
  const Rect16 r = up ? Rect16{0, list->highlightLeft, list->areaTop, list->highlightRight}
                      : Rect16{list->areaBottom, list->highlightLeft, S(list->areaBottom + kZone), list->highlightRight};
  const bool can = CanScroll(list, zone);
  // An arrow that cannot scroll further is never shown dark, even under the pointer, and is drawn
  // as an outline.
  const bool dark = can && list->highlighted == zone;
  PortUseStyle(dark ? StyleStandard : StyleInverse);
  DrawRectFill(r);
  PortUseStyle(dark ? StyleInverse : StyleStandard);
  const Point16* tri = up ? list->upArrow : list->downArrow;
  if (can) DrawPolygonFill(3, tri);
  else DrawPolygonFrame(3, tri);
}

void DrawItemRow(PopupListData* list, int16_t i, bool highlighted) {
  ControlRecord* c = list->owner;
  PopupMenuData* d = Data(c);
  const Rect16 row = RowRect(list, i);
  PortUseStyle(highlighted ? StyleStandard : StyleInverse);
  DrawRectFill(row);
  const int16_t top = Sat(PopupListItemY(list, i));
  if (i == d->current) {
    Point16 tri[3];
    // The stored points are relative to an item's top, so adding it puts the mark beside the
    // current item wherever that has scrolled. Adding 4 brings the mark to the same column as the
    // triangle in the closed control.
    for (int k = 0; k < 3; ++k) tri[k] = Point16{S(list->triangle[k].h + 4), S(list->triangle[k].v + top)};
    PortUseStyle(highlighted ? StyleInverse : StyleStandard);
    DrawPolygonFill(3, tri);
  }
  const Rect16 text{top, list->textLeft, S(top + d->heights[i]), list->textRight};
  d->callbacks.draw(c, d->items[i], ItemAlignInRow(text, d->widths[i], d->align), row, highlighted);
}

void DrawRow(PopupListData* list, int16_t index) {
  if (index == PopupZoneUp || index == PopupZoneDown) {
    DrawZone(list, index);
    return;
  }
  // An index equal to count means that no row is highlighted, so SetHighlight can pass it without
  // drawing anything.
  if (index < 0 || index >= list->count) return;
  // Stops a partly hidden row from painting over the arrow zones.
  SavedClip* saved = list->scrolling ? PortClipIntersect(Rect16{list->areaTop, 0, list->areaBottom, 0x7fff}) : nullptr;
  DrawItemRow(list, index, index == list->highlighted);
  PortClipRestore(saved);
}

void ListDraw(WindowRecord* w) {
  PopupListData* list = ListOf(w);
  // CloseList clears userData before closing the window, so a late draw finds no list.
  if (!list) return;
  if (list->scrolling) {
    DrawZone(list, PopupZoneUp);
    DrawZone(list, PopupZoneDown);
  }
  SavedClip* saved = list->scrolling ? PortClipIntersect(Rect16{list->areaTop, 0, list->areaBottom, 0x7fff}) : nullptr;
  for (int16_t i = 0; i < list->count; ++i) {
    const int32_t top = PopupListItemY(list, i) - 1, bottom = PopupListItemY(list, S(i + 1)) - 1;
    if (bottom <= list->areaTop && list->scrolling) continue;
    // Rows run downwards in order, so after the first one below the area the rest are hidden too.
    if (top >= list->areaBottom && list->scrolling) break;
    DrawItemRow(list, i, i == list->highlighted);
  }
  PortClipRestore(saved);
}

void SetHighlight(PopupListData* list, int16_t index) {
  if (index == list->highlighted) return;
  const int16_t old = list->highlighted;
  // Stored before drawing because DrawRow compares against it: the old row then comes out plain
  // and the new one highlighted.
  list->highlighted = index;
  PortSetWindow(list->window);
  DrawRow(list, old);
  DrawRow(list, index);
}

void ScrollBy(PopupListData* list, int32_t delta) {
  const int32_t to = std::clamp<int32_t>(list->scroll + delta, 0, PopupListMaxScroll(list));
  // The step is reduced to what the limits allow, so the pixels move exactly as far as the scroll
  // position. At scroll 5, a request for -15 becomes -5.
  delta = to - list->scroll;
  if (delta == 0) return;
  // Read before the scroll changes, so that an arrow is redrawn only when its ability to scroll
  // changes.
  const bool couldUp = CanScroll(list, PopupZoneUp), couldDown = CanScroll(list, PopupZoneDown);
  list->scroll = to;
  PortSetWindow(list->window);
  WinScrollArea(Rect16{list->areaTop, 0, list->areaBottom, list->highlightRight}, 0, Sat(-delta));
  if (couldUp != CanScroll(list, PopupZoneUp)) DrawZone(list, PopupZoneUp);
  if (couldDown != CanScroll(list, PopupZoneDown)) DrawZone(list, PopupZoneDown);
}

// The amount a press in an arrow zone scrolls: the hidden part of the item at that edge, or the whole next item
// when it is fully shown.
int32_t ZoneStep(const PopupListData* list, int16_t zone) {
  if (zone == PopupZoneUp) {
    // Searches upwards from the last item, so the first match is the one at the top edge. If 5 of
    // its pixels are hidden the step is -5; if it is flush, the step is the full height of the
    // item above plus the gap.
    for (int16_t i = S(list->count - 1); i >= 0; --i) {
      const int32_t top = PopupListItemY(list, i) - 1;
      if (top < list->areaTop) return -(list->areaTop - top);
      if (top == list->areaTop) return i > 0 ? -(list->tops[i] - list->tops[i - 1]) : 0;
    }
    return 0;
  }
  for (int16_t i = 0; i < list->count; ++i) {
    const int32_t bottom = PopupListItemY(list, S(i + 1)) - 1;
    if (bottom > list->areaBottom) return bottom - list->areaBottom;
    if (bottom == list->areaBottom)
      return i + 1 < list->count ? list->tops[i + 2] - list->tops[i + 1] : 0;
  }
  return 0;
}

void PauseOver(void* data) {
  auto* list = static_cast<PopupListData*>(data);
  // PopupListMouseMove does not scroll while scrollTimer is set, so clearing it allows the next
  // step.
  list->scrollTimer = nullptr;
  WindowResetMouseTrack();
}

void CloseList(PopupListData* list) {
  // The timer holds a pointer to the list and must be cancelled before the list is freed. Both
  // links to the list are cleared before WindowClose, so handlers run by the closing find none.
  TimerCancelIfSet(list->scrollTimer);
  Data(list->owner)->open = nullptr;
  list->window->userData = nullptr;
  WindowClose(list->window);
  MemFree(list->tops);
  MemFree(list);
}

void SetWindowHandlers(WindowRecord* w) {
  // The inner static_cast makes the compiler check the handler's signature, which the
  // reinterpret_cast alone would not.
  WindowSetHandler(w, WindowSlotDraw, reinterpret_cast<WindowHandlerFn>(static_cast<WindowNotifyFn>(ListDraw)));
  WindowSetHandler(w, WindowSlotMouseMove,
                   reinterpret_cast<WindowHandlerFn>(static_cast<WindowMoveFn>(PopupListMouseMove)));
  WindowSetHandler(w, WindowSlotMouseUp,
                   reinterpret_cast<WindowHandlerFn>(static_cast<WindowMouseFn>(PopupListMouseUp)));
}

}  // namespace

// Centres a triangle on x within a band, with its size taken from the band's height. A band from 0
// to 12 gives g 3 and middle 6, so an upward one at x 40 has its base at y 9 from 37 to 43 and its
// tip at y 3.
void TrianglePoints(int16_t x, int16_t bandTop, int16_t bandHeight, bool up, Point16 out[3]) {
  const int16_t g = S(bandHeight / 6 + 1), mid = S(bandTop + bandHeight / 2);
  if (up) {
    out[0] = Point16{S(x - g), S(mid + g)};
    out[1] = Point16{S(x + g), S(mid + g)};
    out[2] = Point16{x, S(mid - g)};
  } else {
    out[0] = Point16{S(x - g), S(mid - g)};
    out[1] = Point16{S(x + g), S(mid - g)};
    out[2] = Point16{x, S(mid + g)};
  }
}

void PopupMenuInitClass() {
  ControlOps* ops = ControlOpsOnce(&PopupMenu);
  ops->create = Create;
  ops->dispose = Dispose;
  ops->draw = Draw;
  ops->mouseDown = MouseDown;
  ops->resize = Resize;
  ops->move = Move;
  // Draw greys the triangle of a disabled control, so both changes need a repaint.
  ops->enable = ControlOpInvalidate;
  ops->disable = ControlOpInvalidate;
}

// Replaces all items and selects the first, without calling onChange or resizing the control. A
// negative count is taken as 0.
void PopupMenuSetItems(ControlRecord* c, int16_t count, const ItemWord* values) {
  PopupMenuData* d = Data(c);
  DestroyItems(c);
  count = std::max<int16_t>(count, 0);
  d->items = static_cast<ItemWord*>(MemAlloc(std::max(1, static_cast<int32_t>(count)) * sizeof(ItemWord)));
  d->widths = static_cast<int16_t*>(MemAlloc(std::max(1, static_cast<int32_t>(count)) * sizeof(int16_t)));
  d->heights = static_cast<int16_t*>(MemAlloc(std::max(1, static_cast<int32_t>(count)) * sizeof(int16_t)));
  // The measure callbacks depend on the port's state, so the control's port is selected before the
  // loop.
  ControlSelectPort(c);
  for (int16_t i = 0; i < count; ++i) {
    d->items[i] = d->callbacks.create(c, values[i]);
    d->widths[i] = d->heights[i] = 0;
    d->callbacks.measure(c, d->items[i], &d->widths[i], &d->heights[i]);
    d->widest = std::max(d->widest, d->widths[i]);
    d->tallest = std::max(d->tallest, d->heights[i]);
    // Each item adds its height and one pixel of gap: three items of 14 give 1 + 3 * 15 = 46.
    d->listHeight += d->heights[i] + 1;
    d->count = S(i + 1);
  }
  d->current = 0;
  ControlInvalidate(c);
}

// Takes the index unchecked and does not call onChange; drawing, value lookup and opening each
// deal with one out of range.
void PopupMenuSetCurrent(ControlRecord* c, int16_t index) {
  Data(c)->current = index;
  ControlInvalidate(c);
}

int16_t PopupMenuCurrent(ControlRecord* c) { return Data(c)->current; }
int16_t PopupMenuCount(ControlRecord* c) { return Data(c)->count; }

ItemWord PopupMenuValueAt(ControlRecord* c, int16_t index) {
  PopupMenuData* d = Data(c);
  if (index < 0 || index >= d->count) return 0;
  return d->callbacks.value(c, d->items[index]);
}

ItemWord PopupMenuCurrentValue(ControlRecord* c) { return PopupMenuValueAt(c, Data(c)->current); }

void PopupMenuSetCallback(ControlRecord* c, PopupChangeFn onChange) {
  Data(c)->onChange = onChange;
  ControlInvalidate(c);
}

void PopupMenuSetAlign(ControlRecord* c, int16_t align) {
  Data(c)->align = align;
  ControlInvalidate(c);
}

void PopupMenuSetItemCallbacks(ControlRecord* c, const ItemCallbacks& callbacks) {
  // Must come before the assignment, since the old callbacks have to destroy the old items. The
  // menu is then empty until PopupMenuSetItems is called again.
  DestroyItems(c);
  Data(c)->callbacks = callbacks;
  ControlInvalidate(c);
}

PopupListData* PopupMenuOpenList(ControlRecord* c) { return Data(c)->open; }

void PopupMenuOpen(ControlRecord* c) {
  PopupMenuData* d = Data(c);
  if (!(c->flags & ControlEnabled) || d->count == 0 || d->open) return;
  auto* list = static_cast<PopupListData*>(MemAlloc(sizeof(PopupListData)));
  *list = PopupListData{};
  list->owner = c;
  list->count = d->count;
  list->tops = static_cast<int32_t*>(MemAlloc((d->count + 1) * static_cast<int32_t>(sizeof(int32_t))));
  list->tops[0] = 1;
  // One more entry than there are items, so the end of the last row can be looked up like a top.
  // Heights of 14, 14 and 14 give 1, 16, 31 and 46.
  for (int16_t i = 0; i < d->count; ++i) list->tops[i + 1] = list->tops[i] + d->heights[i] + 1;
  const int16_t current = std::clamp<int16_t>(d->current, 0, S(d->count - 1));

  const WinGeometry& parent = MainPortGet()->geometry;
  int32_t visible = d->listHeight;
  if (parent.contentHeight - 8 < d->listHeight) {
    // A list that does not fit is cut to the main window's content height less 8. With a height of
    // 200 it shows 192 pixels and its rows run from 12 to 180.
    visible = parent.contentHeight - 8;
    list->scrolling = 1;
    list->areaTop = kZone;
    list->areaBottom = S(visible - kZone);
  } else {
    list->areaTop = 0;
    list->areaBottom = S(visible - 1);
  }
  const int16_t width = S(d->widest + d->triangleWidth + 10);
  WindowRecord* w = WindowCreate(nullptr, "", kListFlags);
  list->window = w;
  w->userData = list;
  d->open = list;
  WindowSetSize(w, width, S(visible));
  const WinGeometry& own = c->window->geometry;
  const int32_t x = own.contentX + c->x + 1;
  // Places the window so that the current item's text lies exactly over the text in the control. A
  // scrolling list starts near the top of the main window instead and lines up through its scroll
  // position.
  const int32_t y = list->scrolling ? parent.contentY + 2 : own.contentY + c->y - list->tops[current] + 2;
  WindowMoveInside(w, Sat(x), Sat(y));
  // How far WindowMoveInside shifted the window from the place asked for; the cursor is later
  // moved by the same amount, so it stays over the current item.
  const int16_t shiftX = S(w->geometry.contentX - x), shiftY = S(w->geometry.contentY - y);
  SetWindowHandlers(w);

  list->highlighted = current;
  list->textLeft = 5;
  list->textRight = S(width - d->triangleWidth - 4);
  list->highlightLeft = 0;
  list->highlightRight = width;
  for (int k = 0; k < 3; ++k)
    list->triangle[k] = Point16{S(d->triangle[k].h - c->x - 5), S(d->triangle[k].v - c->y - 3)};
  if (list->scrolling) {
    TrianglePoints(S(width / 2), 0, kZone, true, list->upArrow);
    TrianglePoints(S(width / 2), list->areaBottom, kZone, false, list->downArrow);
    // The current item where the control is, as far as the list's limits allow.
    const int32_t want = own.contentY + c->y + 2 - w->geometry.contentY;
    // Solves PopupListItemY for the scroll that puts the current item at y want. With its top at
    // 301, areaTop 12 and want 100, the scroll is 213, if the limits allow it.
    list->scroll = std::clamp<int32_t>(list->tops[current] + list->areaTop - want, 0, PopupListMaxScroll(list));
  }
  WindowShowFront(w);
  int16_t px = 0, py = 0;
  CursorGetPos(&px, &py);
  if (list->scrolling) {
    WinMoveCursorTo(w, S(px - w->geometry.contentX),
                    Sat(PopupListItemY(list, current) + d->heights[current] / 2));
  } else if (shiftX || shiftY) {
    CursorSetPos(S(px + shiftX), S(py + shiftY));
  }
  int16_t lx = 0, ly = 0;
  WinCursorLocal(w, &lx, &ly);
  list->lastX = lx;
  list->lastY = ly;
  // Done last, with the window shown and the cursor in its final place, so the position passed on
  // is the real one.
  WindowTransferPress(w, 16, lx, ly);
}

// The window y of an item's top. With top 31, areaTop 12 and scroll 20 it is 23. An index equal to
// count is allowed and gives the end of the list.
int32_t PopupListItemY(const PopupListData* list, int16_t index) {
  return list->tops[index] + list->areaTop - list->scroll;
}

int32_t PopupListMaxScroll(const PopupListData* list) {
  if (!list->scrolling) return 0;
  // The scroll at which the list's end meets areaBottom. An end at 601 with rows shown from 12 to
  // 180 gives 601 - 168 = 433.
  return std::max<int32_t>(0, list->tops[list->count] - (list->areaBottom - list->areaTop));
}

// The farther the pointer is beyond the rows, the shorter the wait between steps: 300 at distance
// 0, 50 at 10, and 0 from 599 on. Negative distances count as 0.
int32_t PopupListScrollPause(int32_t distance) { return 600 / (std::max(distance, 0) + 2); }

// Uses the same row limits as RowRect, so the row found is the row drawn under the pointer. The
// zones are tested first because rows scrolled out of view lie beneath them. Returns count when
// there is no row at y.
int16_t PopupListIndexAtY(const PopupListData* list, int16_t y) {
  if (list->scrolling) {
    if (y < list->areaTop) return PopupZoneUp;
    if (y >= list->areaBottom) return PopupZoneDown;
  }
  for (int16_t i = 0; i < list->count; ++i)
    if (y >= PopupListItemY(list, i) - 1 && y < PopupListItemY(list, S(i + 1)) - 1) return i;
  return list->count;
}

void PopupListMouseMove(WindowRecord* w, int16_t x, int16_t y) {
  PopupListData* list = ListOf(w);
  if (!list) return;
  list->lastX = x;
  list->lastY = y;
  int16_t index = list->count;
  if (x >= 0 && x < w->geometry.contentWidth) index = PopupListIndexAtY(list, y);
  if (index == PopupZoneUp || index == PopupZoneDown) {
    // Scrolls one step, then waits for the timer, however many moves arrive meanwhile.
    if (CanScroll(list, index) && !list->scrollTimer) {
      ScrollBy(list, ZoneStep(list, index));
      const int32_t d = index == PopupZoneUp ? list->areaTop - 1 - y : y - list->areaBottom;
      list->scrollTimer = TimerSchedule(PauseOver, list, PopupListScrollPause(d));
    }
  } else if (index < list->count && !ItemIsSelectable(Data(list->owner)->callbacks, list->owner,
                                                      Data(list->owner)->items[index])) {
    // An item that cannot be selected is treated as no row, so it is neither highlighted nor
    // chosen on release.
    index = list->count;
  }
  SetHighlight(list, index);
}

void PopupListMouseUp(WindowRecord* w, uint16_t, int16_t, int16_t) {
  PopupListData* list = ListOf(w);
  if (!list) return;
  ControlRecord* c = list->owner;
  // Read before CloseList frees the list. The list is closed before onChange runs, so the callback
  // finds the menu closed and may open it again or replace its items.
  const int16_t chosen = list->highlighted;
  CloseList(list);
  PopupMenuData* d = Data(c);
  // Releasing over no row, or on the item already current, closes the list without a callback.
  if (chosen < 0 || chosen >= d->count || chosen == d->current) return;
  PopupMenuSetCurrent(c, chosen);
  if (d->onChange) d->onChange(c, chosen);
}
