/*
 * Runs a window's list of equation boxes: typing, clicks, layout, drawing, carets, copy and paste.
 * Keys go to the current box first; what it leaves is offered to the list commands, which move
 * between boxes or add them, and this repeats until the text ends or a key finds no taker. A
 * change then leads to a relayout, which may resize the window, and to a repaint.
 * SetCurrentKeeping moves the box controls, the blinking and the owner's callbacks along with the
 * current index. The pane hangs on its window as a property and must be freed while the record
 * exists.
 */
#include "relations/boxes/eq_list_pane.h"

#include <algorithm>
#include <cstddef>

#include "controls/control.h"
#include "controls/busy_cursor.h"
#include "controls/panel.h"
#include "platform/events/cursor_state.h"
#include "platform/events/event_step.h"
#include "platform/events/key_events.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/menus/edit_menu.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/port_blit.h"
#include "platform/pictures/clipboard.h"
#include "platform/pictures/picture.h"
#include "relations/boxes/eq_box_settings.h"
#include "platform/text/str.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"
#include "relations/boxes/equation_box.h"
#include "relations/boxes/key_event_code.h"
#include "relations/field/eq_field.h"
#include "relations/field/eq_key_class.h"

namespace {

// While set, a change of the current box does not call onEdited. It is shared by all panes, so
// code here that sets it for a while puts the former value back.
bool gQuiet = false;

constexpr int32_t kBlinkMs = 400;
constexpr int32_t kNotifyMs = 100;
constexpr int32_t kMaxKeyBurst = 6;
constexpr int kMaxLayoutPasses = 8;  // placements settle in two; a bound keeps a bad case from looping

// Holds a value at the 16-bit limits: 40000 becomes 32767, where a plain cast would give -25536.
int16_t Hold16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

EquationListPane* PaneOf(WindowRecord* w) { return EqListOfWindow(w); }

// The keys that end one box's part of a stored text.
bool IsBoxEnd(char c) { return c == EqKeyNextBox || c == EqKeyPrevBox || c == EqKeyEscape; }

void PaletteKeys(EquationListPane* pane, const char* keys) { EqListFeedPaletteKeys(pane, keys); }

void FontSizeChanged(EquationListPane* pane, EquationBox*) {
  if (pane->ops.onFontSize) pane->ops.onFontSize(pane);
}

// The box belongs to no list yet; InsertBox has to take it.
EquationBox* NewBox(EquationListPane* pane) {
  EquationBox* box = nullptr;
  EquationBoxCreate(&box, PaletteKeys, FontSizeChanged, pane, pane->window);
  return box;
}

// Insertion keeps the current index on the same box.
void InsertBox(EquationListPane* pane, int16_t index, EquationBox* box) {
  if (pane->count == pane->capacity) {
    // The capacity goes 0, 4, 8, 16 and so on; the pointers are copied before the old array is
    // freed.
    const uint16_t capacity = static_cast<uint16_t>(pane->capacity ? pane->capacity * 2 : 4);
    auto* boxes = static_cast<EquationBox**>(MemAlloc(sizeof(EquationBox*) * capacity));
    for (uint16_t i = 0; i < pane->count; ++i) boxes[i] = pane->boxes[i];
    MemFree(pane->boxes);
    pane->boxes = boxes;
    pane->capacity = capacity;
  }
  // Runs from the end down, so that no pointer is overwritten before it has moved.
  for (int32_t i = pane->count; i > index; --i) pane->boxes[i] = pane->boxes[i - 1];
  pane->boxes[index] = box;
  ++pane->count;
  // With box 1 current, an insertion at 0 or 1 makes it box 2, and one at 2 leaves it at 1. The
  // new box is therefore not current until SetCurrentKeeping is called.
  if (pane->current >= index) ++pane->current;
}

// Frees the box and closes the gap. With box 3 current, removing 1 makes it box 2; removing the
// current box leaves none current.
void RemoveBox(EquationListPane* pane, int16_t index) {
  EquationBoxFree(pane->boxes[index]);
  for (int32_t i = index; i + 1 < pane->count; ++i) pane->boxes[i] = pane->boxes[i + 1];
  --pane->count;
  if (pane->current > index) --pane->current;
  else if (pane->current == index) pane->current = -1;
}

void DrawCarets(EquationListPane* pane) {
  if (pane->current < 0) return;
  // A pane that is inactive, or whose keys go elsewhere, still shows its caret, but not blinking.
  const bool blinking = pane->active && !pane->keysElsewhere;
  EquationBox* box = pane->boxes[pane->current];
  box->blinkOn = pane->blinkOn;
  EquationBoxUpdateCaret(box, blinking);
}

// Draws the carets from outside a paint: the current port, style and clip are kept.
void DrawCaretsNow(EquationListPane* pane) {
  // The native handle is null when the window's creation failed, and there is nothing to draw on
  // then.
  if (!pane->window || !pane->window->window) return;
  PortState state;
  PortSaveState(&state);
  PortSetWindow(pane->window);
  DrawCarets(pane);
  PortRestoreState(&state);
}

void BlinkTick(void* data) {
  auto* pane = static_cast<EquationListPane*>(data);
  // The timer that fired is used up, so its handle is cleared before anything else could try to
  // cancel it. Each tick schedules the next one.
  pane->blinkTimer = nullptr;
  pane->blinkOn = pane->blinkOn ? 0 : 1;
  DrawCaretsNow(pane);
  pane->blinkTimer = TimerSchedule(BlinkTick, pane, kBlinkMs);
}

// The blink starts at once (filled black first) while it may run; otherwise the carets are frames.
void BlinkRestart(EquationListPane* pane) {
  // Cancelled first, so that two chains of ticks never run for one pane.
  pane->blinkTimer = TimerCancelIfSet(pane->blinkTimer);
  if (pane->active && pane->current >= 0 && !pane->keysElsewhere) {
    // BlinkTick flips the state before drawing, so starting from 0 makes the first drawing the
    // filled one.
    pane->blinkOn = 0;
    pane->blinkTimer = TimerSchedule(BlinkTick, pane, 0);
    return;
  }
  DrawCaretsNow(pane);
}

// Repeats a mouse move at the cursor's present place, so that the window's mouse handler reacts to
// what now lies under a cursor that has not moved.
void NotifyTick(void* data) {
  auto* pane = static_cast<EquationListPane*>(data);
  pane->notifyTimer = nullptr;
  int16_t x = 0, y = 0;
  WinCursorLocal(pane->window, &x, &y);
  WindowCallMouseMove(pane->window, x, y);
}

void ArmNotify(EquationListPane* pane) {
  // Each change restarts the wait, so several quick changes end in one call, kNotifyMs after the
  // last.
  pane->notifyTimer = TimerCancelIfSet(pane->notifyTimer);
  pane->notifyTimer = TimerSchedule(NotifyTick, pane, kNotifyMs);
}

// Makes index current (-1: none). The box left loses its controls and, when empty while others remain, goes
// (unless a stored text is being replayed: it holds no box it does not mean).
void SetCurrentKeeping(EquationListPane* pane, int16_t index, bool removeEmpty) {
  if (index == pane->current) return;
  const int16_t old = pane->current;
  if (old >= 0) {
    // The controls go while the old index still names the box.
    EquationBoxRemoveControls(pane->boxes[old]);
    EquationBoxInvalidate(pane->boxes[old]);
  }
  pane->current = index;
  // The new index is already in place, so RemoveBox corrects it: leaving empty box 0 for box 1
  // sets 1, removes 0 and ends at 0. From here on pane->current must be used, not index.
  if (removeEmpty && old >= 0 && pane->count > 1 && EquationBoxIsEmpty(pane->boxes[old])) RemoveBox(pane, old);
  if (pane->current >= 0) EquationBoxAddControls(pane->boxes[pane->current], pane->controls, pane);
  BlinkRestart(pane);
  if (!gQuiet && pane->ops.onEdited) pane->ops.onEdited(pane);
  ArmNotify(pane);
}

void SetCurrent(EquationListPane* pane, int16_t index) { SetCurrentKeeping(pane, index, true); }

void NewBoxAt(EquationListPane* pane, int16_t index, bool removeEmpty) {
  // A new box takes the font size of the current one; with none current it keeps the size it was
  // created with.
  const uint16_t size = pane->current >= 0 ? pane->boxes[pane->current]->fontSize : 0;
  EquationBox* box = NewBox(pane);
  if (size) EquationBoxSetFontSize(box, size);
  // Inserting at 0 while box 0 is current turns that box into 1, so the call below sees a real
  // change and takes the controls off the right box.
  InsertBox(pane, index, box);
  SetCurrentKeeping(pane, index, removeEmpty);
}

// A stored text names every box it holds: 9 goes to the next box or appends one, 2 goes back, and no box is
// removed on the way, so that replaying a list's text gives its boxes again.
bool StoredListCommand(EquationListPane* pane, const char** keys) {
  const char* p = *keys;
  const int16_t cur = pane->current;
  const int16_t last = static_cast<int16_t>(pane->count - 1);
  switch (static_cast<uint8_t>(*p)) {
    case EqKeyNextBox:
      if (cur < 0) SetCurrentKeeping(pane, 0, false);
      else if (cur == last) NewBoxAt(pane, static_cast<int16_t>(cur + 1), false);
      else SetCurrentKeeping(pane, static_cast<int16_t>(cur + 1), false);
      break;
    // Going back from the first box uses the key up without moving.
    case EqKeyPrevBox:
      if (cur < 0) SetCurrentKeeping(pane, last, false);
      else if (cur > 0) SetCurrentKeeping(pane, static_cast<int16_t>(cur - 1), false);
      break;
    case EqKeyEscape: SetCurrentKeeping(pane, -1, false); break;
    default: return false;
  }
  *keys = p + 1;
  return true;
}

// The list command of the first typed key; false when the key is not one the list uses.
bool ListCommand(EquationListPane* pane, const char** keys) {
  const char* p = *keys;
  const int16_t cur = pane->current;
  const int16_t last = static_cast<int16_t>(pane->count - 1);
  // The cast matters where char is signed: a return key with 0x80 set would be negative and miss
  // its case.
  switch (static_cast<uint8_t>(*p)) {
    // An empty box is not followed by another new one: on an empty last box the key is used up and
    // nothing changes.
    case EqKeyNextBox:
      if (cur < 0) SetCurrent(pane, 0);
      else if (EquationBoxIsEmpty(pane->boxes[cur])) {
        // The empty box is removed on leaving, so the next one slides into its place: from 1 the
        // index goes to 2 and ends at 1 again.
        if (cur < last) SetCurrent(pane, static_cast<int16_t>(cur + 1));
      } else if (cur == last) NewBoxAt(pane, static_cast<int16_t>(cur + 1), true);
      else SetCurrent(pane, static_cast<int16_t>(cur + 1));
      break;
    // The mirror of the next-box key: going back from a filled first box puts a new box in front
    // of it.
    case EqKeyPrevBox:
      if (cur < 0) SetCurrent(pane, last);
      else if (EquationBoxIsEmpty(pane->boxes[cur])) {
        if (cur > 0) SetCurrent(pane, static_cast<int16_t>(cur - 1));
      } else if (cur == 0) NewBoxAt(pane, 0, true);
      else SetCurrent(pane, static_cast<int16_t>(cur - 1));
      break;
    case EqKeyEscape: SetCurrent(pane, -1); break;
    case EqKeyReturn:
    case EqKeyReturn | 0x80: {
      if (!pane->ops.onReturn) return false;
      const char* rest = pane->ops.onReturn(pane, p);
      // The owner returns the text it left over; the same pointer means that it declined, and the
      // key stays unused.
      if (rest == p) return false;
      *keys = rest;
      return true;
    }
    default: return false;
  }
  *keys = p + 1;
  return true;
}

// Returns the first key nobody took, or null when all were used. A round in which neither the box
// nor the list takes anything ends the loop, so it cannot spin on a key without a taker.
const char* Feed(EquationListPane* pane, const char* keys, bool stored) {
  bool changed = false, room = false;
  const char* p = keys;
  bool used = true;
  while (p && *p && used) {
    used = false;
    if (pane->current >= 0) {
      EquationBox* box = pane->boxes[pane->current];
      bool needsRoom = false;
      const char* rest = EquationBoxFeedKeys(box, p, &needsRoom);
      if (rest != p) used = changed = true;
      if (needsRoom) room = true;
      else EquationBoxInvalidate(box);
      p = rest;
      // Stored text that the box refuses is skipped up to the next box end, so that one bad part
      // does not keep the later boxes from being filled. Typed text is not skipped; its rest goes
      // back to the caller.
      if (stored && p && *p && !IsBoxEnd(*p)) {
        while (*p && !IsBoxEnd(*p)) ++p;
        used = changed = true;
      }
    }
    if (!p || !*p) break;
    if (stored ? StoredListCommand(pane, &p) : ListCommand(pane, &p)) used = changed = true;
  }
  // Called even when no key was used, so the owner must accept repeated calls.
  if (pane->ops.onValidity) pane->ops.onValidity(pane);
  if (changed || room) {
    // Waits until all keys are in, so that a whole text costs one layout.
    EqListRelayout(pane, false);
    WinInvalidateAll(pane->window);
  }
  return p && *p ? p : nullptr;
}

// Dashes two wide, one every eight: from 0 to 20 they cover 0 to 2, 8 to 10 and 16 to 18. A last
// dash is cut at the right end.
void DashedHLine(int16_t left, int16_t y, int16_t right) {
  for (int32_t x = left; x < right; x += 8) DrawHLine(Hold16(x), y, Hold16(std::min<int32_t>(x + 2, right)));
}

void PaneDraw(WindowRecord* w) {
  EquationListPane* pane = PaneOf(w);
  if (!pane) return;
  const int16_t width = w->geometry.contentWidth, height = w->geometry.contentHeight;
  PortUseStyle(StyleInverse);
  DrawRectFillXY(0, pane->headerHeight, width, height);
  PortUseStyle(StyleStandard);
  DrawHLine(0, pane->headerHeight, width);
  for (uint16_t i = 0; i + 1 < pane->count; ++i) {
    // The separators on both sides of the current box are left out. With box 1 of four current,
    // only the line between 2 and 3 is drawn; with -1 all are.
    if (i == pane->current || i + 1 == pane->current) continue;
    // Halfway in the gap between two boxes: a bottom of 100 and a next top of 112 give 106.
    const int16_t y = Hold16((pane->boxes[i]->outer.bottom + pane->boxes[i + 1]->outer.top) / 2);
    PortUseStyle(StyleStandard);
    DashedHLine(0, y, width);
  }
  for (uint16_t i = 0; i < pane->count; ++i) EquationBoxDraw(pane->boxes[i]);
  // Drawn last, so that no box paints over a caret.
  DrawCarets(pane);
}

void PaneMouseLeave(WindowRecord*) { CursorSetKind(CursorArrow); }

// The user scrolled the window's bars: the boxes move with the offsets.
void PaneScrolled(Scroller* scroller) {
  // The scroller is a member of the pane, so taking its offset from its address gives the pane.
  // This holds only while it is stored by value.
  auto* pane = reinterpret_cast<EquationListPane*>(reinterpret_cast<char*>(scroller) -
                                                   offsetof(EquationListPane, scroller));
  EqListRelayout(pane, false);
  WinInvalidateAll(pane->window);
}

WindowHandlerFn Slot(WindowNotifyFn fn) { return reinterpret_cast<WindowHandlerFn>(fn); }

// Called by the clipboard as a watcher. The control's userData leads back to the pane, and a pane
// that does not hold the edit menu changes nothing.
void Updater(ControlRecord* c) {
  auto* pane = static_cast<EquationListPane*>(c->userData);
  if (!pane || !pane->editHandlerInstalled) return;
  EditMenuEnable(static_cast<uint16_t>(EditCopy | (ClipHasText() || ClipHasPicture() ? EditPaste : 0)));
}

// A field's return goes to the clipboard as 10: the clipboard drops every CR, and the field takes 10 as return.
void ReturnsAsLineFeeds(char* text) {
  for (char* p = text; *p; ++p)
    if (*p == EqKeyReturn) *p = EqKeyLineFeed;
}

// The boxes a copy shows: the current one, or all when none is current.
struct CopyRange {
  uint16_t first;
  uint16_t count;
};

// One rule for measuring and drawing, so both passes of a picture cover the same boxes.
CopyRange CopiedBoxes(const EquationListPane* pane) {
  if (pane->current >= 0) return CopyRange{static_cast<uint16_t>(pane->current), 1};
  return CopyRange{0, pane->count};
}

// A box as a picture shows it at factor f: its equation, without caret or controls, in a white box of the
// equation's size + (8, 6). Returns the box size; draws when draw is set.
void PictureBox(EquationBox* box, double f, int32_t x, int32_t y, bool draw, int32_t* w, int32_t* h) {
  EquationField* field = &box->field;
  const uint8_t caret = field->showCaret;
  field->showCaret = 0;
  EqFieldApplyKeys(field, "", false);
  // Held to 1 to 32767 so that the size fits its type: 36 points at factor 2.5 become 90.
  EqFieldSetSize(field, static_cast<uint16_t>(std::clamp<double>(box->fontSize * f, 1, 32767)));
  const LayoutBox b = EqFieldMeasure(field);
  *w = b.width + 8;
  *h = b.height + 6;
  if (draw) {
    PortUseStyle(StyleInverse);
    DrawRectFillXY(Hold16(x), Hold16(y), Hold16(x + *w), Hold16(y + *h));
    EqFieldDraw(field, Hold16(x + 4), Hold16(y + 3));
  }
  // The picture borrows the field that is on the screen, so its size and caret are put back and it
  // is measured again. The reported width and height were taken before that and stay those of the
  // scaled equation.
  EqFieldSetSize(field, box->fontSize);
  field->showCaret = caret;
  EqFieldApplyKeys(field, "", false);
  EqFieldMeasure(field);
}

// Lays out (and with draw set, draws) the copied boxes at factor f; the picture's size in 32 bits.
void PictureLayout(EquationListPane* pane, double f, bool draw, int32_t* width, int32_t* height) {
  const EqBoxSettings& s = EqBoxSettingsGet();
  const CopyRange range = CopiedBoxes(pane);
  if (range.count == 1) {
    // The factor is applied first and the fraction dropped after: with padding, factor 2.5 gives 7
    // on each side.
    const int32_t m = static_cast<int32_t>(f * (s.equationPadding ? 3 : 1));
    int32_t w = 0, h = 0;
    PictureBox(pane->boxes[range.first], f, m, m, draw, &w, &h);
    *width = w + 2 * m;
    *height = h + 2 * m;
    return;
  }
  // Boxes in a picture stand 2 * g apart. At factor 1 without padding, heights of 20 and 30 give
  // 20 + 30 + 6 and a margin of 1 at both ends, 58 in all.
  const int32_t g = static_cast<int32_t>(3.0 * f);
  const int32_t margin = s.equationPadding ? g : 1;
  int32_t widest = 0, total = 0;
  for (uint16_t i = 0; i < range.count; ++i) {
    int32_t w = 0, h = 0;
    PictureBox(pane->boxes[range.first + i], f, 0, 0, false, &w, &h);
    widest = std::max(widest, w);
    total += h + (i > 0 ? 2 * g : 0);
  }
  *width = widest + 2 * margin;
  *height = total + 2 * margin;
  // Drawing needs a second pass, because centring depends on the widest box.
  if (!draw) return;
  int32_t y = margin;
  for (uint16_t i = 0; i < range.count; ++i) {
    int32_t w = 0, h = 0;
    EquationBox* box = pane->boxes[range.first + i];
    // Measured first because the left edge depends on the width: a box 60 wide under a widest of
    // 100 and a margin of 3 starts at 23.
    PictureBox(box, f, 0, 0, false, &w, &h);
    PictureBox(box, f, margin + (widest - w) / 2, y, true, &w, &h);
    y += h + 2 * g;
  }
}

// Sides a picture may have; a bitmap is held to a few megabytes.
constexpr int32_t kMaxPictureSide = 0x7fff;
// 33,554,432 pixels, which at one bit each are 4 MB.
constexpr int64_t kMaxBitmapPixels = 1 << 25;

// The copied boxes as a picture, or null when one of that size cannot be made.
Picture* CopyPicture(EquationListPane* pane) {
  const EqBoxSettings& s = EqBoxSettingsGet();
  // The factor serves only the bitmap; a picture made of drawing commands is recorded at its plain
  // size.
  const double f = s.equationBitmap ? std::clamp(s.bitmapFactor, 1.0, 8.33) : 1.0;
  int32_t w = 0, h = 0;
  PictureLayout(pane, f, false, &w, &h);
  // Checked in 32 bits before anything is allocated; after this the Hold16 calls below cannot cut
  // a side.
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) return nullptr;
  PortState state;
  // Recording and drawing into a bitmap change the current port, so the state is kept around both.
  PortSaveState(&state);
  Picture* picture = nullptr;
  if (!s.equationBitmap) {
    MetafilePort* port = PictBeginRecording(Hold16(w), Hold16(h), 0);
    PictureLayout(pane, 1.0, true, &w, &h);
    picture = PictEndRecording(port);
  } else if (static_cast<int64_t>(w) * h <= kMaxBitmapPixels) {
    BitmapPort* bitmap = BmpNewMono(Hold16(w), Hold16(h));
    PortSetBitmap(bitmap);
    PictureLayout(pane, f, true, &w, &h);
    // The bitmap is f times finer than the picture that holds it: 400 pixels at factor 4 fill a
    // picture 100 wide. The blit below does the scaling, and a side never falls below 1.
    const int16_t pw = Hold16(std::max<int32_t>(1, static_cast<int32_t>(w / f)));
    const int16_t ph = Hold16(std::max<int32_t>(1, static_cast<int32_t>(h / f)));
    MetafilePort* port = PictBeginRecording(pw, ph, 0);
    PortUseStyle(StyleStandard);
    PortBlit(&bitmap->port, Rect16{0, 0, Hold16(h), Hold16(w)}, Rect16{0, 0, ph, pw}, TransferCopy);
    picture = PictEndRecording(port);
    BmpFree(bitmap);
  }
  PortRestoreState(&state);
  return picture;
}

