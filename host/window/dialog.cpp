/*
 * Builds dialogs from templates and runs them, keeping one DialogState per dialog in a map keyed
 * by window id. Create makes the window hidden, links its state, adds the controls and sends
 * WM_INITDIALOG; a modal dialog then goes through DialogModal and RunModal, whose loop polls the
 * flag that HostEndDialog sets. DialogProc offers each message to the caller's procedure before
 * the defaults, and HostIsDialogMessage turns keys into focus moves and clicks. Sent messages can
 * destroy a dialog and erase its state, so a state pointer must be fetched again with StateOf
 * after them.
 */
#include "host/window/dialog.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/fonts/fonts.h"
#include "host/raster/dc.h"
#include "host/raster/device.h"
#include "host/raster/draw.h"
#include "host/window/compositor.h"
#include "host/window/def_window_proc.h"
#include "host/window/dialog_template.h"
#include "host/window/frame.h"
#include "host/window/keyboard.h"
#include "host/window/message_queue.h"
#include "host/window/native_text.h"
#include "host/window/screen_backend.h"
#include "host/window/window.h"
#include "host/window/window_manager.h"
#include "host/window/window_pos.h"
#include "host/window/window_record.h"

namespace {

constexpr const char* kDialogClass = "#32770";
constexpr int32_t kScreenDpi = 96;

// The state owns its font until WM_NCDESTROY or DialogReset deletes it. The base units are stored
// so that later conversions match the layout made at creation.
struct DialogState {
  HostDlgProc proc;
  HostFont* font;  // made for the dialog, or null for the default GUI font
  int32_t baseX;
  int32_t baseY;
  int32_t defaultId = HostIdOk;
  int32_t cancelId = HostIdCancel;
  bool modal = false;
  // Set by HostEndDialog and read by the modal loop; the window itself still exists at that point.
  bool ended = false;
  intptr_t result = 0;
};

// The map is allocated once and not destroyed at exit, so it stays usable whatever order other
// statics are torn down in.
std::unordered_map<uint32_t, DialogState>& Dialogs() {
  static auto* dialogs = new std::unordered_map<uint32_t, DialogState>;
  return *dialogs;
}

// Null for a window that is gone, that is not a dialog, or whose state is not linked yet, as
// during its own creation.
DialogState* StateOf(HostWindow* h) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return nullptr;
  auto it = Dialogs().find(w->id);
  return it == Dialogs().end() ? nullptr : &it->second;
}

void FillFace(HostDc* dc, const HostRect& r) {
  HostBrush* brush = HostBrushNewSolid(HostSysColor(HostSysButtonFace));
  HostFillRect(dc, &r, brush);
  HostBrushFree(brush);
}

// A nonzero answer from the caller's procedure is final. Zero lets the default handling below run.
HostLResult DialogProc(HostWindow* h, uint32_t message, HostWParam wParam, HostLParam lParam) {
  DialogState* state = StateOf(h);
  if (state && state->proc) {
    HostLResult handled = state->proc(h, message, wParam, lParam);
    if (handled) return handled;
    // The caller's procedure may have destroyed the dialog, which erases the state, so the old
    // pointer is not used again.
    state = StateOf(h);
  }
  switch (message) {
    case HostWmEraseBkgnd: {
      auto* dc = reinterpret_cast<HostDc*>(wParam);
      HostRect r{};
      HostGetClientRect(h, &r);
      if (dc) FillFace(dc, r);
      return 1;
    }
    // Closing is turned into the cancel command rather than destruction, so the dialog procedure
    // decides how to end. The command is sent even if no control has that id; lParam is then null.
    case HostWmClose: {
      const int32_t id = state ? state->cancelId : HostIdCancel;
      HostSendMessage(h, HostWmCommand, static_cast<HostWParam>(id), reinterpret_cast<HostLParam>(HostGetDlgItem(h, id)));
      return 0;
    }
    case HostWmNcDestroy:
      // The font and the state go together here. From then on StateOf gives null, which also stops
      // a modal loop whose dialog was destroyed from within.
      if (ServerWindow* w = ServerWindowFind(h)) {
        if (state && state->font) HostFontDelete(state->font);
        Dialogs().erase(w->id);
      }
      return HostDefWindowProc(h, message, wParam, lParam);
    default: return HostDefWindowProc(h, message, wParam, lParam);
  }
}

