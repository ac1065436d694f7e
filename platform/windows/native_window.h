// Native child windows for the kit's native-backed controls ("button", "edit", "scrollbar"): made inside a
// window record with a control id, placed, shown, enabled, given a font and a text, subclassed and sent
// messages, with the focus and the mouse capture they take. A handle that is null or destroyed is refused by
// every call. Texts handed to a native window get CR LF line ends; texts read back have LF only.
#pragma once
#include <cstdint>

struct WindowRecord;
struct HostFont;
struct HostWindow;

// A native window procedure (the controls replace and call them).
using NativeProcFn = intptr_t (*)(HostWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The messages, styles and codes the kit's native classes use.
enum NativeMessage : uint32_t {
  NativeWmSetFocus = 0x0007,
  NativeWmKillFocus = 0x0008,
  NativeWmSetText = 0x000C,
  NativeWmPaint = 0x000F,
  NativeWmSetFont = 0x0030,
  NativeWmKeyDown = 0x0100,
  NativeWmChar = 0x0102,
  NativeWmSysKeyDown = 0x0104,
  NativeWmLButtonDown = 0x0201,
  NativeWmLButtonUp = 0x0202,
  NativeWmRButtonDown = 0x0204,
  NativeWmMButtonDown = 0x0207,
  NativeWmCut = 0x0300,
  NativeWmCopy = 0x0301,
  NativeWmPaste = 0x0302,
  NativeEmGetSel = 0x00B0,
  NativeEmSetSel = 0x00B1,
  NativeEmSetRect = 0x00B3,
  NativeEmReplaceSel = 0x00C2,
  NativeBmSetStyle = 0x00F4,
};

enum NativeStyle : uint32_t {
  NativeWsChild = 0x40000000,
  NativeWsBorder = 0x00800000,
  NativeEsMultiline = 0x00000004,
  NativeSbsVert = 0x00000001,
  NativeBsPushButton = 0x00000000,
  NativeBsDefPushButton = 0x00000001,
};

// The id a native window is given while it goes away: the window procedure ignores its notifications.
constexpr int32_t NativeIdGoingAway = 3565;

HostWindow* NativeWindowCreate(WindowRecord* parent, const char* className, uint32_t style, int16_t x, int16_t y,
                               int16_t width, int16_t height, int32_t id);
void NativeWindowDestroy(HostWindow* native);
void NativeWindowSetId(HostWindow* native, int32_t id);
bool NativeWindowIsAlive(HostWindow* native);
intptr_t NativeSend(HostWindow* native, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Replaces the window procedure; the previous one.
NativeProcFn NativeWindowSubclass(HostWindow* native, NativeProcFn proc);
intptr_t NativeCallProc(NativeProcFn proc, HostWindow* native, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Size or position only: no activation, no redraw, no change of z-order.
void NativeWindowSetSize(HostWindow* native, int16_t width, int16_t height);
void NativeWindowSetPos(HostWindow* native, int16_t x, int16_t y);
void NativeWindowShow(HostWindow* native, bool show);
void NativeWindowInvalidate(HostWindow* native);  // without erasing
void NativeWindowEnable(HostWindow* native, bool enable);
void NativeWindowSetText(HostWindow* native, const char* text);
void NativeWindowSetFont(HostWindow* native, HostFont* font, bool redraw);

void NativeSetFocus(HostWindow* native);
// The focus to a window record, or to the main window for null.
void NativeFocusWindow(WindowRecord* w);
HostWindow* NativeFocus();
void NativeSetCapture(HostWindow* native);
void NativeReleaseCapture();
HostWindow* NativeCapture();
void NativeWindowSize(HostWindow* native, int16_t* width, int16_t* height);

// Scroll-bar controls: the range 0 to max and the position.
void NativeScrollSetRange(HostWindow* native, int32_t max, bool redraw);
void NativeScrollSetPos(HostWindow* native, int32_t pos, bool redraw);
// Edit fields: every line as typed, each followed by LF but the last (a new string for StrFree).
char* NativeEditReadLines(HostWindow* native);

// The client point of a mouse message.
inline int16_t NativePointX(intptr_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
inline int16_t NativePointY(intptr_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }
