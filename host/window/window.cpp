/*
 * Keeps the window classes and the tree of windows, and carries out the calls that create, find,
 * change and destroy them. A handle is a window's id made to look like a pointer, and a table maps
 * live ids to records. Messages go straight to a window's procedure, which may destroy any window,
 * so code here looks the handle up again after a send before it uses the record further. Top-level
 * windows are children of a built-in desktop record, and each child list runs from the top window
 * to the bottom one.
 */
#include "host/window/window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "host/raster/device.h"
#include "host/window/compositor.h"
#include "host/window/cursor.h"
#include "host/window/dialog.h"
#include "host/window/headless_backend.h"
#include "host/window/key_layout.h"
#include "host/window/keyboard.h"
#include "host/window/menu.h"
#include "host/window/menu_tracking.h"
#include "host/window/screen_backend.h"
#include "host/window/system_classes.h"
#include "host/window/frame.h"
#include "host/window/message_queue.h"
#include "host/window/window_manager.h"
#include "host/window/window_pos.h"
#include "host/window/window_record.h"

namespace {

// Ids start here, so smaller handle values, the desktop's id 1 among them, never name a window in
// the table.
constexpr uint32_t kFirstId = 0x100;

struct WindowTable {
  // Classes are held by pointer because windows keep a ServerClass*, which must stay valid when
  // this vector grows.
  std::vector<std::unique_ptr<ServerClass>> classes;
  std::unordered_map<uint32_t, ServerWindow*> live;
  // A reset does not set this back, so a handle from before the reset does not come to name a
  // newer window.
  uint32_t nextId = kFirstId;
  ServerWindow desktop{};
  int32_t cascade = 0;
  bool systemClasses = false;
};

// The table is made at the first call and never deleted, so it can still be used while static
// objects are being destroyed at exit.
WindowTable& Table() {
  static WindowTable* table = [] {
    auto* t = new WindowTable;
    t->desktop.id = 1;
    t->desktop.style = HostWsVisible;
    return t;
  }();
  return *table;
}

// Compares names without regard to case and does not bring in the system's classes. A program
// class named "static" that is registered before the first lookup therefore keeps the name, as the
// control's own registration then fails.
ServerClass* FindRegistered(const char* name) {
  for (auto& c : Table().classes)
    if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
  return nullptr;
}

// The system's own classes are registered the first time any class is looked for.
ServerClass* FindClass(const char* name) {
  if (!name) return nullptr;
  if (!Table().systemClasses) {
    // The flag is set before the call, so a class lookup made during registration does not start
    // it again.
    Table().systemClasses = true;
    SystemClassesRegister();
  }
  return FindRegistered(name);
}

void CopyText(const std::string& text, char* buffer, int32_t size, int32_t* length) {
  *length = 0;
  if (!buffer || size <= 0) return;
  // One byte is kept for the ending zero, and the length does not count it: "Settings" into 5
  // bytes gives "Sett" and length 4.
  int32_t n = std::min<int32_t>(static_cast<int32_t>(text.size()), size - 1);
  std::memcpy(buffer, text.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  *length = n;
}

// The size and place a new window asks for, with the defaults filled in.
HostRect InitialRect(const ServerWindow* w, int32_t x, int32_t y, int32_t cx, int32_t cy) {
  // A default x also replaces y, and a default cx also replaces cy. For a child the defaults are
  // zero, as it has no cascade or screen share.
  if (ServerWindowIsChild(w)) {
    if (x == HostCwUseDefault) x = y = 0;
    if (cx == HostCwUseDefault) cx = cy = 0;
    return HostRect{x, y, x + cx, y + cy};
  }
  HostRect screen = ServerWindowScreenRect(ServerDesktop());
  if (x == HostCwUseDefault) {
    // Each defaulted top-level window is placed 24 pixels further right and down. The eighth lands
    // at 168, and the ninth is back at 0.
    int32_t step = (Table().cascade++ % 8) * 24;
    x = y = step;
  }
  if (cx == HostCwUseDefault) {
    // Three quarters of the screen: 768 x 576 on a 1024 x 768 screen.
    cx = (screen.right - screen.left) * 3 / 4;
    cy = (screen.bottom - screen.top) * 3 / 4;
  }
  return HostRect{x, y, x + cx, y + cy};
}

void FreeRecord(ServerWindow* w) {
  // The id leaves the table before the record is deleted, so no lookup can return a freed record.
  Table().live.erase(w->id);
  delete w;
}

void DestroyTree(ServerWindow* w);

// WM_DESTROY from the window down, WM_NCDESTROY from the leaves up, then the records go.
void SendDestroy(ServerWindow* w) {
  HostWindow* handle = ServerWindowHandle(w);
  ServerSend(w, HostWmDestroy, 0, 0);
  if (!ServerWindowFind(handle)) return;
  // Handles are copied first because a child's handler may destroy its siblings and change the
  // list; those already gone are skipped.
  std::vector<HostWindow*> kids;
  for (ServerWindow* c : w->children) kids.push_back(ServerWindowHandle(c));
  for (HostWindow* k : kids)
    if (ServerWindow* c = ServerWindowFind(k)) SendDestroy(c);
}

// The loop ends because each call unlinks the child it was given. Children are freed before their
// parent, so a parent pointer stays valid while the child's last message is handled.
void SendNcDestroyAndFree(ServerWindow* w) {
  while (!w->children.empty()) SendNcDestroyAndFree(w->children.front());
  HostWindow* handle = ServerWindowHandle(w);
  ServerSend(w, HostWmNcDestroy, 0, 0);
  if (!ServerWindowFind(handle)) return;
  // The menu, queue and compositor are told while the record is still linked and allocated;
  // freeing it must stay last.
  MenuForgetWindow(w);
  QueueForgetWindow(w);
  CompositorDetach(w);
  ServerWindowUnlink(w);
  FreeRecord(w);
}

// Destroys owned windows, hides this one, has the window manager forget it, and only then sends
// the destroy messages and frees the records. Each of these steps can run window procedures or end
// in the record's removal, so the handle is checked between them.
void DestroyTree(ServerWindow* w) {
  HostWindow* handle = ServerWindowHandle(w);
  // With this set, a handler that calls HostDestroyWindow on the same window gets false instead of
  // starting a second destruction.
  w->destroying = true;
  // Owned top-level windows go first.
  if (ServerWindowIsTopLevel(w)) {
    // The owned windows are gathered as handles, since destroying one changes the desktop's list
    // and may take others with it.
    std::vector<HostWindow*> owned;
    for (ServerWindow* t : ServerDesktop()->children)
      if (t->owner == w) owned.push_back(ServerWindowHandle(t));
    for (HostWindow* o : owned) HostDestroyWindow(o);
    if (!ServerWindowFind(handle)) return;
  }
  if (w->style & HostWsVisible) {
    HostSetWindowPos(handle, nullptr, 0, 0, 0, 0,
                     HostSwpHideWindow | HostSwpNoMove | HostSwpNoSize | HostSwpNoZOrder | HostSwpNoActivate);
    if (!ServerWindowFind(handle)) return;
  }
  WmForgetWindow(w);
  if (!ServerWindowFind(handle)) return;
  SendDestroy(w);
  if (ServerWindow* again = ServerWindowFind(handle)) SendNcDestroyAndFree(again);
}

}  // namespace

// The handle is never followed as a pointer, so one that is null or belongs to a destroyed window
// simply gives null.
ServerWindow* ServerWindowFind(const HostWindow* handle) {
  auto id = reinterpret_cast<uintptr_t>(handle);
  if (id < kFirstId || id > 0xFFFFFFFFu) return nullptr;
  auto it = Table().live.find(static_cast<uint32_t>(id));
  return it == Table().live.end() ? nullptr : it->second;
}

HostWindow* ServerWindowHandle(const ServerWindow* w) {
  // The desktop has no handle of its own: it is shown to callers as null.
  if (!w || w == ServerDesktop()) return nullptr;
  return reinterpret_cast<HostWindow*>(static_cast<uintptr_t>(w->id));
}

// The size is taken from the screen again at each call, so it follows a change of display. A
// screen device with a surface must exist by then.
ServerWindow* ServerDesktop() {
  ServerWindow* d = &Table().desktop;
  HostDevice* screen = HostScreen();
  d->rect = d->client = HostRect{0, 0, screen->surface->width, screen->surface->height};
  return d;
}

bool ServerWindowIsTopLevel(const ServerWindow* w) { return w && w->parent == &Table().desktop; }
bool ServerWindowIsChild(const ServerWindow* w) { return w && (w->style & HostWsChild); }
bool ServerWindowIsMinimized(const ServerWindow* w) { return w && (w->style & HostWsMinimize); }
bool ServerWindowIsMaximized(const ServerWindow* w) { return w && (w->style & HostWsMaximize); }

// A window is shown only if it and every window above it up to the desktop are visible. A null
// window, or one whose chain does not reach the desktop, counts as hidden.
bool ServerWindowIsShown(const ServerWindow* w) {
  for (; w && w != &Table().desktop; w = w->parent)
    if (!(w->style & HostWsVisible)) return false;
  return w != nullptr;
}

// A disabled ancestor blocks input to all windows below it, so the whole chain is checked.
bool ServerWindowTakesInput(const ServerWindow* w) {
  for (; w && w != &Table().desktop; w = w->parent)
    if (w->style & HostWsDisabled) return false;
  return w != nullptr;
}

// A window counts as its own descendant here, unlike in HostIsChild.
bool ServerWindowIsDescendant(const ServerWindow* ancestor, const ServerWindow* w) {
  for (; w; w = w->parent)
    if (w == ancestor) return true;
  return false;
}

ServerWindow* ServerWindowTopLevelOf(ServerWindow* w) {
  while (w && w->parent && w->parent != &Table().desktop) w = w->parent;
  return w;
}

// Rectangles are kept relative to the parent's client area, so the client corners of all ancestors
// are added up. A child at (10, 20) in a top-level window whose client starts at (104, 130) is at
// (114, 150) on the screen.
HostPoint ServerWindowParentOrigin(const ServerWindow* w) {
  HostPoint origin{0, 0};
  for (const ServerWindow* p = w->parent; p && p != &Table().desktop; p = p->parent) {
    origin.x += p->client.left;
    origin.y += p->client.top;
  }
  return origin;
}

HostRect ServerWindowScreenRect(const ServerWindow* w) {
  HostPoint o = ServerWindowParentOrigin(w);
  return HostRectOffset(w->rect, o.x, o.y);
}

HostRect ServerWindowScreenClient(const ServerWindow* w) {
  HostPoint o = ServerWindowParentOrigin(w);
  return HostRectOffset(w->client, o.x, o.y);
}

// The parent pointer is left as it is, so the window can be linked again at another place in the
// same list.
void ServerWindowUnlink(ServerWindow* w) {
  if (!w->parent) return;
  auto& list = w->parent->children;
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// Puts the window just below the sibling `after`. Any value that is neither HostHwndBottom nor a
// live sibling puts it at the front, which is the top. The window must not be in the list already,
// or it would be there twice.
void ServerWindowLink(ServerWindow* w, HostWindow* after) {
  auto& list = w->parent->children;
  if (after == HostHwndBottom) {
    list.push_back(w);
    return;
  }
  ServerWindow* sibling = ServerWindowFind(after);
  auto it = sibling ? std::find(list.begin(), list.end(), sibling) : list.end();
  if (it == list.end()) {
    list.insert(list.begin(), w);
    return;
  }
  list.insert(it + 1, w);
}

// Goes through the tree level by level, so a window comes after its parent and siblings keep their
// top-first order. The desktop itself is left out.
std::vector<ServerWindow*> ServerWindowsInOrder() {
  std::vector<ServerWindow*> out;
  std::vector<ServerWindow*> level{ServerDesktop()};
  while (!level.empty()) {
    std::vector<ServerWindow*> next;
    for (ServerWindow* p : level)
      for (ServerWindow* c : p->children) {
        out.push_back(c);
        next.push_back(c);
      }
    level.swap(next);
  }
  return out;
}

// Calls the procedure directly and returns its answer. The record may be gone afterwards, so a
// caller that goes on using it must keep the handle and look it up again.
HostLResult ServerSend(ServerWindow* w, uint32_t message, HostWParam wParam, HostLParam lParam) {
  if (!w || !w->proc) return 0;
  return w->proc(ServerWindowHandle(w), message, wParam, lParam);
}

// Frees every record with its surface and update region, without sending destroy messages. The
// windows go before the classes they point to, and clearing systemClasses makes the next lookup
// register the native controls again.
void ServerWindowsReset() {
  WindowTable& t = Table();
  for (auto& [id, w] : t.live) {
    HostSurfaceFree(w->store);
    if (w->update) HostRegionFree(w->update);
    delete w;
  }
  t.live.clear();
  t.desktop.children.clear();
  t.classes.clear();
  t.cascade = 0;
  t.systemClasses = false;
}

bool HostRegisterClass(const HostWndClass* wc) {
  if (!wc || !wc->className || !*wc->className || !wc->proc || FindRegistered(wc->className)) return false;
  auto c = std::make_unique<ServerClass>();
  c->name = wc->className;
  c->style = wc->style;
  c->proc = wc->proc;
  c->windowExtra = wc->windowExtra;
  c->instance = wc->instance;
  c->icon = wc->icon;
  c->cursor = wc->cursor;
  c->background = wc->background;
  Table().classes.push_back(std::move(c));
  return true;
}

bool HostUnregisterClass(const char* name) {
  ServerClass* c = FindClass(name);
  if (!c) return false;
  // Windows hold a plain pointer to their class, so a class still used by a live window cannot be
  // removed.
  for (auto& [id, w] : Table().live)
    if (w->cls == c) return false;
  auto& list = Table().classes;
  list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
  return true;
}

bool HostClassExists(const char* name) { return FindClass(name) != nullptr; }

intptr_t HostGetClassLong(HostWindow* window, int32_t index) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return 0;
  switch (index) {
    case HostGclCursor: return reinterpret_cast<intptr_t>(w->cls->cursor);
    case HostGclIcon: return reinterpret_cast<intptr_t>(w->cls->icon);
    case HostGclBackground: return w->cls->background;
    default: return 0;
  }
}

// The value is stored in the class, so it changes for all windows of that class. The old value is
// returned, and an index not handled here changes nothing and gives 0.
intptr_t HostSetClassLong(HostWindow* window, int32_t index, intptr_t value) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return 0;
  intptr_t old = HostGetClassLong(window, index);
  switch (index) {
    case HostGclCursor: w->cls->cursor = reinterpret_cast<HostCursor*>(value); break;
    case HostGclIcon: w->cls->icon = reinterpret_cast<HostIcon*>(value); break;
    case HostGclBackground: w->cls->background = static_cast<int32_t>(value); break;
    default: return 0;
  }
  return old;
}