// Registered on first use and left without a class background, since DialogProc does the erasing
// itself.
void EnsureClass() {
  if (HostClassExists(kDialogClass)) return;
  HostWndClass c{};
  c.proc = DialogProc;
  c.className = kDialogClass;
  HostRegisterClass(&c);
}

HostFont* DialogFontFor(const DialogTemplate& t) {
  if (t.pointSize <= 0 || t.fontName.empty()) return nullptr;
  HostLogFont request{};
  // Points become pixels at 96 dots per inch, and the 36 rounds to the nearest: 8 points give (768
  // + 36) / 72 = 11. The minus sign asks for character height rather than cell height.
  request.height = -((t.pointSize * kScreenDpi + 36) / 72);
  request.weight = kHostWeightNormal;
  HostLogFontSetFace(&request, t.fontName.c_str());
  return HostFontCreate(&request);
}

void BaseUnits(HostFont* font, int32_t* baseX, int32_t* baseY) {
  *baseX = 6;
  *baseY = 13;
  // Without any font the units stay at 6 by 13. Otherwise the width is the mean of the 52 letters,
  // rounded: a total of 338 gives 338 / 26 = 13, then (13 + 1) / 2 = 7.
  if (!font) return;
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  HostTextSize size{};
  HostFontTextExtent(font, kAlphabet, 52, &size);
  HostTextMetrics tm{};
  HostFontGetMetrics(font, &tm);
  *baseX = (size.cx / 26 + 1) / 2;
  *baseY = tm.height;
}

bool IsTabStop(const ServerWindow* c) {
  return (c->style & HostWsTabStop) && (c->style & HostWsVisible) && !(c->style & HostWsDisabled);
}

// Passing the message lets a control answer for that very key; a null message asks what it wants
// in general.
uint32_t DlgCodeOf(HostWindow* control, const HostMsg* msg) {
  return static_cast<uint32_t>(HostSendMessage(control, HostWmGetDlgCode, msg ? msg->wParam : 0,
                                               reinterpret_cast<HostLParam>(msg)));
}

bool IsPushButton(HostWindow* control) {
  return (DlgCodeOf(control, nullptr) & (HostDlgcDefPushButton | HostDlgcUndefPushButton)) != 0;
}

// The comparison is exact, case included.
bool IsClass(HostWindow* h, const char* name) {
  char buffer[32];
  HostGetClassName(h, buffer, sizeof buffer);
  return std::string(buffer) == name;
}

// The focus moves to a control; a single-line field's text is then all selected, as a dialog shows it.
void FocusControl(HostWindow* control) {
  HostSetFocus(control);
  if (IsClass(control, "edit") && !(HostGetWindowLong(control, HostGwlStyle) & HostEsMultiline))
    HostSendMessage(control, HostEmSetSel, 0, -1);
}

// The default look follows the focus: a focused push button is the default, else the dialog's default id.
void UpdateDefaultLook(HostWindow* dialog) {
  ServerWindow* d = ServerWindowFind(dialog);
  DialogState* s = StateOf(dialog);
  if (!d || !s) return;
  HostWindow* focus = HostGetFocus();
  ServerWindow* f = ServerWindowFind(focus);
  // Only a push button that is a direct child of the dialog takes over the default look.
  const bool onButton = f && f->parent == d && IsPushButton(focus);
  // The list is copied because the messages sent in the loop can change the dialog's children.
  const std::vector<ServerWindow*> kids = d->children;
  for (ServerWindow* c : kids) {
    HostWindow* ch = ServerWindowHandle(c);
    if (!ServerWindowFind(ch) || !IsPushButton(ch)) continue;
    const bool isDefault = onButton ? c == f : c->controlId == s->defaultId;
    const bool was = (c->style & HostBsDefPushButton) != 0;
    // Only buttons whose look changes get the message, which avoids needless redrawing; the final
    // 1 asks for a redraw.
    if (isDefault != was) HostSendMessage(ch, HostBmSetStyle, isDefault ? HostBsDefPushButton : 0, 1);
  }
}

