// The window system's vocabulary: message numbers, window and class styles, the records messages carry, and the
// window procedure type. Numbers and layouts are those the program's window procedures are written against;
// a handle is opaque, and a handle that is null or names a destroyed window is refused by every call.
#pragma once
#include <cstdint>

#include "host/raster/region.h"
#include "host/raster/shapes.h"

struct HostWindow;  // a window handle: never dereferenced outside the window system
struct HostDc;
struct HostCursor;
struct HostIcon;
struct HostMenu;

using HostWParam = uintptr_t;
using HostLParam = intptr_t;
using HostLResult = intptr_t;
using HostWndProc = HostLResult (*)(HostWindow* window, uint32_t message, HostWParam wParam, HostLParam lParam);

// Insertion points of HostSetWindowPos.
inline HostWindow* const HostHwndTop = nullptr;
inline HostWindow* const HostHwndBottom = reinterpret_cast<HostWindow*>(1);

enum HostMessageId : uint32_t {
  HostWmNull = 0x0000,
  HostWmCreate = 0x0001,
  HostWmDestroy = 0x0002,
  HostWmMove = 0x0003,
  HostWmSize = 0x0005,
  HostWmActivate = 0x0006,
  HostWmSetFocus = 0x0007,
  HostWmKillFocus = 0x0008,
  HostWmEnable = 0x000A,
  HostWmSetText = 0x000C,
  HostWmGetText = 0x000D,
  HostWmGetTextLength = 0x000E,
  HostWmPaint = 0x000F,
  HostWmClose = 0x0010,
  HostWmQuit = 0x0012,
  HostWmEraseBkgnd = 0x0014,
  HostWmShowWindow = 0x0018,
  HostWmActivateApp = 0x001C,
  HostWmCancelMode = 0x001F,
  HostWmSetCursor = 0x0020,
  HostWmGetMinMaxInfo = 0x0024,
  HostWmSetFont = 0x0030,
  HostWmGetFont = 0x0031,
  HostWmWindowPosChanging = 0x0046,
  HostWmWindowPosChanged = 0x0047,
  HostWmNcCreate = 0x0081,
  HostWmNcDestroy = 0x0082,
  HostWmNcCalcSize = 0x0083,
  HostWmNcHitTest = 0x0084,
  HostWmNcActivate = 0x0086,
  HostWmGetDlgCode = 0x0087,
  HostWmNcMouseMove = 0x00A0,
  HostWmNcLButtonDown = 0x00A1,
  HostWmNcLButtonUp = 0x00A2,
  HostWmNcLButtonDblClk = 0x00A3,
  HostWmNcRButtonDown = 0x00A4,
  HostWmNcRButtonUp = 0x00A5,
  HostWmKeyDown = 0x0100,
  HostWmKeyUp = 0x0101,
  HostWmChar = 0x0102,
  HostWmDeadChar = 0x0103,
  HostWmSysKeyDown = 0x0104,
  HostWmSysKeyUp = 0x0105,
  HostWmSysChar = 0x0106,
  HostWmSysDeadChar = 0x0107,
  HostWmKeyLast = 0x0108,
  HostWmInitDialog = 0x0110,
  HostWmCommand = 0x0111,
  HostWmSysCommand = 0x0112,
  HostWmTimer = 0x0113,
  HostWmHScroll = 0x0114,
  HostWmVScroll = 0x0115,
  HostWmMenuChar = 0x0120,
  HostWmMouseMove = 0x0200,
  HostWmLButtonDown = 0x0201,
  HostWmLButtonUp = 0x0202,
  HostWmLButtonDblClk = 0x0203,
  HostWmRButtonDown = 0x0204,
  HostWmRButtonUp = 0x0205,
  HostWmRButtonDblClk = 0x0206,
  HostWmMButtonDown = 0x0207,
  HostWmMButtonUp = 0x0208,
  HostWmCaptureChanged = 0x0215,
  HostWmEnterSizeMove = 0x0231,
  HostWmExitSizeMove = 0x0232,
  HostWmCut = 0x0300,
  HostWmCopy = 0x0301,
  HostWmPaste = 0x0302,
  HostWmClear = 0x0303,
  HostWmQueryNewPalette = 0x030F,
  HostWmUser = 0x0400,
};