// Builds the record, links it, fixes its size, and then sends the creation messages in order:
// NcCreate, NcCalcSize, Create, Size, Move. Any handler may destroy the new window, so the handle
// is checked after each send, and null is returned if it is gone.
HostWindow* HostCreateWindowEx(uint32_t exStyle, const char* className, const char* title, uint32_t style, int32_t x,
                               int32_t y, int32_t cx, int32_t cy, HostWindow* parent, HostMenu* menu, void* instance,
                               void* createParams) {
  ServerClass* cls = FindClass(className);
  if (!cls) return nullptr;
  ServerWindow* parentRecord = ServerWindowFind(parent);
  if ((style & HostWsChild) && !parentRecord) return nullptr;
  // A parent handle that no longer names a window fails the call; it is not treated as having no
  // parent.
  if (parent && !parentRecord) return nullptr;

  WindowTable& t = Table();
  auto* w = new ServerWindow{};
  w->id = t.nextId++;
  w->cls = cls;
  w->proc = cls->proc;
  // The visible bit is held back, so the window stays hidden during its creation messages;
  // HostShowWindow sets it off at the end.
  w->style = style & ~HostWsVisible;
  w->exStyle = exStyle;
  w->instance = instance;
  w->menu = menu;
  if (style & HostWsChild) {
    w->parent = parentRecord;
    // For a child the menu argument carries its control id, so it is moved there and the menu is
    // cleared.
    w->controlId = reinterpret_cast<intptr_t>(menu);
    w->menu = nullptr;
  } else {
    w->parent = ServerDesktop();
    // An owner is always a top-level window: when a child is given as the parent, the window that
    // holds it becomes the owner.
    w->owner = parentRecord ? ServerWindowTopLevelOf(parentRecord) : nullptr;
  }
  // The record must be in the table before the first message, as procedures find it by its handle.
  t.live[w->id] = w;
  HostWindow* handle = ServerWindowHandle(w);
  // New children go below their siblings, so they stay in creation order, while a new top-level
  // window goes on top.
  ServerWindowLink(w, ServerWindowIsChild(w) ? HostHwndBottom : HostHwndTop);

  w->rect = InitialRect(w, x, y, cx, cy);
  // Only windows with a sizing frame, or that are neither popup nor child, have their size
  // limited. The handler may change the limits before they are applied.
  if ((w->style & HostWsThickFrame) || !(w->style & (HostWsPopup | HostWsChild))) {
    HostMinMaxInfo info = WindowPosDefaultMinMax(w);
    ServerSend(w, HostWmGetMinMaxInfo, 0, reinterpret_cast<HostLParam>(&info));
    if (!ServerWindowFind(handle)) return nullptr;
    WindowPosClampSize(&info, &w->rect);
  }
  w->normalRect = w->rect;
  w->client = w->rect;
  CompositorAttach(w);

  HostCreateStruct cs{createParams, instance, menu, parent, cy, cx, y, x, style, title ? title : "", className,
                      exStyle};
  // A zero answer refuses the window. It is then destroyed in the usual way, unless the handler
  // has already done so.
  if (!ServerSend(w, HostWmNcCreate, 0, reinterpret_cast<HostLParam>(&cs))) {
    if (ServerWindow* again = ServerWindowFind(handle)) DestroyTree(again);
    return nullptr;
  }
  if (!ServerWindowFind(handle)) return nullptr;
  // The handler gets the whole window rectangle and shrinks it to the client area, both relative
  // to the parent's client. Until this point the client equals the whole window.
  HostRect proposed = w->rect;
  ServerSend(w, HostWmNcCalcSize, 0, reinterpret_cast<HostLParam>(&proposed));
  if (!ServerWindowFind(handle)) return nullptr;
  w->client = proposed;
  FrameRedraw(w);
  // Only -1 stops the creation here; 0 and any other answer let it go on.
  if (ServerSend(w, HostWmCreate, 0, reinterpret_cast<HostLParam>(&cs)) == -1) {
    if (ServerWindow* again = ServerWindowFind(handle)) DestroyTree(again);
    return nullptr;
  }
  if (!ServerWindowFind(handle)) return nullptr;
  ServerSend(w, HostWmSize, 0, HostMakeLParam(w->client.right - w->client.left, w->client.bottom - w->client.top));
  if (!ServerWindowFind(handle)) return nullptr;
  ServerSend(w, HostWmMove, 0, HostMakeLParam(w->client.left, w->client.top));
  if (!ServerWindowFind(handle)) return nullptr;
  if (style & HostWsVisible) HostShowWindow(handle, HostSwShow);
  return ServerWindowFind(handle) ? handle : nullptr;
}