void Copy(EquationListPane* pane) {
  const EqBoxSettings& s = EqBoxSettingsGet();
  char* text = pane->current >= 0 ? EquationBoxKeyText(pane->boxes[pane->current]) : EqListKeyText(pane);
  ReturnsAsLineFeeds(text);
  // Text and picture are ready before the clipboard is opened, so it is held only while they are
  // put in.
  Picture* picture = s.exportPicture ? CopyPicture(pane) : nullptr;
  if (ClipOpenForPut()) {
    if (picture) ClipPutPicture(picture);
    // Without a picture the text goes all the same, so that a copy never leaves nothing.
    if (s.exportText || !picture) ClipPutText(text);
    ClipClose();
  }
  PictFree(picture);
  StrFree(text);
}

void Paste(EquationListPane* pane) {
  char* text = ClipGetText();
  if (!text) return;
  uint32_t n = StrLength(text);
  if (n > 0 && text[n - 1] == EqKeyEscape) text[--n] = 0;
  // Pasted boxes come after the existing ones: the text stops where it would move back into them.
  for (uint32_t i = 0; i < n; ++i)
    if (text[i] == EqKeyPrevBox || text[i] == EqKeyEscape) {
      text[i] = 0;
      break;
    }
  int16_t k = pane->current >= 0 ? pane->current : 0;
  // An empty box in the middle would stay behind as a gap once the text goes to the end, so it is
  // dropped first. The step is quiet because the list is not finished yet.
  if (pane->current >= 0 && pane->current < pane->count - 1 && EquationBoxIsEmpty(pane->boxes[pane->current])) {
    const bool was = gQuiet;
    gQuiet = true;
    SetCurrent(pane, -1);  // removes the empty box; the one after it takes index k
    gQuiet = was;
  }
  const int16_t last = static_cast<int16_t>(pane->count - 1);
  // The last box is filled when it is the chosen one and empty; otherwise a new box of the same
  // font size is added after it.
  if (!(k == last && EquationBoxIsEmpty(pane->boxes[last]))) {
    EquationBox* box = NewBox(pane);
    EquationBoxSetFontSize(box, pane->boxes[last]->fontSize);
    InsertBox(pane, static_cast<int16_t>(last + 1), box);
    k = static_cast<int16_t>(last + 1);
  }
  // No box is removed by this step: an empty current box was either dropped above or is box k
  // itself.
  SetCurrent(pane, k);
  Feed(pane, text, true);
  StrFree(text);
}

}  // namespace