// Messages of the native controls: edit fields, buttons and scroll bars.
enum HostControlMessageId : uint32_t {
  HostEmGetSel = 0x00B0,
  HostEmSetSel = 0x00B1,
  HostEmGetRect = 0x00B2,
  HostEmSetRect = 0x00B3,
  HostEmGetLineCount = 0x00BA,
  HostEmLineIndex = 0x00BB,
  HostEmLineLength = 0x00C1,
  HostEmReplaceSel = 0x00C2,
  HostEmGetLine = 0x00C4,
  HostSbmSetPos = 0x00E0,
  HostSbmGetPos = 0x00E1,
  HostSbmSetRange = 0x00E2,
  HostSbmGetRange = 0x00E3,
  HostSbmSetRangeRedraw = 0x00E6,
  HostBmSetStyle = 0x00F4,
  HostEmLimitText = 0x00C5,
  HostCbAddString = 0x0143,
  HostCbGetCount = 0x0146,
  HostCbGetCurSel = 0x0147,
  HostCbGetLbText = 0x0148,
  HostCbGetLbTextLen = 0x0149,
  HostCbResetContent = 0x014B,
  HostCbSetCurSel = 0x014E,
  HostCbShowDropDown = 0x014F,
  HostCbGetItemHeight = 0x0154,
  HostCbGetDroppedState = 0x0157,
  HostLbAddString = 0x0180,
  HostLbResetContent = 0x0184,
  HostLbSetCurSel = 0x0186,
  HostLbGetCurSel = 0x0188,
  HostLbGetText = 0x0189,
  HostLbGetTextLen = 0x018A,
  HostLbGetCount = 0x018B,
  HostLbGetTopIndex = 0x018E,
  HostLbSetTopIndex = 0x0197,
  HostLbGetItemHeight = 0x01A1,
};

// List and combo box answers for a missing item or a failure.
constexpr intptr_t HostLbErr = -1;
constexpr intptr_t HostCbErr = -1;

// Notifications in the high word of WM_COMMAND's wParam: edit fields, list boxes (LBS_NOTIFY) and combo boxes.
enum HostNotification : uint32_t {
  HostEnSetFocus = 0x0100,
  HostEnKillFocus = 0x0200,
  HostEnChange = 0x0300,
  HostLbnSelChange = 1,
  HostLbnDblClk = 2,
  HostLbnSetFocus = 4,
  HostLbnKillFocus = 5,
  HostCbnSelChange = 1,
  HostCbnSetFocus = 3,
  HostCbnKillFocus = 4,
  HostCbnDropDown = 7,
  HostCbnCloseUp = 8,
};

// The notification a button sends its parent (in the high word of WM_COMMAND's wParam) when it is clicked.
constexpr uint32_t HostBnClicked = 0;

enum HostWindowStyle : uint32_t {
  HostWsOverlapped = 0x00000000,
  HostWsPopup = 0x80000000,
  HostWsChild = 0x40000000,
  HostWsMinimize = 0x20000000,
  HostWsVisible = 0x10000000,
  HostWsDisabled = 0x08000000,
  HostWsClipSiblings = 0x04000000,
  HostWsClipChildren = 0x02000000,
  HostWsMaximize = 0x01000000,
  HostWsCaption = 0x00C00000,  // border and dialog frame
  HostWsBorder = 0x00800000,
  HostWsDlgFrame = 0x00400000,
  HostWsVScroll = 0x00200000,
  HostWsHScroll = 0x00100000,
  HostWsSysMenu = 0x00080000,
  HostWsThickFrame = 0x00040000,
  HostWsMinimizeBox = 0x00020000,
  HostWsMaximizeBox = 0x00010000,
  HostWsTabStop = 0x00010000,  // on dialog controls
  HostWsGroup = 0x00020000,    // on dialog controls
  HostWsOverlappedWindow = 0x00CF0000,
  HostDsModalFrame = 0x00000080,  // dialog templates: a thick dialog frame
  HostSsCenter = 0x00000001,      // static controls: centred text
  HostEsMultiline = 0x00000004,   // edit fields
  HostBsDefPushButton = 0x00000001,  // buttons: the default button's thick frame
  HostSbsVert = 0x00000001,       // scroll-bar controls: vertical
  HostSsNoPrefix = 0x00000080,    // static controls: '&' shown as it is
  HostEsAutoHScroll = 0x00000080, // edit fields: a single line scrolled sideways
  HostLbsNotify = 0x00000001,     // list boxes: notify the parent
  HostCbsDropDownList = 0x00000003,  // combo boxes: a field and a dropped list, no typing
};