bool HostDestroyWindow(HostWindow* window) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w || w->destroying) return false;
  DestroyTree(w);
  return true;
}

bool HostIsWindow(HostWindow* window) { return ServerWindowFind(window) != nullptr; }

intptr_t HostGetWindowLong(HostWindow* window, int32_t index) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return 0;
  switch (index) {
    case HostGwlUserData: return w->userData;
    case HostGwlStyle: return static_cast<intptr_t>(w->style);
    case HostGwlExStyle: return static_cast<intptr_t>(w->exStyle);
    case HostGwlId: return w->controlId;
    case HostGwlWndProc: return reinterpret_cast<intptr_t>(w->proc);
    default: return 0;
  }
}

intptr_t HostSetWindowLong(HostWindow* window, int32_t index, intptr_t value) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return 0;
  intptr_t old = HostGetWindowLong(window, index);
  switch (index) {
    case HostGwlUserData: w->userData = value; break;
    case HostGwlId: w->controlId = value; break;
    case HostGwlWndProc:
      // A null procedure is ignored, so the window keeps the one it has; the old one is still
      // returned.
      if (value) w->proc = reinterpret_cast<HostWndProc>(value);
      break;
    case HostGwlStyle: {
      // Visibility, the disabled state and placement go through their own calls.
      constexpr uint32_t kKept = HostWsVisible | HostWsDisabled | HostWsMinimize | HostWsMaximize;
      // The kept bits come from the current style and the rest from the value. Setting a style
      // without HostWsVisible on a visible window therefore does not hide it.
      w->style = (static_cast<uint32_t>(value) & ~kKept) | (w->style & kKept);
      break;
    }
    case HostGwlExStyle: w->exStyle = static_cast<uint32_t>(value); break;
    default: return 0;
  }
  return old;
}