void EqListSetQuiet(bool quiet) { gQuiet = quiet; }
bool EqListIsQuiet() { return gQuiet; }

void EqListCreate(EquationListPane** out, WindowRecord* window, int16_t headerHeight, const EqListOwnerOps* ops,
                  void* owner) {
  auto* pane = static_cast<EquationListPane*>(MemAlloc(sizeof(EquationListPane)));
  *pane = EquationListPane{};
  pane->window = window;
  pane->current = -1;
  pane->headerHeight = headerHeight;
  pane->owner = owner;
  if (ops) pane->ops = *ops;
  // All four are allowed at first, so the layouts during creation can fit the window to its
  // content in both directions.
  pane->growWidth = pane->growHeight = pane->shrinkWidth = pane->shrinkHeight = 1;
  window->handlers[WindowSlotDraw] = Slot(PaneDraw);
  window->handlers[WindowSlotMouseLeave] = Slot(PaneMouseLeave);
  // The address of this function is the property's key; EqListOfWindow and EqListFree use the same
  // one.
  FnPropSet(&window->hooks.properties, reinterpret_cast<FnPropKey>(&EqListCreate), reinterpret_cast<intptr_t>(pane));
  ScrollerInitWindow(&pane->scroller, window);
  ScrollerSetMargins(&pane->scroller, 40, 40);
  ScrollerSetOnScroll(&pane->scroller, PaneScrolled);
  pane->controls = ControlCreate(Panel, window, 0, headerHeight);
  PanelSetFramed(pane->controls, false);
  // Gives the clipboard watcher its way back to the pane.
  pane->controls->userData = pane;
  // The panel fills the window below the header and keeps a height of 16 even when the header
  // leaves less.
  ControlResize(pane->controls, window->geometry.contentWidth,
                Hold16(std::max<int32_t>(window->geometry.contentHeight - headerHeight, 16)));
  ControlShow(pane->controls);
  *out = pane;
  // Needs the panel created above, because making a box current adds its controls there. From here
  // on the list has a box.
  InsertBox(pane, 0, NewBox(pane));
  SetCurrent(pane, 0);
  EqListRelayout(pane, false);
  static constexpr char kNext[] = {static_cast<char>(EqKeyNextBox), 0};
  // For the list, the next-box key on a single empty box adds nothing, but Feed still calls
  // onValidity, lays out and asks for a repaint.
  EqListFeedKeys(pane, kNext);
}