// Clicks control `id` as its button would: a command only when the dialog has that control, enabled.
bool ClickId(HostWindow* dialog, int32_t id) {
  HostWindow* control = HostGetDlgItem(dialog, id);
  // False tells the keyboard code that nothing was clicked, so the key is passed on as an ordinary
  // key.
  if (!control || !HostIsWindowEnabled(control) || !HostIsWindowVisible(control)) return false;
  // The low word holds the id and the high word the click notification, as a real button would
  // send it.
  HostSendMessage(dialog, HostWmCommand, (static_cast<uint32_t>(id) & 0xFFFF) | (static_cast<HostWParam>(HostBnClicked) << 16),
                  reinterpret_cast<HostLParam>(control));
  return true;
}

// The control a mnemonic names: a button is clicked, a label gives the focus to the next tab stop after it.
bool Mnemonic(HostWindow* dialog, char typed) {
  ServerWindow* d = ServerWindowFind(dialog);
  if (!d || typed == 0) return false;
  // Only the letters A to Z are folded to lower case before the comparison with the label's
  // mnemonic.
  const char c = typed >= 'A' && typed <= 'Z' ? static_cast<char>(typed - 'A' + 'a') : typed;
  const std::vector<ServerWindow*> kids = d->children;
  for (size_t i = 0; i < kids.size(); ++i) {
    ServerWindow* k = kids[i];
    if (!(k->style & HostWsVisible) || (k->style & HostWsDisabled)) continue;
    HostWindow* kh = ServerWindowHandle(k);
    const uint32_t code = DlgCodeOf(kh, nullptr);
    const bool label = (code & HostDlgcStatic) != 0;
    // A label with this style shows its ampersands as text, so it has no mnemonic.
    if (label && (k->style & HostSsNoPrefix)) continue;
    if (!label && !(code & HostDlgcButton)) continue;
    if (NativeLabelMnemonic(k->text) != c) continue;
    if (!label) {
      // A button outside the tab order is clicked without taking the focus.
      if (k->style & HostWsTabStop) FocusControl(kh);
      ClickId(dialog, static_cast<int32_t>(k->controlId));
      return true;
    }
    // The search runs forward from the label and does not wrap. If no tab stop follows, the key
    // still counts as used.
    for (size_t j = i + 1; j < kids.size(); ++j)
      if (IsTabStop(kids[j])) {
        FocusControl(ServerWindowHandle(kids[j]));
        return true;
      }
    return true;
  }
  return false;
}

// True means the key is used up; false sends it on to the focused control.
bool Navigate(HostWindow* dialog, HostWindow* target, const HostMsg* msg, uint32_t code) {
  switch (msg->wParam) {
    case HostVkTab: {
      if (code & HostDlgcWantTab) return false;
      if (HostWindow* next = HostGetNextDlgTabItem(dialog, target, KeyboardShiftDown())) FocusControl(next);
      return true;
    }
    case HostVkEscape: {
      DialogState* s = StateOf(dialog);
      return ClickId(dialog, s ? s->cancelId : HostIdCancel);
    }
    case HostVkReturn: {
      DialogState* s = StateOf(dialog);
      ServerWindow* t = ServerWindowFind(target);
      const bool onButton = t && t->parent == ServerWindowFind(dialog) && IsPushButton(target);
      // A focused push button wins over the default id, which wins over OK when there is no state.
      // A check box is not a push button, so Return on it clicks the default.
      const int32_t id = onButton ? static_cast<int32_t>(t->controlId) : s ? s->defaultId : HostIdOk;
      return ClickId(dialog, id);
    }
    default: return false;
  }
}