bool HostSetWindowText(HostWindow* window, const char* text) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return false;
  w->text = text ? text : "";
  FrameRedraw(w);
  DisplayWindowTitleChanged(w);
  return true;
}

int32_t HostGetWindowText(HostWindow* window, char* buffer, int32_t size) {
  int32_t n = 0;
  ServerWindow* w = ServerWindowFind(window);
  if (!w) {
    CopyText("", buffer, size, &n);
    return 0;
  }
  CopyText(w->text, buffer, size, &n);
  return n;
}

int32_t HostGetClassName(HostWindow* window, char* buffer, int32_t size) {
  int32_t n = 0;
  ServerWindow* w = ServerWindowFind(window);
  CopyText(w ? w->cls->name : std::string(), buffer, size, &n);
  return n;
}

// A child answers with its parent and any other window with its owner, which may be null.
HostWindow* HostGetParent(HostWindow* window) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return nullptr;
  return ServerWindowIsChild(w) ? ServerWindowHandle(w->parent) : ServerWindowHandle(w->owner);
}

HostWindow* HostGetWindow(HostWindow* window, uint32_t cmd) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return nullptr;
  // These two need no place among the siblings, so they are answered before the list is searched.
  if (cmd == HostGwChild) return w->children.empty() ? nullptr : ServerWindowHandle(w->children.front());
  if (cmd == HostGwOwner) return ServerWindowHandle(w->owner);
  auto& list = w->parent->children;
  auto it = std::find(list.begin(), list.end(), w);
  if (it == list.end()) return nullptr;
  switch (cmd) {
    case HostGwHwndFirst: return ServerWindowHandle(list.front());
    case HostGwHwndLast: return ServerWindowHandle(list.back());
    case HostGwHwndNext: return it + 1 == list.end() ? nullptr : ServerWindowHandle(*(it + 1));
    case HostGwHwndPrev: return it == list.begin() ? nullptr : ServerWindowHandle(*(it - 1));
    default: return nullptr;
  }
}