void EqListFree(EquationListPane* pane) {
  if (!pane) return;
  // Both timers carry a pointer to the pane, so they must be gone before its memory is.
  pane->blinkTimer = TimerCancelIfSet(pane->blinkTimer);
  pane->notifyTimer = TimerCancelIfSet(pane->notifyTimer);
  // Runs before the panel is disposed of, because the watcher is recognized by that control.
  if (pane->editHandlerInstalled) EqListEditCommand(pane, EditNoLongerCurrent);
  for (uint16_t i = 0; i < pane->count; ++i) EquationBoxFree(pane->boxes[i]);
  MemFree(pane->boxes);
  if (pane->controls) ControlDispose(pane->controls);
  WindowRecord* w = pane->window;
  FnPropRemove(&w->hooks.properties, reinterpret_cast<FnPropKey>(&EqListCreate));
  // The scroller lives inside the pane, so the window must not keep a property for it either.
  FnPropRemove(&w->hooks.properties, reinterpret_cast<FnPropKey>(&ScrollerInitWindow));
  // The window may outlive the pane; a null slot falls back to the default.
  w->handlers[WindowSlotDraw] = nullptr;
  w->handlers[WindowSlotMouseLeave] = nullptr;
  MemFree(pane);
}

EquationListPane* EqListOfWindow(WindowRecord* window) {
  if (!window) return nullptr;
  return reinterpret_cast<EquationListPane*>(
      FnPropGet(&window->hooks.properties, reinterpret_cast<FnPropKey>(&EqListCreate)));
}