void LinkState(HostWindow* h, HostDlgProc proc, HostFont* font, int32_t baseX, int32_t baseY, int32_t defaultId) {
  DialogState state{proc, font, baseX, baseY};
  state.defaultId = defaultId;
  // The window must be alive here, as the lookup is used unchecked. The cancel id keeps its
  // initial value.
  Dialogs()[ServerWindowFind(h)->id] = state;
}

HostWindow* Create(const DialogTemplate& t, HostWindow* owner, HostDlgProc proc, HostLParam param, bool showAfter) {
  EnsureClass();
  HostFont* font = DialogFontFor(t);
  int32_t baseX = 0, baseY = 0;
  BaseUnits(font ? font : HostFontDefaultGui(), &baseX, &baseY);
  // The dialog is built hidden, so that controls and WM_INITDIALOG changes are in place before it
  // appears.
  const uint32_t style = t.style & ~HostWsVisible;
  const uint32_t exStyle = t.modalFrame ? kExDlgModalFrame : 0;
  // Template sizes describe the client area, and the frame is added to them. With base units 6 by
  // 13, a template of 200 by 100 gives 300 by 162 pixels.
  const HostPoint size = FrameWindowSizeFor(style, exStyle, t.cx * baseX / 4, t.cy * baseY / 8);
  HostPoint origin{t.x * baseX / 4, t.y * baseY / 8};
  // A pop-up's template position is relative to the owner's client area and must become a screen
  // position; a child's already is relative to its parent.
  if (!(style & HostWsChild) && owner) HostClientToScreen(owner, &origin);
  HostWindow* h = HostCreateWindowEx(exStyle, kDialogClass, t.caption.c_str(), style, origin.x, origin.y, size.x,
                                     size.y, owner, nullptr, nullptr, reinterpret_cast<void*>(param));
  if (!h) {
    // No state owns the font yet, so it has to be deleted here.
    if (font) HostFontDelete(font);
    return nullptr;
  }
  int32_t defaultId = HostIdOk;
  // The low four bits of the style give the kind of button. With several default buttons the last
  // one in the template wins.
  for (const DialogItemTemplate& item : t.items)
    if (item.className == "button" && (item.style & 0xF) == HostBsDefPushButton) defaultId = item.id;
  // The dialog procedure sees the messages from WM_INITDIALOG on.
  LinkState(h, proc, font, baseX, baseY, defaultId);
  // Controls come after the state is linked, because HostDialogFont reads the font from it. An
  // item of an unregistered class is left out and the rest are still made.
  for (const DialogItemTemplate& item : t.items) {
    if (!HostClassExists(item.className.c_str())) continue;
    HostWindow* c = HostCreateWindowEx(0, item.className.c_str(), item.text.c_str(), item.style | HostWsChild,
                                       item.x * baseX / 4, item.y * baseY / 8, item.cx * baseX / 4,
                                       item.cy * baseY / 8, h, reinterpret_cast<HostMenu*>(static_cast<intptr_t>(item.id)),
                                       nullptr, nullptr);
    if (c) HostSendMessage(c, HostWmSetFont, reinterpret_cast<HostWParam>(HostDialogFont(h)), 0);
  }
  // Creating controls can already have ended the dialog. The font is not deleted here, since
  // WM_NCDESTROY has done so with the state.
  if (!HostIsWindow(h)) return nullptr;
  const bool focusFirst = HostSendMessage(h, HostWmInitDialog, 0, param) != 0;
  if (!HostIsWindow(h)) return nullptr;
  if (showAfter && (t.style & HostWsVisible)) HostShowWindow(h, HostSwShow);
  if (focusFirst)
    if (HostWindow* first = HostGetNextDlgTabItem(h, nullptr, false)) FocusControl(first);
  UpdateDefaultLook(h);
  return HostIsWindow(h) ? h : nullptr;
}

// A command (from a menu bar, which stays usable on a disabled window) for a window outside the dialog that takes
// no input.
bool IsCommandForDisabled(HostWindow* dialog, const HostMsg& msg) {
  if (msg.message != HostWmCommand && msg.message != HostWmSysCommand) return false;
  ServerWindow* target = ServerWindowFind(msg.window);
  // Commands for the dialog's own windows, or for windows that still take input, pass through.
  return target && !ServerWindowIsDescendant(ServerWindowFind(dialog), target) && !ServerWindowTakesInput(target);
}