HostWindow* HostGetTopWindow(HostWindow* parent) {
  ServerWindow* p = parent ? ServerWindowFind(parent) : ServerDesktop();
  if (!p || p->children.empty()) return nullptr;
  return ServerWindowHandle(p->children.front());
}

// Null stands for the desktop, as it does in ServerWindowHandle and HostGetTopWindow.
HostWindow* HostGetDesktopWindow() { return nullptr; }

bool HostIsChild(HostWindow* parent, HostWindow* window) {
  ServerWindow* p = ServerWindowFind(parent);
  ServerWindow* w = ServerWindowFind(window);
  if (!p || !w || p == w) return false;
  // The walk stops at the first window without the child style, so an owned window does not count
  // as a child of its owner.
  for (ServerWindow* a = w; a && ServerWindowIsChild(a); a = a->parent)
    if (a->parent == p) return true;
  return false;
}

bool HostEnableWindow(HostWindow* window, bool enable) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return false;
  bool wasDisabled = (w->style & HostWsDisabled) != 0;
  // Nothing is sent when the state already fits. For a disabled window and enable false, both
  // sides are true and the call returns at once.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) {
    w->style &= ~HostWsDisabled;
  } else {
    w->style |= HostWsDisabled;
    // The disabled bit is already set when the window manager is told. The record may be gone
    // after that, so it is checked before the enable message.
    WmWindowDisabled(w);
    if (!ServerWindowFind(window)) return wasDisabled;
  }
  ServerSend(w, HostWmEnable, enable ? 1 : 0, 0);
  return wasDisabled;
}

