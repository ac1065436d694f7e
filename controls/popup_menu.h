// The pop-up menu: a box showing its current item with a triangle; a press opens a list window over it (the
// current item over the control, the list kept on the screen), the drag moves a highlight and the release on
// another selectable item makes it current and calls onChange. A list taller than the screen scrolls through
// two arrow zones, faster the further the pointer is pushed. Heights and item tops are 32-bit.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "controls/item_callbacks.h"
#include "platform/graphics/rect16.h"

struct WindowRecord;
struct TimerEntry;
struct PopupListData;

using PopupChangeFn = void (*)(ControlRecord* c, int16_t newIndex);

struct PopupMenuData {
  int16_t count;
  ItemWord* items;
  int16_t widest;
  int16_t tallest;
  int32_t listHeight;
  int16_t triangleWidth;
  int16_t* widths;
  int16_t* heights;
  int16_t current;
  Point16 triangle[3];
  int16_t align;
  ItemCallbacks callbacks;
  PopupChangeFn onChange;
  PopupListData* open;  // the list window while it is up
};

// Highlight values besides item indexes: the arrow zones of a scrolling list (none is the item count).
constexpr int16_t PopupZoneUp = -1;
constexpr int16_t PopupZoneDown = -2;

struct PopupListData {
  WindowRecord* window;
  ControlRecord* owner;
  int16_t highlighted;
  int16_t count;
  int32_t* tops;  // count + 1: 1 for the first item, + height + 1 for each next; the last is the bottom
  int16_t textLeft;
  int16_t textRight;
  int16_t highlightLeft;
  int16_t highlightRight;  // exclusive
  Point16 triangle[3];     // the control's triangle, relative to the current item's row (x 4, y its top)
  uint8_t scrolling;
  int16_t areaTop;
  int16_t areaBottom;
  int32_t scroll;  // how far the items are scrolled up, 0 .. PopupListMaxScroll
  TimerEntry* scrollTimer;
  Point16 upArrow[3];
  Point16 downArrow[3];
  int16_t lastX;
  int16_t lastY;
};

extern ControlOps* PopupMenu;
void PopupMenuInitClass();

void PopupMenuSetItems(ControlRecord* c, int16_t count, const ItemWord* values);
void PopupMenuSetCurrent(ControlRecord* c, int16_t index);
int16_t PopupMenuCurrent(ControlRecord* c);
int16_t PopupMenuCount(ControlRecord* c);
ItemWord PopupMenuValueAt(ControlRecord* c, int16_t index);  // 0 past the end
ItemWord PopupMenuCurrentValue(ControlRecord* c);
void PopupMenuSetCallback(ControlRecord* c, PopupChangeFn onChange);
void PopupMenuSetAlign(ControlRecord* c, int16_t align);
void PopupMenuSetItemCallbacks(ControlRecord* c, const ItemCallbacks& callbacks);
void PopupMenuOpen(ControlRecord* c);
PopupListData* PopupMenuOpenList(ControlRecord* c);  // null while closed

// A triangle of half-width bandHeight / 6 + 1 centred on x and on the band's middle.
void TrianglePoints(int16_t x, int16_t bandTop, int16_t bandHeight, bool up, Point16 out[3]);

// The open list's geometry, for its handlers and tests.
int16_t PopupListIndexAtY(const PopupListData* list, int16_t y);  // an item, a zone, or count for none
int32_t PopupListItemY(const PopupListData* list, int16_t index);  // the item's top in the window
int32_t PopupListMaxScroll(const PopupListData* list);
int32_t PopupListScrollPause(int32_t distance);  // 600 / (distance + 2) ms
void PopupListMouseMove(WindowRecord* w, int16_t x, int16_t y);
void PopupListMouseUp(WindowRecord* w, uint16_t flags, int16_t x, int16_t y);