// The top-level windows whose captions show them active.
std::vector<HostWindow*> ActiveCaptions() {
  std::vector<HostWindow*> active;
  for (HostWindow* w = HostGetTopWindow(nullptr); w; w = HostGetWindow(w, HostGwHwndNext))
    if (ServerWindow* sw = ServerWindowFind(w); sw && sw->ncActive) active.push_back(w);
  return active;
}

// Runs the dialog's own loop until it ends; the windows in `disabled` are enabled again before it goes. The
// dialog's caption shows it active meanwhile, and the captions that were active before are so again after.
intptr_t RunModal(HostWindow* dialog, std::vector<HostWindow*> disabled, HostWindow* focusBefore) {
  DialogState* s = StateOf(dialog);
  s->modal = true;
  const std::vector<HostWindow*> activeBefore = ActiveCaptions();
  // Captions are only repainted as inactive or active through this message; it does not itself
  // move the activation.
  for (HostWindow* w : activeBefore) HostSendMessage(w, HostWmNcActivate, 0, 0);
  HostShowWindow(dialog, HostSwShow);
  HostSetWindowPos(dialog, HostHwndTop, 0, 0, 0, 0, HostSwpNoMove | HostSwpNoSize | HostSwpNoActivate);
  HostSendMessage(dialog, HostWmNcActivate, 1, 0);
  // The state is fetched on every turn: the loop ends when HostEndDialog has marked it or when the
  // dialog is gone.
  while ((s = StateOf(dialog)) && !s->ended) {
    HostMsg msg;
    // The quit message has been taken from the queue, so it is posted again for the outer loop to
    // see.
    if (!HostGetMessage(&msg, nullptr, 0, 0)) {
      HostPostQuitMessage(static_cast<int32_t>(msg.wParam));
      break;
    }
    if (msg.message == HostWmNull && !msg.window) {
      // No input can arrive: the dialog is cancelled.
      ClickId(dialog, s->cancelId);
      break;
    }
    if (IsCommandForDisabled(dialog, msg)) {
      // A menu of a window the dialog disabled was chosen: the command is not carried out under the dialog.
      HostMessageBeep(0);
      continue;
    }
    if (!HostIsDialogMessage(dialog, &msg)) {
      HostTranslateMessage(&msg);
      HostDispatchMessage(&msg);
    }
  }
  // The result must be read before the window is destroyed, which erases the state. A dialog that
  // was not ended properly gives -1.
  s = StateOf(dialog);
  const intptr_t result = s && s->ended ? s->result : -1;
  // The other windows are enabled and the focus is handed back before the dialog goes, so there is
  // a window ready to take over.
  for (HostWindow* w : disabled) HostEnableWindow(w, true);
  if (focusBefore && HostIsWindow(focusBefore)) HostSetFocus(focusBefore);
  HostDestroyWindow(dialog);
  for (HostWindow* w : activeBefore) HostSendMessage(w, HostWmNcActivate, 1, 0);
  return result;
}

intptr_t DialogModal(const DialogTemplate& t, HostWindow* owner, bool taskModal, HostDlgProc proc, HostLParam param) {
  // Noted before Create, which may move the focus into the dialog.
  HostWindow* focusBefore = HostGetFocus();
  HostWindow* dialog = Create(t, owner, proc, param, false);
  if (!dialog) return -1;
  std::vector<HostWindow*> disabled;
  if (taskModal) {
    // Only windows enabled now are listed, so one that was already disabled, for instance by an
    // outer modal dialog, stays disabled afterwards.
    for (HostWindow* w = HostGetTopWindow(nullptr); w; w = HostGetWindow(w, HostGwHwndNext))
      if (w != dialog && HostIsWindowEnabled(w)) disabled.push_back(w);
  } else if (ServerWindow* o = ServerWindowFind(owner)) {
    // The owner may be a control inside a window; its whole top-level window is what gets
    // disabled.
    HostWindow* top = ServerWindowHandle(ServerWindowTopLevelOf(o));
    if (HostIsWindowEnabled(top)) disabled.push_back(top);
  }
  for (HostWindow* w : disabled) HostEnableWindow(w, false);
  return RunModal(dialog, std::move(disabled), focusBefore);
}

}  // namespace