bool HostIsWindowEnabled(HostWindow* window) {
  ServerWindow* w = ServerWindowFind(window);
  return w && !(w->style & HostWsDisabled);
}

bool HostIsWindowVisible(HostWindow* window) { return ServerWindowIsShown(ServerWindowFind(window)); }
bool HostIsIconic(HostWindow* window) { return ServerWindowIsMinimized(ServerWindowFind(window)); }
bool HostIsZoomed(HostWindow* window) { return ServerWindowIsMaximized(ServerWindowFind(window)); }

bool HostGetWindowRect(HostWindow* window, HostRect* out) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w || !out) return false;
  *out = ServerWindowScreenRect(w);
  return true;
}

HostRect HostScreenRect() {
  const HostSurface* screen = HostScreen()->surface;
  return HostRect{0, 0, screen->width, screen->height};
}

bool HostGetClientRect(HostWindow* window, HostRect* out) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w || !out) return false;
  *out = HostRect{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return true;
}

bool HostClientToScreen(HostWindow* window, HostPoint* p) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w || !p) return false;
  // The client's screen corner is added here, and HostScreenToClient subtracts the same corner, so
  // the two undo each other while the window stays in place.
  HostRect c = ServerWindowScreenClient(w);
  p->x += c.left;
  p->y += c.top;
  return true;
}

