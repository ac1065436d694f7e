/*
 * Builds one modal window from nested stack boxes and keeps pointers to its parts in gWin; a null
 * gWin.window means that none is open. PrintStatusWindowOpen builds it and ends in
 * PrintStatusWindowSync, which copies the status record into the controls and paints at once.
 * Buttons and keys change nothing here themselves: they call PrintStatusCancel or
 * PrintStatusClose, and the record's side answers through Sync or Close. Ok exists only after a
 * Sync that finds the record done.
 */
#include "app/print_status_window.h"

#include <cstring>

#include "app/barber_pole.h"
#include "app/page_print.h"
#include "controls/caption_box.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/push_button.h"
#include "controls/stack_box.h"
#include "controls/window_helpers.h"
#include "platform/events/key_events.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/resources/string_list.h"
#include "platform/text/scanner.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"

namespace {

constexpr uint32_t kFlags = WindowFlagModal | WindowFlagEraseWhite;  // 0x28
constexpr int32_t kTitle = 1302;
constexpr int32_t kCancel = 1304;
constexpr int32_t kOk = 1797;
constexpr int32_t kPressEscape = 1821;
constexpr int32_t kGeometry = 1822;
constexpr PrintStatusGeometry kStandardGeometry{350, 140, 3};
constexpr int16_t kLargestSide = 2000;
constexpr int16_t kLineWidth = 300;
constexpr int16_t kLineHeight = 50;
constexpr int16_t kPoleGap = 8;  // between the pole and the lines' text

struct StatusWindow {
  WindowRecord* window;
  ControlRecord* column;
  ControlRecord* buttons;  // the row of the escape text and Cancel, later Ok
  PrintStatusWindowParts parts;
};

StatusWindow gWin{};

// The caller's drawing state around everything the window does: the job draws on the print page meanwhile.
struct KeepPort {
  PortState state;
  KeepPort() { PortSaveState(&state); }
  ~KeepPort() { PortRestoreState(&state); }
  KeepPort(const KeepPort&) = delete;
  KeepPort& operator=(const KeepPort&) = delete;
};

int16_t S(int32_t v) { return static_cast<int16_t>(v); }

const char* Text(int32_t id) { return StringGetById(id); }

void OnCancel(ControlRecord*) { PrintStatusCancel(); }
void OnOk(ControlRecord*) { PrintStatusClose(); }

// Escape cancels until the job is done and is ignored afterwards; Return does nothing until
// ShowDone has made Ok.
void OnKey(WindowRecord*, KeyRecord* key, int16_t, int16_t) {
  if (key->baseChar == KeyCodeEscape) {
    if (!PrintStatusGet()->done) PrintStatusCancel();
  } else if (key->baseChar == KeyCodeReturn) {
    if (gWin.parts.ok) PushButtonPress(gWin.parts.ok);
  }
}

// A close asked of the window (its frame, a key of the window system) does what its button would.
bool OnCanClose(WindowRecord*) {
  if (PrintStatusGet()->done) PrintStatusClose();
  else PrintStatusCancel();
  // Refusing leaves the closing to PrintStatusWindowClose, which also clears gWin and sees to the
  // port.
  return false;
}

// However the window goes, nothing here refers to it afterwards.
intptr_t OnColumnDisposed(void*, void*) {
  gWin = StatusWindow{};
  return 0;
}

ControlRecord* AddLine(ControlRecord* parent) {
  ControlRecord* c = ControlCreateIn(CaptionBox, parent);
  ControlSetStyle(c, StyleDialogText);
  CaptionBoxSetFramed(c, false);
  CaptionBoxSetText(c, "");
  ControlResize(c, kLineWidth, kLineHeight);
  ControlShow(c);
  return c;
}

// Sets the text only when it differs from what the box holds, so a Sync that changes one line
// leaves the other alone. A null text counts as empty.
void SetLineText(ControlRecord* c, const char* text) {
  const char* shown = static_cast<CaptionBoxData*>(c->classData)->text;
  if (!text) text = "";
  if (!shown || std::strcmp(shown, text) != 0) CaptionBoxSetText(c, text);
}

// The row is invalidated before and after, because fitting and centring can move it: both the old
// place and the new one need painting.
void RelayoutButtons() {
  ControlInvalidate(gWin.buttons);
  ControlSizeToFit(gWin.buttons);
  StackBoxLayout(gWin.column);
  ControlInvalidate(gWin.buttons);
}

// Cancel gives way to a default Ok, and the pole stops.
void ShowDone() {
  // Each Sync of a done record comes here; the first one makes Ok, the rest return.
  if (gWin.parts.ok) return;
  if (gWin.parts.cancel) ControlDispose(gWin.parts.cancel);
  // Sync tests this pointer before it uses Cancel, so it must not outlive the control.
  gWin.parts.cancel = nullptr;
  gWin.parts.ok = CtlAddPushButton(gWin.buttons, Text(kOk), true, OnOk, nullptr);
  RelayoutButtons();
  BarberPoleStop(gWin.parts.pole);
}

}  // namespace