HostWindow* HostCreateDialogParam(const HostModule* module, uint16_t id, HostWindow* owner, HostDlgProc proc,
                                  HostLParam param) {
  DialogTemplate t;
  if (!DialogTemplateLoad(module, id, &t)) return nullptr;
  return Create(t, owner, proc, param, true);
}

HostWindow* HostCreateDialogIndirect(const DialogTemplate& t, HostWindow* owner, HostDlgProc proc, HostLParam param) {
  return Create(t, owner, proc, param, true);
}

intptr_t HostDialogBoxParam(const HostModule* module, uint16_t id, HostWindow* owner, HostDlgProc proc,
                            HostLParam param) {
  DialogTemplate t;
  if (!DialogTemplateLoad(module, id, &t)) return -1;
  return DialogModal(t, owner, false, proc, param);
}

intptr_t HostDialogBoxIndirect(const DialogTemplate& t, HostWindow* owner, HostDlgProc proc, HostLParam param) {
  return DialogModal(t, owner, false, proc, param);
}

intptr_t HostDialogBoxTaskModal(const DialogTemplate& t, HostDlgProc proc, HostLParam param) {
  return DialogModal(t, nullptr, true, proc, param);
}

// Only marks the state and, for a modal dialog, hides the window; RunModal destroys it once the
// running handler returns. A modeless dialog stays on screen until its owner destroys it.
bool HostEndDialog(HostWindow* dialog, intptr_t result) {
  DialogState* s = StateOf(dialog);
  if (!s) return false;
  s->ended = true;
  s->result = result;
  if (s->modal) HostShowWindow(dialog, HostSwHide);
  return true;
}

// True means the message is finished with, dispatched here if no dialog key used it, so the caller
// must not dispatch it again. False leaves it to the caller.
bool HostIsDialogMessage(HostWindow* dialog, const HostMsg* msg) {
  ServerWindow* d = ServerWindowFind(dialog);
  if (!d || !msg) return false;
  ServerWindow* target = ServerWindowFind(msg->window);
  if (!target || !ServerWindowIsDescendant(d, target)) return false;
  const uint32_t code = DlgCodeOf(msg->window, msg);
  // Asking for the code runs the control's procedure, which may destroy it; the message then has
  // no receiver and counts as done.
  if (!ServerWindowFind(msg->window)) return true;
  bool handled = false;
  if (!(code & HostDlgcWantAllKeys)) {
    // Plain characters act as mnemonics only where the control does not want characters, and only
    // above the space, so a space still reaches a focused button.
    if (msg->message == HostWmKeyDown) handled = Navigate(dialog, msg->window, msg, code);
    else if (msg->message == HostWmSysChar) handled = Mnemonic(dialog, static_cast<char>(msg->wParam));
    else if (msg->message == HostWmChar && !(code & HostDlgcWantChars) && msg->wParam > ' ')
      handled = Mnemonic(dialog, static_cast<char>(msg->wParam));
  }
  if (!handled) {
    HostTranslateMessage(msg);
    HostDispatchMessage(msg);
  }
  if (HostIsWindow(dialog)) UpdateDefaultLook(dialog);
  return true;
}

// Only direct children are searched, and the first with the id is taken when several share it.
HostWindow* HostGetDlgItem(HostWindow* dialog, int32_t id) {
  ServerWindow* d = ServerWindowFind(dialog);
  if (!d) return nullptr;
  for (ServerWindow* c : d->children)
    if (c->controlId == id) return ServerWindowHandle(c);
  return nullptr;
}

