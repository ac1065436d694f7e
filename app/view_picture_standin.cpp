/*
 * Keeps each view's picture file in a table outside the view, and draws a view's canvas into the
 * current port by way of a temporary bitmap. An entry lives from ViewSetPictureFile until
 * ViewPictureFileRelease or the next set for the same view. The table owns the FileSpec, so the
 * pointer ViewPictureFile returns is borrowed and ends with the entry.
 */
#include "app/view_picture_standin.h"

#include "graphing/layer_canvas.h"
#include "graphing/view/view_window.h"
#include "platform/containers/counted_array.h"
#include "platform/files/file_spec.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/port_blit.h"
#include "platform/pictures/picture.h"
#include "platform/memory/memory.h"

namespace {

struct PictureFileEntry {
  const ViewWindow* view;
  FileSpec* spec;
};

PtrArray gEntries{0, nullptr};

// Compares addresses only and never reads through the pointer; -1 means the view has no entry.
int32_t Find(const void* view) {
  for (uint32_t i = 0; i < gEntries.count; ++i)
    if (static_cast<PictureFileEntry*>(gEntries.items[i])->view == view) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

Rect16 ViewPictureElementRect(const ViewWindow* view) { return view->pictureRect; }

// The canvas drawn into a bitmap of the rectangle's size, which is copied into the current port (a metafile
// records the copy as one bitmap).
void ViewDrawPictureInto(ViewWindow* view, Rect16 rect) {
  if (!view->canvas) return;
  GraphicsPort* target = PortCurrent();
  int16_t width = static_cast<int16_t>(rect.right - rect.left);
  int16_t height = static_cast<int16_t>(rect.bottom - rect.top);
  // A failed allocation returns before the current port is changed, so there is nothing to
  // restore.
  BitmapPort* pixels = BmpNew(width, height, false);
  if (!pixels) return;
  PortSetBitmap(pixels);
  LayerCanvasDrawPicture(view->canvas, Rect16{0, 0, height, width});
  // The target must be current again before the copy, because PortBlit is given no destination
  // port. A metafile goes back through its own call.
  if (target && target->kind == PortKindMetafile)
    PortSetMetafile(reinterpret_cast<MetafilePort*>(target));
  else if (target)
    PortMakeCurrent(target);
  else
    PortSetNone();
  PortBlit(&pixels->port, Rect16{0, 0, height, width}, rect, TransferCopy);
  BmpFree(pixels);
}

void ViewSetPictureFile(ViewWindow* view, FileSpec* spec) {
  // Dropping the old entry first keeps at most one per view, which Find relies on by stopping at
  // the first match.
  ViewPictureFileRelease(view);
  auto* entry = static_cast<PictureFileEntry*>(MemAlloc(sizeof(PictureFileEntry)));
  *entry = PictureFileEntry{view, spec};
  PtrArrayAppend(&gEntries, entry);
}

FileSpec* ViewPictureFile(const ViewWindow* view) {
  int32_t at = Find(view);
  return at < 0 ? nullptr : static_cast<PictureFileEntry*>(gEntries.items[at])->spec;
}

void ViewPictureFileRelease(const void* view) {
  int32_t at = Find(view);
  if (at < 0) return;
  auto* entry = static_cast<PictureFileEntry*>(gEntries.items[at]);
  FileSpecFree(entry->spec);
  MemFree(entry);
  PtrArrayRemoveAt(&gEntries, static_cast<uint32_t>(at));
  if (gEntries.count == 0) PtrArrayFree(&gEntries);
}
