#include "host/window/dialog.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "host/fonts/fonts.h"
#include "host/raster/dc.h"
#include "host/raster/dc_text.h"
#include "host/raster/device.h"
#include "host/raster/draw.h"
#include "host/window/compositor.h"
#include "host/window/def_window_proc.h"
#include "host/window/dialog_template.h"
#include "host/window/frame.h"
#include "host/window/keyboard.h"
#include "host/window/message_queue.h"
#include "host/window/window.h"
#include "host/window/window_manager.h"
#include "host/window/window_pos.h"
#include "host/window/window_record.h"

namespace {

constexpr const char* kDialogClass = "#32770";
constexpr const char* kStaticClass = "static";
constexpr int32_t kScreenDpi = 96;

struct DialogState {
  HostDlgProc proc;
  HostFont* font;  // made for the dialog, or null for the default GUI font
  int32_t baseX;
  int32_t baseY;
};

std::unordered_map<uint32_t, DialogState>& Dialogs() {
  static auto* dialogs = new std::unordered_map<uint32_t, DialogState>;
  return *dialogs;
}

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

// Greedy word wrap: lines that fit `width` with the font, broken at spaces (a word longer than a line stands
// alone).
std::vector<std::string> WrapLines(HostFont* font, const std::string& text, int32_t width) {
  std::vector<std::string> lines;
  std::string line, word;
  auto fits = [&](const std::string& s) {
    HostTextSize size{};
    HostFontTextExtent(font, s.data(), static_cast<int32_t>(s.size()), &size);
    return size.cx <= width;
  };
  auto flushWord = [&]() {
    if (word.empty()) return;
    std::string joined = line.empty() ? word : line + " " + word;
    if (line.empty() || fits(joined)) {
      line = joined;
    } else {
      lines.push_back(line);
      line = word;
    }
    word.clear();
  };
  for (char c : text) {
    if (c == '\n') {
      flushWord();
      lines.push_back(line);
      line.clear();
    } else if (c == ' ') {
      flushWord();
    } else {
      word.push_back(c);
    }
  }
  flushWord();
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void PaintStatic(HostWindow* h, ServerWindow* w) {
  HostPaintStruct ps;
  HostDc* dc = HostBeginPaint(h, &ps);
  if (!dc) return;
  const HostRect client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  FillFace(dc, client);
  HostFont* font = w->parent ? HostDialogFont(ServerWindowHandle(w->parent)) : HostFontDefaultGui();
  if (font) {
    HostFont* old = HostDcSelectFont(dc, font);
    HostDcSetBkMode(dc, HostBkTransparent);
    HostDcSetTextColor(dc, HostSysColor(HostSysWindowText));
    HostTextMetrics tm{};
    HostFontGetMetrics(font, &tm);
    int32_t y = 0;
    for (const std::string& line : WrapLines(font, w->text, client.right)) {
      HostTextSize size{};
      HostFontTextExtent(font, line.data(), static_cast<int32_t>(line.size()), &size);
      const int32_t x = (w->style & HostSsCenter) ? (client.right - size.cx) / 2 : 0;
      HostTextOut(dc, x, y, line.data(), static_cast<int32_t>(line.size()));
      y += tm.height;
    }
    HostDcSelectFont(dc, old);
  }
  HostEndPaint(h, &ps);
}

HostLResult StaticProc(HostWindow* h, uint32_t message, HostWParam wParam, HostLParam lParam) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return 0;
  switch (message) {
    case HostWmPaint: PaintStatic(h, w); return 0;
    case HostWmNcHitTest: return HostHtTransparent;
    case HostWmSetText:
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      HostInvalidateRect(h, nullptr, true);
      return 1;
    default: return HostDefWindowProc(h, message, wParam, lParam);
  }
}

HostLResult DialogProc(HostWindow* h, uint32_t message, HostWParam wParam, HostLParam lParam) {
  DialogState* state = StateOf(h);
  if (state && state->proc) {
    HostLResult handled = state->proc(h, message, wParam, lParam);
    if (handled) return handled;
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
    case HostWmClose: HostSendMessage(h, HostWmCommand, HostIdCancel, 0); return 0;
    case HostWmNcDestroy:
      if (ServerWindow* w = ServerWindowFind(h)) {
        if (state && state->font) HostFontDelete(state->font);
        Dialogs().erase(w->id);
      }
      return HostDefWindowProc(h, message, wParam, lParam);
    default: return HostDefWindowProc(h, message, wParam, lParam);
  }
}

void EnsureClasses() {
  if (!HostClassExists(kDialogClass)) {
    HostWndClass c{};
    c.proc = DialogProc;
    c.className = kDialogClass;
    HostRegisterClass(&c);
  }
  if (!HostClassExists(kStaticClass)) {
    HostWndClass c{};
    c.proc = StaticProc;
    c.className = kStaticClass;
    HostRegisterClass(&c);
  }
}

HostFont* DialogFontFor(const DialogTemplate& t) {
  if (t.pointSize <= 0 || t.fontName.empty()) return nullptr;
  HostLogFont request{};
  request.height = -((t.pointSize * kScreenDpi + 36) / 72);
  request.weight = kHostWeightNormal;
  HostLogFontSetFace(&request, t.fontName.c_str());
  return HostFontCreate(&request);
}

void BaseUnits(HostFont* font, int32_t* baseX, int32_t* baseY) {
  *baseX = 6;
  *baseY = 13;
  if (!font) return;
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  HostTextSize size{};
  HostFontTextExtent(font, kAlphabet, 52, &size);
  HostTextMetrics tm{};
  HostFontGetMetrics(font, &tm);
  *baseX = (size.cx / 26 + 1) / 2;
  *baseY = tm.height;
}

// The next (or previous) control that takes Tab, around the dialog's children.
HostWindow* NextTabStop(ServerWindow* dialog, ServerWindow* from, bool back) {
  const auto& kids = dialog->children;
  if (kids.empty()) return nullptr;
  const int32_t n = static_cast<int32_t>(kids.size());
  int32_t at = -1;
  for (int32_t i = 0; i < n; ++i)
    if (kids[i] == from) at = i;
  for (int32_t step = 1; step <= n; ++step) {
    int32_t i = ((at < 0 ? (back ? 0 : -1) : at) + (back ? -step : step) % n + n) % n;
    ServerWindow* c = kids[i];
    if ((c->style & HostWsTabStop) && (c->style & HostWsVisible) && !(c->style & HostWsDisabled))
      return ServerWindowHandle(c);
  }
  return nullptr;
}

}  // namespace

