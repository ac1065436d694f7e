/*
 * Implements the "edit" window class: text entry with selection, scrolling, clipboard and mouse
 * dragging, as a multi-line or a single-line field. EditProc receives the messages and changes an
 * EditState kept per window id, while the EditText helpers do the work on the text itself. After a
 * change, Changed scrolls the caret into view and invalidates the window, and Paint later draws
 * everything from the state. Layout is not stored: painting, hit testing and caret moves each
 * compute it anew. Sending a message or moving the focus can end the field, so a state pointer
 * must be looked up again afterwards.
 */
#include "host/window/edit_control.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "host/fonts/fonts.h"
#include "host/raster/dc.h"
#include "host/raster/dc_text.h"
#include "host/raster/device.h"
#include "host/clipboard/clipboard.h"
#include "host/window/compositor.h"
#include "host/window/control_look.h"
#include "host/window/cursor.h"
#include "host/window/def_window_proc.h"
#include "host/window/edit_text.h"
#include "host/window/keyboard.h"
#include "host/window/native_text.h"
#include "host/window/screen_backend.h"
#include "host/window/window.h"
#include "host/window/window_manager.h"

namespace {

constexpr const char* kClass = "edit";
constexpr int32_t kMargin = 2;  // between the formatting rectangle and the text, left and right
constexpr int32_t kDefaultLimit = 30000;

// Made at HostWmNcCreate and erased at HostWmNcDestroy. Scroll offsets are in pixels and are
// subtracted from layout positions when drawing, and added to mouse positions when hit testing.
struct EditState {
  EditText edit;
  // Borrowed: nothing here frees it, and null stands for the default GUI font.
  HostFont* font = nullptr;
  HostRect format{0, 0, 0x7fff, 0x7fff};
  bool formatSet = false;
  bool focused = false;
  bool dragging = false;
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  int32_t goalX = -1;  // the x kept by up and down moves
  int32_t limit = kDefaultLimit;  // characters a single-line field takes from the keyboard
};

// Allocated once and not destroyed, so windows that end late in the program's exit still find the
// map. Pointers to its entries survive the insertion of others, but not the erasing of their own.
std::unordered_map<uint32_t, EditState>& States() {
  static auto* states = new std::unordered_map<uint32_t, EditState>;
  return *states;
}

EditState* StateOf(HostWindow* h) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return nullptr;
  auto it = States().find(w->id);
  return it == States().end() ? nullptr : &it->second;
}

HostFont* FontOf(const EditState& s) { return s.font ? s.font : HostFontDefaultGui(); }

int32_t LineHeight(const EditState& s) {
  HostTextMetrics tm{};
  if (HostFont* f = FontOf(s)) HostFontGetMetrics(f, &tm);
  // At least 1, because PositionAt divides by it.
  return std::max(1, tm.height);
}

void Advances(const EditState& s, EditAdvances& out) {
  HostFont* f = FontOf(s);
  for (int32_t c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    // Measured one byte at a time, so a position in a line is a sum of single widths. Control
    // characters take no room.
    out[c] = c < 0x20 ? 0 : NativeTextWidth(f, &ch, 1);
  }
}

HostRect ClientOf(HostWindow* h) {
  HostRect r{};
  HostGetClientRect(h, &r);
  return r;
}

// The formatting rectangle: the client area until EM_SETRECT gives one.
HostRect FormatOf(HostWindow* h, const EditState& s) { return s.formatSet ? s.format : ClientOf(h); }

// Where the text is laid out and shown: the formatting rectangle with the margins, cut to the client area.
struct Layout {
  EditAdvances advances;
  std::vector<EditLine> lines;
  int32_t lineHeight;
  int32_t left;  // of the text, before scrolling
  int32_t top;
  HostRect view;
};

void LayOut(HostWindow* h, const EditState& s, Layout* lay) {
  Advances(s, lay->advances);
  const HostRect f = FormatOf(h, s);
  const int32_t width = f.right - f.left;
  // A rectangle 100 wide wraps at 96, after both margins. One of 0x7fff or more passes 0x7fff as
  // it is, and a very narrow one still gets a width of 1.
  lay->lines = EditWrap(s.edit, width >= 0x7fff ? 0x7fff : std::max(1, width - 2 * kMargin), lay->advances);
  lay->lineHeight = LineHeight(s);
  lay->left = f.left + kMargin;
  lay->top = f.top;
  lay->view = HostRectIntersect(ClientOf(h), f);
}

