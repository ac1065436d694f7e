/*
 * Holds at most one bitmap per control and stretches it over the control's bounds. Both image
 * setters load a bitmap and pass it to Show, which takes it over and frees the one before.
 */
#include "controls/bitmap_control.h"

#include "controls/control.h"
#include "controls/control_ops.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/port_blit.h"
#include "platform/memory/memory.h"

ControlOps* BitmapControl = nullptr;

namespace {

BitmapControlData* Data(ControlRecord* c) { return static_cast<BitmapControlData*>(c->classData); }

void Show(ControlRecord* c, BitmapPort* bitmap) {
  BitmapControlData* d = Data(c);
  if (d->bitmap) BmpFree(d->bitmap);
  d->bitmap = bitmap;
}

void Create(ControlRecord* c) {
  auto* d = static_cast<BitmapControlData*>(MemAlloc(sizeof(BitmapControlData)));
  *d = BitmapControlData{nullptr};
  c->classData = d;
}

void Dispose(ControlRecord* c) {
  // Frees the held bitmap while classData, which points to it, still exists.
  Show(c, nullptr);
  MemFree(c->classData);
  c->classData = nullptr;
}

void Draw(ControlRecord* c) {
  BitmapPort* b = Data(c)->bitmap;
  // With no image set, nothing is painted, not even a background.
  if (!b) return;
  Rect16 source, bounds;
  BmpBounds(b, &source);
  ControlBounds(c, &bounds);
  PortBlit(&b->port, source, bounds, TransferCopy);
}

// A zero in either direction means the natural 32 there, so (0, 50) gives 32 x 50.
void Resize(ControlRecord* c, int16_t w, int16_t h) { ControlOpResize(c, w ? w : 32, h ? h : 32); }

}  // namespace

void BitmapControlInitClass() {
  ControlOpsOnce(&BitmapControl);
  BitmapControl->create = Create;
  BitmapControl->dispose = Dispose;
  BitmapControl->draw = Draw;
  BitmapControl->resize = Resize;
}

void BitmapControlSetImage(ControlRecord* c, uint16_t n) { Show(c, BmpLoadColorImage(n)); }
void BitmapControlSetMonoImage(ControlRecord* c, uint16_t n) { Show(c, BmpLoadMonoImage(n)); }