const char* EqListFeedKeys(EquationListPane* pane, const char* keys) { return Feed(pane, keys, false); }

const char* EqListFeedStoredKeys(EquationListPane* pane, const char* keys) { return Feed(pane, keys, true); }

// Joins the boxes' texts with next-box keys and adds keys that restore the current box. With three
// boxes and the first current, two previous-box keys follow, since a replay ends in the third;
// with none current a single escape follows. The caller frees the result with StrFree.
char* EqListKeyText(EquationListPane* pane) {
  char* text = StrDuplicate("");
  for (uint16_t i = 0; i < pane->count; ++i) {
    char* box = EquationBoxKeyText(pane->boxes[i]);
    char* joined = i == 0 ? StrDuplicate(box) : StrConcatList({text, "\t", box, nullptr});
    StrFree(box);
    StrFree(text);
    text = joined;
  }
  char* tail = pane->current < 0 ? StrRepeatChar(1, EqKeyEscape)
                                 : StrRepeatChar(static_cast<uint32_t>(pane->count - 1 - pane->current), EqKeyPrevBox);
  char* result = StrConcat(text, tail);
  StrFree(text);
  StrFree(tail);
  return result;
}

EquationBox* EqListCurrentBox(EquationListPane* pane) {
  return pane->current >= 0 ? pane->boxes[pane->current] : nullptr;
}

