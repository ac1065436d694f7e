/*
 * Shows, raises, activates, closes and destroys windows. Showing and selecting share one core that
 * also installs a modal window. Closing runs from the question to the handler, through the closing
 * flag and the listeners, to the destruction, which hands modality back to the replaced window.
 * WindowActivationRun compares the window that should be active with the one recorded as active
 * and tells both of a change; destruction calls it itself.
 */
#include "platform/windows/window_show.h"

#include "host/window/compositor.h"
#include "host/window/window.h"
#include "host/window/window_manager.h"
#include "host/window/window_pos.h"
#include "platform/events/activation.h"
#include "platform/graphics/draw_context.h"
#include "platform/events/input_state.h"
#include "platform/events/modal_state.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/memory/temp_pool.h"
#include "platform/windows/control_hooks.h"
#include "platform/windows/window_create.h"

namespace {

HostWindow* MainWindow() {
  MainPort* main = MainPortPeek();
  return main ? main->window : nullptr;
}

// With show false, as WindowSelect calls it, the window is only raised. A modal window is raised
// whatever the caller asked.
void ShowCore(WindowRecord* w, bool show, bool raise) {
  if (w->flags & WindowFlagModal) {
    // A window shown again while it is modal keeps the window it replaced.
    if (WindowModalWindow() != w) w->previousModal = WindowModalWindow();
    WindowSetModal(w);
    raise = true;
  }
  if (show) HostShowWindow(w->window, HostSwShowNormal);
  // Pop-ups stand among the top-level windows and documents among the main window's children, so
  // each is compared with the top of its own stack.
  HostWindow* top = WindowIsPopupKind(w) ? HostGetTopWindow(nullptr) : HostGetTopWindow(MainWindow());
  if (raise && top != w->window) HostBringWindowToTop(w->window);
  if (w->flags & WindowFlagModal) HostInvalidateRect(w->window, nullptr, false);
  WindowFocusMain();
}

// Only the first call makes the native window visible; later ones add to the count and may raise
// it.
void Show(WindowRecord* w, bool raise) {
  ++w->showCount;
  ShowCore(w, w->showCount == 1, raise);
}

// The topmost shown top-level window, when it is one of the program's records.
WindowRecord* TopPopupRecord() {
  // Hidden windows are passed over, but the first visible one ends the search even when it belongs
  // to another program; the lookup then gives null.
  for (HostWindow* t = HostGetTopWindow(nullptr); t; t = HostGetWindow(t, HostGwHwndNext))
    if (HostIsWindowVisible(t)) return WindowFromNative(t);
  return nullptr;
}

WindowRecord* ActivationCandidate() {
  if (WindowRecord* modal = WindowModalWindow()) return modal;
  if (WindowRecord* popup = TopPopupRecord()) return popup;
  HostWindow* top = HostGetTopWindow(MainWindow());
  return top && HostIsWindowVisible(top) ? WindowFromNative(top) : nullptr;
}

void Notify(WindowRecord* w, uint16_t slot) {
  PortSetWindow(w);
  WindowCallNotify(w, slot);
}

// The memory lasts until the event step ends because callers further up, such as a window
// procedure, may still hold the record.
void FreeRecordAtStepEnd(WindowRecord* w) {
  TempPoolAdopt(w->title);
  TempPoolAdopt(w);
}

}  // namespace

void WindowFocusMain() {
  if (AppIsActive()) HostSetFocus(MainWindow());
}

void WindowShow(WindowRecord* w) { Show(w, false); }
void WindowShowFront(WindowRecord* w) { Show(w, true); }
void WindowSelect(WindowRecord* w) { ShowCore(w, false, true); }

// A null parent stands for the main port. Only the parent's child windows are looked at, so
// pop-ups are not found here.
WindowRecord* WindowFrontmost(GraphicsPort* parent) {
  auto* p = reinterpret_cast<MainPort*>(parent ? parent : &MainPortGet()->port);
  return WindowFromNative(HostGetTopWindow(p->window));
}

void WindowRequestClose(WindowRecord* w) {
  PortSetWindow(w);
  // A refusal leaves the window as it was. The Closing handler below still finds the record and
  // its controls whole.
  if (!WindowCallCanClose(w)) return;
  Notify(w, WindowSlotClosing);
  WindowClose(w);
}

void WindowClose(WindowRecord* w) {
  if (w->flags & WindowFlagClosing) return;
  // Set before the listeners run, so that a close requested from one of them returns at once.
  w->flags |= WindowFlagClosing;
  WindowControls().windowNotifyClosed(w);
  WindowDestroy(w);
}

void WindowDestroy(WindowRecord* w) {
  // Windows that would go back to this one when they end go back to what this one replaced.
  for (CursorListNode* n = WindowList()->first; n; n = n->next) {
    auto* other = static_cast<WindowRecord*>(n->data);
    if (other->previousModal == w) other->previousModal = w->previousModal;
  }
  if (w->previousModal) {
    WindowSetModal(w->previousModal);
    w->previousModal = nullptr;
  }
  // Dispose may take the control out of the array itself; if it is still first, it is removed
  // here, so the loop ends either way.
  while (w->controls.count > 0) {
    auto* c = static_cast<ControlRecord*>(w->controls.items[0]);
    WindowControls().dispose(c);
    if (w->controls.count > 0 && w->controls.items[0] == c) PtrArrayRemoveAt(&w->controls, 0);
  }
  SlotTableFreeSlots(&w->controlIds);
  InputForgetWindow(w);
  PortLeaveWindow(w);
  HostDestroyWindow(w->window);
  // Unlinked only after the native window is gone, so messages sent during its destruction can
  // still find the record by handle.
  CursorListSetPos(WindowList(), w->listNode);
  CursorListRemove(WindowList());
  w->listNode = nullptr;
  WindowControls().windowFreeListeners(w);
  PtrArrayFree(&w->controls);
  FreeRecordAtStepEnd(w);
  WindowActivationRun();
  WindowFocusMain();
}

void WindowActivationRun() {
  WindowRecord* candidate = ActivationCandidate();
  WindowRecord* old = InputActiveWindow();
  if (candidate == old) return;
  // No window counts as active while the old one is being told that it stops.
  InputSetActiveWindow(nullptr);
  if (old) {
    HostSendMessage(old->window, HostWmNcActivate, 0, 0);
    HostSendMessage(old->window, HostWmActivate, HostWaInactive, 0);
    Notify(old, WindowSlotDeactivate);
  }
  // A window that is already closing is not activated again; the main window takes the focus
  // instead.
  if (candidate && !(candidate->flags & WindowFlagClosing)) {
    InputSetActiveWindow(candidate);
    HostSendMessage(candidate->window, HostWmNcActivate, 1, 0);
    HostSendMessage(candidate->window, HostWmActivate, HostWaActive, 0);
    Notify(candidate, WindowSlotActivate);
  } else {
    HostSetFocus(MainWindow());
  }
}