HostLResult HostSendDlgItemMessage(HostWindow* dialog, int32_t id, uint32_t message, HostWParam wParam,
                                   HostLParam lParam) {
  HostWindow* control = HostGetDlgItem(dialog, id);
  return control ? HostSendMessage(control, message, wParam, lParam) : 0;
}

bool HostSetDlgItemText(HostWindow* dialog, int32_t id, const char* text) {
  HostWindow* control = HostGetDlgItem(dialog, id);
  return control && HostSendMessage(control, HostWmSetText, 0, reinterpret_cast<HostLParam>(text ? text : "")) != 0;
}

int32_t HostGetDlgItemText(HostWindow* dialog, int32_t id, char* out, int32_t outSize) {
  if (!out || outSize <= 0) return 0;
  // Emptied first, so the caller has a terminated string even when there is no such control.
  out[0] = 0;
  HostWindow* control = HostGetDlgItem(dialog, id);
  if (!control) return 0;
  return static_cast<int32_t>(HostSendMessage(control, HostWmGetText, static_cast<HostWParam>(outSize),
                                              reinterpret_cast<HostLParam>(out)));
}

HostWindow* HostGetNextDlgTabItem(HostWindow* dialog, HostWindow* from, bool previous) {
  ServerWindow* d = ServerWindowFind(dialog);
  if (!d || d->children.empty()) return nullptr;
  const std::vector<ServerWindow*>& kids = d->children;
  const int32_t n = static_cast<int32_t>(kids.size());
  ServerWindow* f = ServerWindowFind(from);
  int32_t at = -1;
  for (int32_t i = 0; i < n; ++i)
    if (kids[i] == f) at = i;
  // An unknown start is placed so that the first step lands on an end: going forward from n - 1
  // reaches 0, going back from 0 reaches n - 1.
  if (at < 0) at = previous ? 0 : n - 1;
  for (int32_t step = 1; step <= n; ++step) {
    // The second modulo keeps the index positive: with 4 controls, one step back from 0 gives -1,
    // then 3. The last step returns to the start, so a lone tab stop finds itself.
    const int32_t i = ((at + (previous ? -step : step)) % n + n) % n;
    if (IsTabStop(kids[i])) return ServerWindowHandle(kids[i]);
  }
  return nullptr;
}

void HostDialogSetDefaultId(HostWindow* dialog, int32_t id) {
  if (DialogState* s = StateOf(dialog)) {
    s->defaultId = id;
    UpdateDefaultLook(dialog);
  }
}

void HostDialogSetCancelId(HostWindow* dialog, int32_t id) {
  if (DialogState* s = StateOf(dialog)) s->cancelId = id;
}

HostFont* HostDialogFont(HostWindow* dialog) {
  DialogState* s = StateOf(dialog);
  return s && s->font ? s->font : HostFontDefaultGui();
}

void HostDialogPlaceCentred(HostWindow* dialog) {
  const HostRect screen = HostScreenRect();
  HostRect r{};
  HostGetWindowRect(dialog, &r);
  // A 400 by 300 dialog on a 1024 by 768 screen at the origin stands at 312, 156. One taller than
  // the screen is held to the top edge, keeping its caption visible.
  const int32_t x = screen.left + (screen.right - screen.left - (r.right - r.left)) / 2;
  const int32_t y = screen.top + (screen.bottom - screen.top - (r.bottom - r.top)) / 3;
  HostSetWindowPos(dialog, nullptr, x, std::max(y, screen.top), 0, 0,
                   HostSwpNoSize | HostSwpNoZOrder | HostSwpNoActivate);
}

HostPoint HostDialogUnitsToPixels(HostWindow* dialog, int32_t x, int32_t y) {
  DialogState* s = StateOf(dialog);
  // A window without dialog state has no units, so the numbers come back unchanged.
  if (!s) return HostPoint{x, y};
  return HostPoint{x * s->baseX / 4, y * s->baseY / 8};
}

// Frees the fonts that dialogs still own and forgets their states; the windows themselves are not
// destroyed here.
void DialogReset() {
  for (auto& [id, state] : Dialogs())
    if (state.font) HostFontDelete(state.font);
  Dialogs().clear();
}