void EqListLeaveBox(EquationListPane* pane) { SetCurrent(pane, -1); }

void EqListMakeCurrent(EquationListPane* pane, int16_t index) {
  // -1 is allowed and leaves the list without a current box; other indices outside the list are
  // ignored.
  if (index < -1 || index >= pane->count) return;
  SetCurrent(pane, index);
}

// Places the boxes and fits the window to them. Placing a box can change its natural size, which
// changes the content size again, so passes repeat until no placement changes. With recheck the
// permissions to resize are first decided anew from the present sizes.
void EqListRelayout(EquationListPane* pane, bool recheck) {
  WindowRecord* w = pane->window;
  // The height adds 11 for each box: a header of 50 with boxes of 40 and 60 gives 41 + 51 + 71 =
  // 163, which is where the last box ends when the first starts at 51 and a gap of 12 follows it.
  auto contentSize = [pane](int32_t* cw, int32_t* ch) {
    *cw = pane->headerWidth;  // the header's controls stay in sight
    *ch = pane->headerHeight - 9;
    for (uint16_t i = 0; i < pane->count; ++i) {
      *cw = std::max<int32_t>(*cw, pane->boxes[i]->naturalWidth);
      *ch += pane->boxes[i]->naturalHeight + 11;
    }
    *cw = std::min<int32_t>(*cw, 32767);
    *ch = std::min<int32_t>(*ch, 32767);
  };
  int32_t cw = 0, ch = 0;
  if (recheck) {
    contentSize(&cw, &ch);
    const int32_t ww = w->geometry.contentWidth, wh = w->geometry.contentHeight;
    // The window follows its content only where the two are close. A window 500 wide may grow for
    // content of 510, but not for 600, so a size far from the content is respected.
    pane->growWidth = ww + 20 >= cw;
    pane->growHeight = wh + 20 >= ch;
    pane->shrinkWidth = cw + 20 >= ww;
    pane->shrinkHeight = ch + 20 >= wh;
  }
  for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
    contentSize(&cw, &ch);
    int32_t ww = w->geometry.contentWidth, wh = w->geometry.contentHeight;
    int32_t nw = ww, nh = wh;
    // Growing happens at once, shrinking only when the content is below three quarters of the
    // window: 400 shrinks for 299 but not for 300. This keeps small edits from moving the frame.
    if ((pane->growWidth && ww < cw) || (pane->shrinkWidth && cw * 4 < ww * 3)) nw = cw;
    if ((pane->growHeight && wh < ch) || (pane->shrinkHeight && ch * 4 < wh * 3)) nh = ch;
    if (nw != ww || nh != wh) {
      WindowSetSize(w, Hold16(nw), Hold16(nh));
      // Read back because the window may not get the size asked for, for instance when a size
      // limit holds it.
      ww = w->geometry.contentWidth;
      wh = w->geometry.contentHeight;
    }
    ScrollerSetContentSize(&pane->scroller, Hold16(cw), Hold16(ch));
    ScrollerSetViewSize(&pane->scroller, Hold16(ww), Hold16(wh));
    if (pane->ops.onHeaderLayout) pane->ops.onHeaderLayout(pane);
    // Spare height is shared out evenly and the remainder left at the bottom: 100 over three boxes
    // gives 33 each. The test of count also keeps the division from a zero.
    const int32_t share = pane->count && wh > ch ? (wh - ch) / pane->count : 0;
    // Positions include the scroll offset and are summed in 32 bits; only the finished edges are
    // held to 16.
    int32_t top = pane->headerHeight + 1 + ScrollerOffsetY(&pane->scroller);
    bool changed = false;
    for (uint16_t i = 0; i < pane->count; ++i) {
      EquationBox* box = pane->boxes[i];
      const int32_t bottom = top + box->naturalHeight + share;
      const Rect16 r{Hold16(top), 1, Hold16(bottom), Hold16(ww - 1)};
      if (EquationBoxPlace(box, r, ScrollerOffsetX(&pane->scroller), 0)) changed = true;
      top = bottom + 12;
    }
    ControlResize(pane->controls, Hold16(ww), Hold16(std::max<int32_t>(wh - pane->headerHeight, 16)));
    // Nothing moved, so the sizes measured at the top of this pass are still true.
    if (!changed) break;
  }
}

