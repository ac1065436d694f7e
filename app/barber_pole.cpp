/*
 * Shows a moving striped pole as a control, drawn from three stripe images and a fixed end image.
 * BarberPoleNew hangs a record with images, position and timer on the control as a property, and
 * the other functions find it there. Each timer tick advances the position and redraws, until
 * BarberPoleStop or the control's disposal cancels the timer.
 */
#include "app/barber_pole.h"

#include <algorithm>

#include "app/page_setup.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/toggle_button.h"
#include "platform/events/object_hooks.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/port_blit.h"
#include "platform/memory/memory.h"

namespace {

constexpr int16_t kEndImage = 10;
constexpr int16_t kFirstStripeImage = 11;
constexpr int16_t kTile = 32;

struct BarberPole {
  BitmapPort* end;
  // Indexed by image number minus 11, so tiles may name images 11 to 13 only.
  BitmapPort* stripes[3];  // images 11, 12, 13
  int16_t offset;
  int16_t firstStripe;
  ControlRecord* control;
  // Null when stopped; BarberPoleStateOf reports running from this alone.
  TimerEntry* timer;
};

int16_t S(int32_t v) { return static_cast<int16_t>(v); }

// The function's address serves as a key that no other function shares, so no number has to be
// reserved.
FnPropKey Key() { return reinterpret_cast<FnPropKey>(&BarberPoleNew); }

// Gives null for a null control or one without a pole, and callers then do nothing.
BarberPole* PoleOf(ControlRecord* c) {
  if (!c || !ControlHasProperty(c, Key())) return nullptr;
  return reinterpret_cast<BarberPole*>(ControlGetProperty(c, Key()));
}

// Rows [top, bottom) of the image into the port at (x, y + the first row's place in the image).
void Blit(BitmapPort* image, int16_t x, int16_t tileTop, int16_t top, int16_t bottom) {
  // An empty range means that the tile lies wholly outside the visible part.
  if (!image || top >= bottom) return;
  // Source rows count from the tile's own top. A tile at -10 clipped to rows 0 to 22 copies image
  // rows 10 to 32, so the stripes continue smoothly across the edge.
  const Rect16 src{S(top - tileTop), 0, S(bottom - tileTop), kTile};
  const Rect16 dst{top, x, bottom, S(x + kTile)};
  PortBlit(&image->port, src, dst, TransferCopy);
}

void Draw(const BarberPole* pole, Point16 at) {
  const int16_t endRow = S(at.v + BarberPoleEndRow);
  for (const BarberPoleTile& tile : BarberPoleTiles(pole->offset, pole->firstStripe)) {
    const int16_t top = S(at.v + tile.top);
    // Only what lies in the control above the end image.
    Blit(pole->stripes[tile.image - kFirstStripeImage], at.h, top, std::max(top, at.v),
         std::min(S(top + kTile), endRow));
  }
  Blit(pole->end, at.h, endRow, endRow, S(endRow + kTile));
}

void Content(ControlRecord* c, Rect16) {
  if (const BarberPole* pole = PoleOf(c)) Draw(pole, Point16{c->x, c->y});
}

void Tick(void* data) {
  auto* pole = static_cast<BarberPole*>(data);
  // The next tick is booked before drawing, so the field already holds the live entry if something
  // stops the pole meanwhile.
  pole->timer = TimerSchedule(Tick, pole, BarberPoleTickMs);
  BarberPoleTick(&pole->offset, &pole->firstStripe);
  // A tick may come from inside a print step's event step: the port and style drawn with are kept.
  PortState state;
  PortSaveState(&state);
  ControlDraw(pole->control);
  PortRestoreState(&state);
}

intptr_t Disposed(void* control, void* data) {
  auto* pole = static_cast<BarberPole*>(data);
  // The timer goes first, since a later tick would use the freed record. The property is removed
  // before the record is freed, so PoleOf cannot return a stale pointer.
  pole->timer = TimerCancelIfSet(pole->timer);
  BmpFree(pole->end);
  for (BitmapPort* b : pole->stripes) BmpFree(b);
  ControlRemoveProperty(static_cast<ControlRecord*>(control), Key());
  MemFree(pole);
  return 0;
}

BitmapPort* Load(int16_t image) { return BmpLoadColorImage(static_cast<uint16_t>(image)); }

}  // namespace

ControlRecord* BarberPoleNew(ControlRecord* parent) {
  ControlRecord* c = CtlAddOwnerToggle(parent, Content);
  ToggleButtonSetFramed(c, false);
  auto* pole = static_cast<BarberPole*>(MemAlloc(sizeof(BarberPole)));
  *pole = BarberPole{Load(kEndImage),
                     {Load(kFirstStripeImage), Load(kFirstStripeImage + 1), Load(kFirstStripeImage + 2)},
                     0,
                     kFirstStripeImage,
                     c,
                     nullptr};
  // Set before the control is shown, because Content draws nothing until it finds the record.
  ControlSetProperty(c, Key(), reinterpret_cast<intptr_t>(pole));
  ControlAddDisposeListener(c, Disposed, pole);
  ControlResize(c, BarberPoleWidth, BarberPoleHeight);
  ControlShow(c);
  pole->timer = TimerSchedule(Tick, pole, BarberPoleTickMs);
  return c;
}

void BarberPoleStop(ControlRecord* c) {
  // The last position is kept, so the pole can still be drawn at rest, and a second stop changes
  // nothing.
  if (BarberPole* pole = PoleOf(c)) pole->timer = TimerCancelIfSet(pole->timer);
}

// Uses the same position as the control but a point of the caller's choosing, without moving the
// animation on.
void BarberPoleDrawAt(ControlRecord* c, Point16 at) {
  if (const BarberPole* pole = PoleOf(c)) Draw(pole, at);
}

bool BarberPoleStateOf(ControlRecord* c, int16_t* offset, int16_t* firstStripe, bool* running) {
  const BarberPole* pole = PoleOf(c);
  // On false the three outputs are left untouched.
  if (!pole) return false;
  *offset = pole->offset;
  *firstStripe = pole->firstStripe;
  *running = pole->timer != nullptr;
  return true;
}