// Scrolls so that the caret stands inside the view.
void KeepCaretInView(HostWindow* h, EditState* s) {
  Layout lay;
  LayOut(h, *s, &lay);
  const int32_t line = EditLineOfPosition(lay.lines, s->edit.caret);
  const int32_t x = lay.left + EditXOfPosition(s->edit, lay.lines[static_cast<size_t>(line)], s->edit.caret, lay.advances);
  const int32_t y = lay.top + line * lay.lineHeight;
  const int32_t viewRight = lay.view.right - kMargin;
  if (x - s->scrollX < lay.view.left + kMargin) s->scrollX = std::max(0, x - lay.view.left - kMargin);
  else if (x - s->scrollX >= viewRight) s->scrollX = x - viewRight + 1;
  if (y - s->scrollY < lay.view.top) s->scrollY = std::max(0, y - lay.view.top);
  else if (y + lay.lineHeight - s->scrollY > lay.view.bottom)
    s->scrollY = std::max(0, y + lay.lineHeight - lay.view.bottom);
}

void Redraw(HostWindow* h) { HostInvalidateRect(h, nullptr, false); }

// Follows each change of text, caret or layout. The goal column is forgotten unless keepGoal is
// set, so that a sideways move or an edit starts a new one for the next up or down.
void Changed(HostWindow* h, EditState* s, bool keepGoal = false) {
  if (!keepGoal) s->goalX = -1;
  KeepCaretInView(h, s);
  Redraw(h);
}

// A field without ES_MULTILINE is a dialog's single-line field: it types characters itself, keeps to one line
// and to its limit, and tells its parent of every change and of the focus.
bool SingleLine(HostWindow* h) { return !(HostGetWindowLong(h, HostGwlStyle) & HostEsMultiline); }

void Notify(HostWindow* h, uint32_t code) {
  if (!SingleLine(h)) return;
  // The low half carries the control's id and the high half the code: id 7 with code 2 gives
  // 0x20007.
  const auto id = static_cast<uint32_t>(HostGetWindowLong(h, HostGwlId));
  HostSendMessage(HostGetParent(h), HostWmCommand, (id & 0xFFFF) | (static_cast<HostWParam>(code) << 16),
                  reinterpret_cast<HostLParam>(h));
}

// The text changed: redrawn, and a single-line field's parent told.
void Edited(HostWindow* h, EditState* s) {
  // The parent is told last, since its handler may end the field and leave s dangling. Callers
  // must not use s after Edited either.
  Changed(h, s);
  Notify(h, HostEnChange);
}

// What a single-line field takes of a text put in: up to its first line break.
std::string FirstLine(const char* text) {
  std::string line(text);
  const size_t cut = line.find_first_of("\r\n");
  if (cut != std::string::npos) line.resize(cut);
  return line;
}

// Typing or pasting into a single-line field: the selection replaced, within the limit (a beep past it).
void TypeInto(HostWindow* h, EditState* s, const std::string& text) {
  // The selected characters are about to go, so they do not count. With a limit of 10, 8
  // characters and 3 of them selected, kept is 5 and 5 more fit.
  const int32_t kept = static_cast<int32_t>(s->edit.text.size()) - (EditSelEnd(s->edit) - EditSelStart(s->edit));
  const int32_t room = std::max(0, s->limit - kept);
  const std::string typed = text.substr(0, static_cast<size_t>(room));
  if (typed.size() < text.size()) HostMessageBeep(0);
  // With nothing to insert and nothing selected the text stays as it was, so the parent is not
  // told. With a selection the call goes on and deletes it.
  if (typed.empty() && !EditHasSelection(s->edit)) return;
  EditReplaceSelection(&s->edit, typed.data(), typed.size());
  Edited(h, s);
}