HostWindow* HostCreateDialogParam(const HostModule* module, uint16_t id, HostWindow* owner, HostDlgProc proc,
                                  HostLParam param) {
  DialogTemplate t;
  if (!DialogTemplateLoad(module, id, &t)) return nullptr;
  EnsureClasses();
  HostFont* font = DialogFontFor(t);
  int32_t baseX = 0, baseY = 0;
  BaseUnits(font ? font : HostFontDefaultGui(), &baseX, &baseY);
  const uint32_t style = t.style & ~HostWsVisible;
  const uint32_t exStyle = t.modalFrame ? kExDlgModalFrame : 0;
  const HostPoint size = FrameWindowSizeFor(style, exStyle, t.cx * baseX / 4, t.cy * baseY / 8);
  HostPoint origin{t.x * baseX / 4, t.y * baseY / 8};
  if (!(style & HostWsChild)) HostClientToScreen(owner, &origin);
  HostWindow* h = HostCreateWindowEx(exStyle, kDialogClass, t.caption.c_str(), style, origin.x, origin.y, size.x,
                                     size.y, owner, nullptr, nullptr, reinterpret_cast<void*>(param));
  if (!h) {
    if (font) HostFontDelete(font);
    return nullptr;
  }
  // The dialog procedure sees the messages from WM_INITDIALOG on.
  Dialogs()[ServerWindowFind(h)->id] = DialogState{proc, font, baseX, baseY};
  for (const DialogItemTemplate& item : t.items) {
    if (!HostClassExists(item.className.c_str())) continue;
    HostCreateWindowEx(0, item.className.c_str(), item.text.c_str(), item.style | HostWsChild,
                       item.x * baseX / 4, item.y * baseY / 8, item.cx * baseX / 4, item.cy * baseY / 8, h,
                       reinterpret_cast<HostMenu*>(static_cast<intptr_t>(item.id)), nullptr, nullptr);
  }
  if (!HostIsWindow(h)) return nullptr;
  HostSendMessage(h, HostWmInitDialog, 0, param);
  if (HostIsWindow(h) && (t.style & HostWsVisible)) HostShowWindow(h, HostSwShow);
  return HostIsWindow(h) ? h : nullptr;
}

bool HostIsDialogMessage(HostWindow* dialog, const HostMsg* msg) {
  ServerWindow* d = ServerWindowFind(dialog);
  if (!d || !msg) return false;
  ServerWindow* target = ServerWindowFind(msg->window);
  if (!target || !ServerWindowIsDescendant(d, target)) return false;
  const uint32_t code = static_cast<uint32_t>(
      ServerSend(target, HostWmGetDlgCode, msg->wParam, reinterpret_cast<HostLParam>(msg)));
  if (!ServerWindowFind(msg->window)) return true;
  if (msg->message == HostWmKeyDown && !(code & HostDlgcWantAllKeys)) {
    switch (msg->wParam) {
      case HostVkTab:
        if (code & HostDlgcWantTab) break;
        if (HostWindow* next = NextTabStop(d, target, KeyboardShiftDown())) HostSetFocus(next);
        return true;
      case HostVkEscape:
        HostSendMessage(dialog, HostWmCommand, HostIdCancel, reinterpret_cast<HostLParam>(HostGetDlgItem(dialog, HostIdCancel)));
        return true;
      case HostVkReturn:
        HostSendMessage(dialog, HostWmCommand, HostIdOk, reinterpret_cast<HostLParam>(HostGetDlgItem(dialog, HostIdOk)));
        return true;
      default:
        break;
    }
  }
  if (msg->message == HostWmChar && !(code & (HostDlgcWantAllKeys | HostDlgcWantChars))) {
    if (msg->wParam == '\t' || msg->wParam == 27 || msg->wParam == '\r') return true;
  }
  HostTranslateMessage(msg);
  HostDispatchMessage(msg);
  return true;
}

HostWindow* HostGetDlgItem(HostWindow* dialog, int32_t id) {
  ServerWindow* d = ServerWindowFind(dialog);
  if (!d) return nullptr;
  for (ServerWindow* c : d->children)
    if (c->controlId == id) return ServerWindowHandle(c);
  return nullptr;
}

HostFont* HostDialogFont(HostWindow* dialog) {
  DialogState* s = StateOf(dialog);
  return s && s->font ? s->font : HostFontDefaultGui();
}

HostPoint HostDialogUnitsToPixels(HostWindow* dialog, int32_t x, int32_t y) {
  DialogState* s = StateOf(dialog);
  if (!s) return HostPoint{x, y};
  return HostPoint{x * s->baseX / 4, y * s->baseY / 8};
}

void DialogReset() {
  for (auto& [id, state] : Dialogs())
    if (state.font) HostFontDelete(state.font);
  Dialogs().clear();
}