bool HostScreenToClient(HostWindow* window, HostPoint* p) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w || !p) return false;
  HostRect c = ServerWindowScreenClient(w);
  p->x -= c.left;
  p->y -= c.top;
  return true;
}

HostWindow* HostWindowFromPoint(HostPoint pt) { return ServerWindowHandle(WmWindowAt(pt)); }

HostLResult HostSendMessage(HostWindow* window, uint32_t message, HostWParam wParam, HostLParam lParam) {
  return ServerSend(ServerWindowFind(window), message, wParam, lParam);
}

// Runs the given procedure, not the window's current one, so a replacement procedure can pass
// messages on to the one it replaced.
HostLResult HostCallWindowProc(HostWndProc proc, HostWindow* window, uint32_t message, HostWParam wParam,
                               HostLParam lParam) {
  if (!proc || !ServerWindowFind(window)) return 0;
  return proc(window, message, wParam, lParam);
}

// Puts the whole window system back to its starting state. The compositor is reset while the
// window records still exist, and the headless display is started last, giving a 1024 x 768
// screen.
void HostWindowServerReset() {
  CompositorReset();
  ServerWindowsReset();
  MenuTrackingReset();
  MenuReset();
  DialogReset();
  QueueReset();
  WmReset();
  KeyboardReset();
  HostKeyboardSetLayout(HostKeyLayoutUs());
  CursorReset();
  DisplayReset();
  HostHeadlessReset();
  HostHeadlessStart(1024, 768);
}
