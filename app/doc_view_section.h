// A view's four records in a document's header stream: the view record (name, the 113-byte geometry, flags,
// background colours, window placement, panel kind), its tick settings, its drawing layer (flag and item
// list) and its Two Point settings. Reading checks every field before the view is made from it: kinds and
// enumerations in range, Reals finite and the geometry one a view can graph.
#pragma once
#include <cstdint>

#include "app/doc_encoding.h"
#include "graphing/view_geometry.h"
#include "graphing/view_tick_settings.h"
#include "platform/graphics/color16.h"
#include "platform/graphics/rect16.h"

struct ByteStream;
struct ViewWindow;

constexpr uint32_t DocViewGeometryBytes = 113;

struct DocViewRecord {
  char* name;  // heap (StrFree), or null for none
  ViewGeometry geometry;
  bool active;
  bool blend;
  bool colourView;
  Color16 colour;  // background for colour
  Color16 mono;    // background for black and white
  WindowPlacementRecord placement;  // without size
  int16_t panelKind;  // a ViewPanelKind, 0 to 7
  ViewTickSettings ticks;
  bool ticksShown;
  bool drawLayerActive;
  Point16 twoPointA;
  Point16 twoPointB;
  uint8_t readoutKind;
};

void DocViewGeometryWrite(ByteStream* out, const ViewGeometry* geometry);
// False (damage) unless the geometry is one a view can be made from: a kind of 1 or 2 (the other kind 0 to 2),
// finite axes that ViewGeomPrecise accepts, a picture of 1 to 32767 pixels a side that GraphPictureFits its
// refine levels, finite picture ranges rising from low to high, a colour byte of 0 or 1.
bool DocViewGeometryRead(ByteStream* in, ViewGeometry* geometry);
void DocViewTicksWrite(ByteStream* out, const ViewTickSettings* ticks, bool shown);
// Mask bits past the decorations, an outline beyond 0-3, a density beyond 0-2 or a font size no menu offers
// are damage.
bool DocViewTicksRead(ByteStream* in, ViewTickSettings* ticks, bool* shown);

// The item list of a canvas, written by the item kinds once they exist; until then every list is empty.
// read gets each item's ordinal (pinned bit removed) and reads its record; false is damage. Without a reader
// any item is damage.
struct DocItemHooks {
  void (*write)(ByteStream* out, void* canvas);  // the whole list, count first
  bool (*read)(ByteStream* in, void* canvas, uint8_t ordinal, bool pinned, bool onPage);
};
void DocSetItemHooks(const DocItemHooks* hooks);
void DocItemsWrite(ByteStream* out, void* canvas);
// The count, then for each item the ordinal byte: above 5, or 5 outside a page, is damage.
bool DocItemsRead(ByteStream* in, void* canvas, bool onPage);

// The view's records as they stand (the name borrowed, not copied).
DocViewRecord DocViewRecordOf(const ViewWindow* view);
void DocViewRecordsWrite(ByteStream* out, const DocViewRecord* record, void* canvas);
// The view record alone (the first of the four); the caller makes the view before reading the rest.
bool DocViewRecordRead(ByteStream* in, DocViewRecord* record);
// Tick settings, drawing layer (its items into canvas, null for a view without one) and Two Point.
bool DocViewRestRead(ByteStream* in, DocViewRecord* record, void* canvas);
void DocViewRecordFree(DocViewRecord* record);  // the name