void EqListSetFontSize(EquationListPane* pane, uint16_t points) {
  const bool was = gQuiet;
  gQuiet = true;
  // Each box is made current so that it is laid out with its controls; none is removed on the way, so the
  // loop's indices stay true and an empty box keeps its place.
  const int16_t current = pane->current;
  for (int32_t i = pane->count - 1; i >= 0; --i) {
    EquationBox* box = pane->boxes[i];
    SetCurrentKeeping(pane, static_cast<int16_t>(i), false);
    EquationBoxSetFontSize(box, points);
  }
  // Goes back to the former box, or to none when it was -1, before onEdited is allowed again.
  SetCurrentKeeping(pane, current, false);
  gQuiet = was;
  EqListRelayout(pane, false);
  WinInvalidateAll(pane->window);
}

uint16_t EqListAverageFontSize(EquationListPane* pane) {
  if (pane->count == 0) return 0;
  uint32_t sum = 0;
  for (uint16_t i = 0; i < pane->count; ++i) sum += pane->boxes[i]->fontSize;
  // Fractions are dropped: 24 and 35 average to 29.
  return static_cast<uint16_t>(sum / pane->count);
}

void EqListSetActive(EquationListPane* pane, bool active) {
  pane->active = active ? 1 : 0;
  // Reads the flag just set, and either starts the blinking or draws the caret at rest.
  BlinkRestart(pane);
}