enum HostClassStyle : uint32_t {
  HostCsVRedraw = 0x0001,
  HostCsHRedraw = 0x0002,
  HostCsDblClks = 0x0008,
  HostCsOwnDc = 0x0020,
};

inline constexpr int32_t HostCwUseDefault = static_cast<int32_t>(0x80000000u);

enum HostWindowLongIndex : int32_t {
  HostGwlWndProc = -4,
  HostGwlId = -12,
  HostGwlStyle = -16,
  HostGwlExStyle = -20,
  HostGwlUserData = -21,
};

enum HostClassLongIndex : int32_t {
  HostGclBackground = -10,  // a system colour index + 1, or 0
  HostGclCursor = -12,
  HostGclIcon = -14,
};

enum HostGetWindowCmd : uint32_t {
  HostGwHwndFirst = 0,
  HostGwHwndLast = 1,
  HostGwHwndNext = 2,
  HostGwHwndPrev = 3,
  HostGwOwner = 4,
  HostGwChild = 5,
};

enum HostSwpFlag : uint32_t {
  HostSwpNoSize = 0x0001,
  HostSwpNoMove = 0x0002,
  HostSwpNoZOrder = 0x0004,
  HostSwpNoRedraw = 0x0008,
  HostSwpNoActivate = 0x0010,
  HostSwpFrameChanged = 0x0020,
  HostSwpShowWindow = 0x0040,
  HostSwpHideWindow = 0x0080,
};

enum HostShowCmd : int32_t {
  HostSwHide = 0,
  HostSwShowNormal = 1,
  HostSwShowMinimized = 2,
  HostSwShowMaximized = 3,
  HostSwShowNoActivate = 4,
  HostSwShow = 5,
  HostSwMinimize = 6,
  HostSwShowMinNoActive = 7,
  HostSwShowNa = 8,
  HostSwRestore = 9,
};

enum HostHitCode : int32_t {
  HostHtError = -2,
  HostHtTransparent = -1,
  HostHtNowhere = 0,
  HostHtClient = 1,
  HostHtCaption = 2,
  HostHtSysMenu = 3,
  HostHtMenu = 5,  // the menu bar
  HostHtHScroll = 6,
  HostHtVScroll = 7,
  HostHtMinButton = 8,
  HostHtMaxButton = 9,
  HostHtLeft = 10,
  HostHtRight = 11,
  HostHtTop = 12,
  HostHtTopLeft = 13,
  HostHtTopRight = 14,
  HostHtBottom = 15,
  HostHtBottomLeft = 16,
  HostHtBottomRight = 17,
  HostHtBorder = 18,
};

enum HostSysCommand : uint32_t {
  HostScSize = 0xF000,
  HostScMove = 0xF010,
  HostScMinimize = 0xF020,
  HostScMaximize = 0xF030,
  HostScNextWindow = 0xF040,
  HostScMouseMenu = 0xF090,  // a press on the menu bar (low bits: the hit code) starts the menu loop
  HostScClose = 0xF060,
  HostScKeyMenu = 0xF100,
  HostScRestore = 0xF120,
};

// The high word of a WM_MENUCHAR answer: what the menu loop does with a character no item answers to.
enum HostMenuCharAnswer : uint32_t {
  HostMncIgnore = 0,   // beep
  HostMncClose = 1,    // close the menu
  HostMncExecute = 2,  // choose the item at the low word's position
  HostMncSelect = 3,   // select it
};

enum HostScrollBarId : int32_t {
  HostSbHorz = 0,
  HostSbVert = 1,
  HostSbCtl = 2,  // a scroll-bar control itself
};