PrintStatusGeometry PrintStatusGeometryFromText(const char* text) {
  int16_t v[3] = {0, 0, 0};
  if (!text || !ScanText(text, "%ds% %ds% %ds%", &v[0], &v[1], &v[2])) return kStandardGeometry;
  if (v[0] <= 0 || v[0] > kLargestSide || v[1] <= 0 || v[1] > kLargestSide) return kStandardGeometry;
  // Both margins together must leave some room: 350 140 3 leaves 344 by 134, while 100 100 50 is
  // refused since 2 * 50 reaches 100. A margin of 0 is allowed.
  if (v[2] < 0 || 2 * v[2] >= v[0] || 2 * v[2] >= v[1]) return kStandardGeometry;
  return PrintStatusGeometry{v[0], v[1], v[2]};
}

void PrintStatusWindowOpen() {
  PrintStatusWindowClose();
  // Saved only after the old window is closed, so the state put back at the end cannot name that
  // window.
  KeepPort keep;
  const PrintStatusGeometry g = PrintStatusGeometryFromText(Text(kGeometry));
  WindowRecord* w = WindowCreate(nullptr, Text(kTitle), kFlags);
  WindowSetSize(w, g.width, g.height);
  // The inner cast lets the compiler check the handler's signature before the outer one erases it.
  WindowSetHandler(w, WindowSlotKeyDown, reinterpret_cast<WindowHandlerFn>(static_cast<WindowKeyFn>(OnKey)));
  WindowSetHandler(w, WindowSlotCanClose,
                   reinterpret_cast<WindowHandlerFn>(static_cast<WindowCanCloseFn>(OnCanClose)));
  gWin = StatusWindow{};
  gWin.window = w;
  gWin.parts.window = w;

  ControlRecord* column = ControlCreate(StackBox, w, g.margin, g.margin);
  StackBoxSetFramed(column, false);
  StackBoxSetLayout(column, false, StackAlignCentre);
  ControlAddDisposeListener(column, OnColumnDisposed, nullptr);
  gWin.column = column;

  ControlRecord* top = CtlAddRow(column, StackAlignCentre);
  StackBoxSetSpacing(top, kPoleGap);
  gWin.parts.pole = BarberPoleNew(top);
  ControlRecord* lines = CtlAddColumn(top, StackAlignStart);
  gWin.parts.lines[0] = AddLine(lines);
  gWin.parts.lines[1] = AddLine(lines);
  ControlSizeToFit(lines);
  ControlSizeToFit(top);

  gWin.buttons = CtlAddRow(column, StackAlignCentre);
  gWin.parts.escapeText = CtlAddLabel(gWin.buttons, Text(kPressEscape));
  gWin.parts.cancel = CtlAddPushButton(gWin.buttons, Text(kCancel), false, OnCancel, nullptr);
  ControlSizeToFit(gWin.buttons);

  // The column fills the window inside its margins, 344 by 134 at the standard size, so its
  // centring works across the whole window.
  ControlResize(column, S(g.width - 2 * g.margin), S(g.height - 2 * g.margin));
  StackBoxLayout(column);
  ControlShow(column);
  WindowCenter(w);
  WindowShowFront(w);
  PrintStatusWindowSync();
}

void PrintStatusWindowSync() {
  if (!gWin.window) return;
  KeepPort keep;
  const PrintStatus* status = PrintStatusGet();
  for (int i = 0; i < 2; ++i) SetLineText(gWin.parts.lines[i], status->lines[i]);
  ControlSetVisible(gWin.parts.escapeText, status->cancelVisible);
  if (gWin.parts.cancel) ControlSetVisible(gWin.parts.cancel, status->cancelVisible);
  if (status->done) ShowDone();
  // The job works without event steps between its calls: the window is painted now, not later.
  WindowUpdateNow(gWin.window);
}

void PrintStatusWindowClose() {
  WindowRecord* w = gWin.window;
  if (!w) return;
  // The caller's port comes back, unless it was this window (its own Ok, or a key it took).
  PortState state;
  PortSaveState(&state);
  const bool drawingHere = PortCurrentWindow() == w;
  // Cleared before WindowClose, so calls that arrive while the window goes find none open.
  gWin = StatusWindow{};
  WindowClose(w);
  if (drawingHere) {
    // The saved state belongs to the window just closed; restoring it would make a window that is
    // gone current again, so it is dropped and no port is current.
    PortDiscardState(&state);
    PortSetNone();
  } else {
    PortRestoreState(&state);
  }
}

void PrintStatusWindowBringToFront() {
  if (!gWin.window) return;
  KeepPort keep;
  WindowSelect(gWin.window);
}

PrintStatusWindowParts PrintStatusWindowGetParts() { return gWin.parts; }