void EqListSetKeysElsewhere(EquationListPane* pane, bool elsewhere) {
  pane->keysElsewhere = elsewhere ? 1 : 0;
  BlinkRestart(pane);
}

int16_t EqListFirstInvalid(EquationListPane* pane) {
  for (uint16_t i = 0; i < pane->count; ++i)
    if (!pane->boxes[i]->field.complete) return static_cast<int16_t>(i);
  return -1;
}

// The answer counts from 1, so that 0 can mean that all boxes are complete.
int16_t EqListSelectFirstInvalid(EquationListPane* pane) {
  const int16_t index = EqListFirstInvalid(pane);
  if (index < 0) return 0;
  WindowShowFront(pane->window);
  SetCurrent(pane, index);
  EqListRelayout(pane, false);
  WinInvalidateAll(pane->window);
  return static_cast<int16_t>(index + 1);
}

void EqListEditCommand(EquationListPane* pane, uint16_t code) {
  switch (code) {
    case EditCopy:
      BusyCursorBegin();
      Copy(pane);
      BusyCursorEnd();
      break;
    case EditPaste:
      BusyCursorBegin();
      Paste(pane);
      BusyCursorEnd();
      break;
    case EditBecameCurrent:
      pane->editHandlerInstalled = 1;
      // The panel goes along as the watched control, since Updater gets nothing else to find the
      // pane by.
      ClipSetWatcher(Updater, pane->controls);
      break;
    case EditNoLongerCurrent: {
      pane->editHandlerInstalled = 0;
      ClipWatcherFn fn = nullptr;
      ControlRecord* watched = nullptr;
      ClipGetWatcher(&fn, &watched);
      // Another pane may have set its own watcher in the meantime; only this pane's is taken away.
      if (fn == Updater && watched == pane->controls) ClipSetWatcher(nullptr, nullptr);
      break;
    }
    default: break;
  }
}

// Collects the keys already waiting behind this one, so that a burst costs one layout. Keys
// without a code are dropped and do not count towards the limit.
void EqListKeyDown(EquationListPane* pane, KeyRecord* key) {
  // One place more than the burst, for the closing zero.
  char keys[kMaxKeyBurst + 1];
  int32_t n = 0;
  if (const uint8_t code = KeyEventToCode(*key)) keys[n++] = static_cast<char>(code);
  KeyRecord more;
  int16_t x = 0, y = 0;
  // The room is tested before polling, so that a key is not taken from the queue when it could no
  // longer be stored.
  while (n < kMaxKeyBurst && EventPollKey(&more, &x, &y))
    if (const uint8_t code = KeyEventToCode(more)) keys[n++] = static_cast<char>(code);
  keys[n] = 0;
  if (n > 0) EqListFeedKeys(pane, keys);
}

// A click in the header leaves the current box. Below it a single box takes a click anywhere;
// among several the click must hit one, and a click in a gap is ignored.
void EqListMouseDown(EquationListPane* pane, uint16_t flags, int16_t x, int16_t y) {
  int16_t index = -1;
  if (y >= pane->headerHeight) {
    if (pane->count == 1) index = 0;
    for (uint16_t i = 0; i < pane->count && index < 0; ++i) {
      const Rect16& r = pane->boxes[i]->outer;
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) index = static_cast<int16_t>(i);
    }
    if (index < 0) return;
  }
  // A click on another box only makes it current; it takes a second click to place something
  // inside.
  if (index != pane->current) {
    SetCurrent(pane, index);
    if (pane->ops.onValidity) pane->ops.onValidity(pane);
    EqListRelayout(pane, false);
    WinInvalidateAll(pane->window);
    return;
  }
  if (index < 0) return;
  char* keys = EquationBoxClickKeys(pane->boxes[index], flags, x, y);
  // A click inside the current box is turned into keys, so it takes the same path as typing.
  if (keys) EqListFeedKeys(pane, keys);
  StrFree(keys);
}

void EqListFeedPaletteKeys(EquationListPane* pane, const char* keys) {
  // Without a mayEdit callback editing is allowed. Typed keys do not pass through this test.
  if (pane->ops.mayEdit && !pane->ops.mayEdit(pane)) return;
  EqListFeedKeys(pane, keys);
}