int32_t PositionAt(HostWindow* h, const EditState& s, int32_t x, int32_t y) {
  Layout lay;
  LayOut(h, s, &lay);
  const int32_t row = (y + s.scrollY - lay.top) / lay.lineHeight;
  // A point above the text counts as the first line and one below as the last, so a drag may leave
  // the field. The clamp needs at least one line from EditWrap, even for an empty text.
  const int32_t line = std::clamp(y + s.scrollY < lay.top ? 0 : row, 0, static_cast<int32_t>(lay.lines.size()) - 1);
  return EditPositionAtX(s.edit, lay.lines[static_cast<size_t>(line)], x + s.scrollX - lay.left, lay.advances);
}

void MoveVertically(HostWindow* h, EditState* s, int32_t direction, bool extend) {
  Layout lay;
  LayOut(h, *s, &lay);
  const int32_t line = EditLineOfPosition(lay.lines, s->edit.caret);
  // Taken only on the first of several vertical moves. Passing through a short line then does not
  // lose the column, and the caret returns to it on the next long line.
  if (s->goalX < 0) s->goalX = EditXOfPosition(s->edit, lay.lines[static_cast<size_t>(line)], s->edit.caret, lay.advances);
  const int32_t to = std::clamp(line + direction, 0, static_cast<int32_t>(lay.lines.size()) - 1);
  s->edit.caret = EditPositionAtX(s->edit, lay.lines[static_cast<size_t>(to)], s->goalX, lay.advances);
  // Moving the anchor along empties the selection; leaving it behind extends the selection to the
  // new caret.
  if (!extend) s->edit.anchor = s->edit.caret;
}

void DrawRun(HostDc* dc, const EditState& s, int32_t x, int32_t y, int32_t from, int32_t to, bool selected,
             int32_t width, int32_t height, bool enabled) {
  if (to <= from) return;
  if (selected) {
    LookFill(dc, HostRect{x, y, x + width, y + height}, HostSysColor(HostSysHighlight));
    HostDcSetTextColor(dc, HostSysColor(HostSysHighlightText));
  } else {
    HostDcSetTextColor(dc, HostSysColor(enabled ? HostSysWindowText : HostSysGrayText));
  }
  HostTextOut(dc, x, y, s.edit.text.data() + from, to - from);
}

void Paint(HostWindow* h) {
  EditState* s = StateOf(h);
  ServerWindow* w = ServerWindowFind(h);
  HostPaintStruct ps;
  HostDc* dc = HostBeginPaint(h, &ps);
  if (!dc || !s || !w) return;
  const bool enabled = !(w->style & HostWsDisabled);
  // The whole client area is filled, not just the view, because HostWmEraseBkgnd is answered
  // without erasing.
  LookFill(dc, ClientOf(h), HostSysColor(HostSysWindow));
  Layout lay;
  LayOut(h, *s, &lay);
  HostRegion* clip = HostRegionNewRect(lay.view.left, lay.view.top, lay.view.right, lay.view.bottom);
  HostDcSelectClip(dc, clip);
  HostRegionFree(clip);
  HostFont* old = HostDcSelectFont(dc, FontOf(*s));
  // Otherwise the text's own background could cover the highlight filled beneath a selected run.
  HostDcSetBkMode(dc, HostBkTransparent);
  const bool showSelection = s->focused && EditHasSelection(s->edit);
  const int32_t selFrom = EditSelStart(s->edit), selTo = EditSelEnd(s->edit);
  for (size_t i = 0; i < lay.lines.size(); ++i) {
    const EditLine& line = lay.lines[i];
    const int32_t y = lay.top + static_cast<int32_t>(i) * lay.lineHeight - s->scrollY;
    if (y + lay.lineHeight <= lay.view.top || y >= lay.view.bottom) continue;
    // Up to three runs: before, inside and after the selection.
    int32_t cuts[4] = {line.start, line.end, line.end, line.end};  // without a selection: one plain run
    if (showSelection) {
      // For a line from 10 to 20 and a selection from 15 to 30 the cuts are 10, 15, 20, 20: plain
      // 10 to 15, selected 15 to 20, and an empty third run that DrawRun skips. A line outside the
      // selection becomes one plain run.
      cuts[1] = std::clamp(selFrom, line.start, line.end);
      cuts[2] = std::clamp(selTo, line.start, line.end);
    }
    for (int32_t part = 0; part < 3; ++part) {
      const int32_t x = lay.left - s->scrollX + EditXOfPosition(s->edit, line, cuts[part], lay.advances);
      const int32_t width = EditXOfPosition(s->edit, line, cuts[part + 1], lay.advances) -
                            EditXOfPosition(s->edit, line, cuts[part], lay.advances);
      DrawRun(dc, *s, x, y, cuts[part], cuts[part + 1], part == 1, width, lay.lineHeight, enabled);
    }
  }
  if (s->focused) {
    const int32_t line = EditLineOfPosition(lay.lines, s->edit.caret);
    const int32_t x = lay.left - s->scrollX + EditXOfPosition(s->edit, lay.lines[static_cast<size_t>(line)], s->edit.caret, lay.advances);
    const int32_t y = lay.top + line * lay.lineHeight - s->scrollY;
    // The caret is an ordinary one-pixel bar painted with the text, so moving it takes a redraw.
    LookFill(dc, HostRect{x, y, x + 1, y + lay.lineHeight}, HostSysColor(HostSysWindowText));
  }
  // The font and clip are put back before the device context is given up.
  HostDcSelectFont(dc, old);
  HostDcSelectClip(dc, nullptr);
  HostEndPaint(h, &ps);
}