enum HostScrollCode : uint32_t {
  HostSbLineUp = 0,
  HostSbLineDown = 1,
  HostSbPageUp = 2,
  HostSbPageDown = 3,
  HostSbThumbPosition = 4,
  HostSbThumbTrack = 5,
  HostSbTop = 6,
  HostSbBottom = 7,
  HostSbEndScroll = 8,
};

enum HostMouseKeyFlag : uint32_t {
  HostMkLButton = 0x0001,
  HostMkRButton = 0x0002,
  HostMkShift = 0x0004,
  HostMkControl = 0x0008,
  HostMkMButton = 0x0010,
};

enum HostActivateState : uint32_t {
  HostWaInactive = 0,
  HostWaActive = 1,
  HostWaClickActive = 2,
};

enum HostDlgCode : uint32_t {
  HostDlgcWantArrows = 0x0001,
  HostDlgcWantTab = 0x0002,
  HostDlgcWantAllKeys = 0x0004,
  HostDlgcWantChars = 0x0080,
  HostDlgcDefPushButton = 0x0010,
  HostDlgcUndefPushButton = 0x0020,
  HostDlgcStatic = 0x0100,
  HostDlgcButton = 0x2000,
};

// Dialog command ids.
enum HostDialogId : uint32_t {
  HostIdOk = 1,
  HostIdCancel = 2,
  HostIdYes = 6,
  HostIdNo = 7,
};

enum HostPeekFlag : uint32_t {
  HostPmNoRemove = 0x0000,
  HostPmRemove = 0x0001,
};

struct HostMsg {
  HostWindow* window;  // null for a message to the thread (WM_QUIT)
  uint32_t message;
  HostWParam wParam;
  HostLParam lParam;
  uint32_t time;
  HostPoint pt;  // the pointer in screen pixels when the message was made
};

struct HostCreateStruct {
  void* createParams;
  void* instance;
  HostMenu* menu;
  HostWindow* parent;
  int32_t cy;
  int32_t cx;
  int32_t y;
  int32_t x;
  uint32_t style;
  const char* name;
  const char* className;
  uint32_t exStyle;
};

struct HostMinMaxInfo {
  HostPoint reserved;
  HostPoint maxSize;
  HostPoint maxPosition;
  HostPoint minTrackSize;
  HostPoint maxTrackSize;
};

struct HostWindowPos {
  HostWindow* window;
  HostWindow* insertAfter;
  int32_t x;
  int32_t y;
  int32_t cx;
  int32_t cy;
  uint32_t flags;
};

// WM_NCCALCSIZE with wParam true: rects[0] holds the proposed window rectangle (in the parent's client
// coordinates) and is replaced by the client rectangle.
struct HostNcCalcSizeParams {
  HostRect rects[3];
  HostWindowPos* pos;
};

struct HostPaintStruct {
  HostDc* dc;
  bool erase;
  HostRect paint;  // bounding box of the update region, client coordinates
};

struct HostWindowPlacement {
  uint32_t flags;
  int32_t showCmd;  // HostSwShowNormal, HostSwShowMinimized or HostSwShowMaximized
  HostPoint minPosition;
  HostPoint maxPosition;
  HostRect normalPosition;
};

struct HostWndClass {
  uint32_t style;
  HostWndProc proc;
  int32_t classExtra;
  int32_t windowExtra;
  void* instance;
  HostIcon* icon;
  HostCursor* cursor;
  int32_t background;  // system colour index + 1, or 0 for none
  const char* menuName;
  const char* className;
};

// Packing of message parameters.
constexpr uint32_t HostLoWord(uintptr_t v) { return static_cast<uint32_t>(v & 0xFFFF); }
constexpr uint32_t HostHiWord(uintptr_t v) { return static_cast<uint32_t>((v >> 16) & 0xFFFF); }
constexpr HostLParam HostMakeLParam(int32_t lo, int32_t hi) {
  return static_cast<HostLParam>(static_cast<uint32_t>(lo & 0xFFFF) | (static_cast<uint32_t>(hi & 0xFFFF) << 16));
}
constexpr int32_t HostPointX(HostLParam lp) { return static_cast<int16_t>(lp & 0xFFFF); }
constexpr int32_t HostPointY(HostLParam lp) { return static_cast<int16_t>((lp >> 16) & 0xFFFF); }