void Copy(const EditState& s) {
  // Without a selection the clipboard keeps what it had.
  if (!EditHasSelection(s.edit)) return;
  const std::string text = EditSelectedText(s.edit);
  HostClipboardPutText8(text.data(), static_cast<uint32_t>(text.size()));
}

// The text or caret is changed first, and the scrolling and redraw are left to the single Changed
// at the end. Keys that do nothing in this kind of field return early and leave the goal column
// alone.
HostLResult KeyDown(HostWindow* h, EditState* s, uint32_t vk) {
  const bool shift = KeyboardShiftDown();
  bool keepGoal = false;
  switch (vk) {
    case HostVkBack:
      if (EditDeleteBack(&s->edit)) Notify(h, HostEnChange);
      break;
    case HostVkDelete:
      if (EditDeleteForward(&s->edit)) Notify(h, HostEnChange);
      break;
    case HostVkClear:
      if (EditDeleteSelection(&s->edit)) Notify(h, HostEnChange);
      break;
    case HostVkHome:
    case HostVkEnd:
      if (!SingleLine(h)) return 0;
      s->edit.caret = vk == HostVkHome ? 0 : static_cast<int32_t>(s->edit.text.size());
      if (!shift) s->edit.anchor = s->edit.caret;
      break;
    case HostVkLeft: EditMoveHorizontally(&s->edit, -1, shift); break;
    case HostVkRight: EditMoveHorizontally(&s->edit, 1, shift); break;
    case HostVkUp:
    case HostVkDown:
      if (SingleLine(h)) return 0;
      MoveVertically(h, s, vk == HostVkUp ? -1 : 1, shift);
      keepGoal = true;
      break;
    default: return 0;
  }
  // Looked up again because a deletion may have notified the parent, whose handler can end the
  // field.
  if ((s = StateOf(h))) Changed(h, s, keepGoal);
  return 0;
}

HostLResult Press(HostWindow* h, HostLParam lParam) {
  if (HostGetFocus() != h) HostSetFocus(h);
  EditState* s = StateOf(h);  // the focus may have ended the field
  if (!s) return 0;
  // Without Shift the anchor follows and a new selection starts here; with Shift the old anchor
  // stays and the selection stretches to the click.
  s->edit.caret = PositionAt(h, *s, HostPointX(lParam), HostPointY(lParam));
  if (!KeyboardShiftDown()) s->edit.anchor = s->edit.caret;
  s->dragging = true;
  // With the capture, moves and the button's release still arrive when the pointer is outside the
  // field.
  if (HostGetCapture() != h) HostSetCapture(h);
  if ((s = StateOf(h))) Changed(h, s);
  return 0;
}

HostLResult EditProc(HostWindow* h, uint32_t message, HostWParam wParam, HostLParam lParam) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return 0;
  if (message == HostWmNcCreate) {
    // The state must exist before the messages that follow creation; without one they would go to
    // the default procedure.
    States()[w->id] = EditState{};
    return HostDefWindowProc(h, message, wParam, lParam);
  }
  if (message == HostWmNcDestroy) {
    States().erase(w->id);
    return HostDefWindowProc(h, message, wParam, lParam);
  }
  EditState* s = StateOf(h);
  if (!s) return HostDefWindowProc(h, message, wParam, lParam);
  switch (message) {
    case HostWmSetText: {
      const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      const std::string kept = SingleLine(h) ? FirstLine(text) : EditNormalizeBreaks(text, std::strlen(text));
      // Caret and anchor go back to 0 together with the scroll offsets, since old positions could
      // lie past the end of the new text.
      s->edit = EditText{kept, 0, 0};
      s->scrollX = s->scrollY = 0;
      Edited(h, s);
      return 1;
    }
    case HostEmLimitText:
      // Zero brings back the default of 30000, and the cap keeps the value positive as an int32_t.
      // Only TypeInto applies the limit: HostWmSetText and HostEmReplaceSel can exceed it, and
      // shortening it cuts no existing text.
      s->limit = wParam == 0 ? kDefaultLimit : static_cast<int32_t>(std::min<HostWParam>(wParam, 0x7FFFFFFE));
      return 0;
    case HostWmGetText: {
      auto* out = reinterpret_cast<char*>(lParam);
      const int32_t size = static_cast<int32_t>(wParam);
      if (!out || size <= 0) return 0;
      // One byte is held back for the terminator: "hello" into a buffer of 4 copies "hel" and
      // returns 3.
      const int32_t n = std::min<int32_t>(static_cast<int32_t>(s->edit.text.size()), size - 1);
      std::memcpy(out, s->edit.text.data(), static_cast<size_t>(n));
      out[n] = 0;
      return n;
    }
    case HostWmGetTextLength: return static_cast<HostLResult>(s->edit.text.size());
    case HostWmSetFont:
      s->font = reinterpret_cast<HostFont*>(wParam);
      // The caller decides with lParam whether the new font shows at once; otherwise it appears at
      // the next paint.
      if (lParam) Changed(h, s);
      return 0;
    case HostWmGetFont: return reinterpret_cast<HostLResult>(s->font);
    case HostEmSetSel:
      EditSetSelection(&s->edit, static_cast<int32_t>(static_cast<intptr_t>(wParam)), static_cast<int32_t>(lParam));
      Changed(h, s);
      return 0;
    case HostEmGetSel:
      if (wParam) *reinterpret_cast<uint32_t*>(wParam) = static_cast<uint32_t>(EditSelStart(s->edit));
      if (lParam) *reinterpret_cast<uint32_t*>(lParam) = static_cast<uint32_t>(EditSelEnd(s->edit));
      return HostMakeLParam(EditSelStart(s->edit), EditSelEnd(s->edit));
    case HostEmReplaceSel: {
      const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (SingleLine(h)) {
        const std::string line = FirstLine(text);
        EditReplaceSelection(&s->edit, line.data(), line.size());
      } else {
        EditReplaceSelection(&s->edit, text, std::strlen(text));
      }
      Edited(h, s);
      return 0;
    }
    case HostEmSetRect:
      if (const auto* r = reinterpret_cast<const HostRect*>(lParam)) {
        s->format = *r;
        s->formatSet = true;
        Changed(h, s);
      }
      return 0;
    case HostEmGetRect:
      if (auto* r = reinterpret_cast<HostRect*>(lParam)) *r = FormatOf(h, *s);
      return 0;
    case HostEmGetLineCount: return EditLogicalLineCount(s->edit);
    case HostEmLineIndex: {
      const int32_t n = static_cast<int32_t>(static_cast<intptr_t>(wParam));
      // A negative index asks for the line that holds the caret. These are logical lines, which do
      // not depend on where the text wraps.
      return EditLogicalLineStart(s->edit, n < 0 ? EditLogicalLineOf(s->edit, s->edit.caret) : n);
    }
    case HostEmLineLength: {
      const int32_t at = static_cast<int32_t>(static_cast<intptr_t>(wParam));
      return EditLogicalLineLength(s->edit, at < 0 ? s->edit.caret : at);
    }
    case HostEmGetLine: {
      // The first 16-bit word of the buffer holds its size; the line is copied without a terminator.
      auto* out = reinterpret_cast<char*>(lParam);
      const int32_t start = EditLogicalLineStart(s->edit, static_cast<int32_t>(wParam));
      if (!out || start < 0) return 0;
      uint16_t size = 0;
      // Read before the copy below overwrites it, and by memcpy because the buffer need not be
      // aligned for a 16-bit read. The caller must provide at least these two bytes.
      std::memcpy(&size, out, sizeof size);
      const int32_t n = std::min<int32_t>(EditLogicalLineLength(s->edit, start), size);
      std::memcpy(out, s->edit.text.data() + start, static_cast<size_t>(n));
      return n;
    }
    case HostWmCopy: Copy(*s); return 0;
    case HostWmCut:
      Copy(*s);
      // The parent hears only of a real deletion; a cut without a selection changes nothing.
      if (EditDeleteSelection(&s->edit)) Edited(h, s);
      return 0;
    case HostWmPaste:
      if (std::string text; HostClipboardGetText8(&text)) {
        if (SingleLine(h)) {
          TypeInto(h, s, FirstLine(text.c_str()));
        } else {
          EditReplaceSelection(&s->edit, text.c_str(), text.size());
          Changed(h, s);
        }
      }
      return 0;
    case HostWmClear:
      if (EditDeleteSelection(&s->edit)) Edited(h, s);
      return 0;
    case HostWmKeyDown: return KeyDown(h, s, static_cast<uint32_t>(wParam));
    case HostWmChar:
      // Only a single-line field types; control characters (Return, Tab, Escape, Backspace) type nothing.
      if (SingleLine(h) && wParam >= 0x20 && wParam != 0x7F && wParam <= 0xFF)
        TypeInto(h, s, std::string(1, static_cast<char>(wParam)));
      return 0;
    case HostWmSetFocus:
      s->focused = true;
      // The caret and the highlight are drawn only with the focus, so gaining or losing it needs a
      // redraw.
      Redraw(h);
      Notify(h, HostEnSetFocus);
      return 0;
    case HostWmKillFocus:
      s->focused = false;
      s->dragging = false;
      Redraw(h);
      Notify(h, HostEnKillFocus);
      return 0;
    case HostWmLButtonDown: return Press(h, lParam);
    case HostWmRButtonDown:
    case HostWmMButtonDown:
      if (HostGetFocus() != h) HostSetFocus(h);
      return 0;
    case HostWmMouseMove:
      // The button is tested as well, so a drag whose release never arrived does not go on
      // selecting.
      if (s->dragging && (HostGetKeyState(HostVkLButton) & 0x8000)) {
        const int32_t at = PositionAt(h, *s, HostPointX(lParam), HostPointY(lParam));
        if (at != s->edit.caret) {
          // Only the caret moves; the anchor stays where the press put it, and that makes the
          // selection.
          s->edit.caret = at;
          Changed(h, s);
        }
      }
      return 0;
    case HostWmLButtonUp:
      if (s->dragging) {
        s->dragging = false;
        if (HostGetCapture() == h) HostReleaseCapture();
      }
      return 0;
    case HostWmEnable: Redraw(h); return 0;
    // A new size can change the wrapping, so the caret is brought into view again, but the goal
    // column is kept.
    case HostWmSize: Changed(h, s, true); return 0;
    case HostWmPaint: Paint(h); return 0;
    // Claims the background as erased, which avoids a flash before Paint fills it.
    case HostWmEraseBkgnd: return 1;
    case HostWmGetDlgCode:
      // A single-line field asks for characters and arrows only, which leaves keys such as Tab and
      // Return to the dialog. A multi-line one asks for all keys.
      return SingleLine(h) ? HostDlgcWantChars | HostDlgcWantArrows : HostDlgcWantAllKeys | HostDlgcWantChars;
    default: return HostDefWindowProc(h, message, wParam, lParam);
  }
}

}  // namespace

// Must run before the first window of this class is created.
void EditControlRegister() {
  HostWndClass c{};
  c.proc = EditProc;
  c.className = kClass;
  c.cursor = HostLoadCursor(nullptr, HostIdcIbeam);
  HostRegisterClass(&c);
}
