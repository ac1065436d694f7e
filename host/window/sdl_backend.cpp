/*
 * Shows the composed screen in one SDL window and turns SDL's events into HostInput calls.
 * HostSdlDisplayOpen starts SDL, creates a hidden window, configures the host screen to its pixel
 * size, builds the key layout and installs the function table; from then on the window system
 * drives everything through that table. Input positions are scaled from window points to pixels on
 * the way in, and cursor positions back to points on the way out. All functions share gSdl, so the
 * table may be in use only between a successful open and the close.
 */
#include "host/window/sdl_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/raster/device.h"
#include "host/window/compositor.h"
#include "host/window/cursor.h"
#include "host/window/key_layout.h"
#include "host/window/keyboard.h"
#include "host/window/screen_backend.h"
#include "host/window/window_manager.h"

namespace {

constexpr int32_t kDefaultWidth = 1024;
constexpr int32_t kDefaultHeight = 768;
constexpr int32_t kEvdevToX = 8;  // X keycodes are the kernel's key codes plus 8

// A physical key: SDL's scancode, the kernel key code under it, and the virtual key it has on any layout
// (letter keys take the letter their layout gives them instead).
struct PhysicalKey {
  SDL_Scancode scancode;
  uint8_t evdev;
  uint8_t vk;
};

// Scancodes missing here keep virtual key 0 and their events are dropped. The main and keypad
// Enter keys share one virtual key and are told apart by the extended flag.
const PhysicalKey kKeys[] = {
    {SDL_SCANCODE_A, 30, 'A'}, {SDL_SCANCODE_B, 48, 'B'}, {SDL_SCANCODE_C, 46, 'C'}, {SDL_SCANCODE_D, 32, 'D'},
    {SDL_SCANCODE_E, 18, 'E'}, {SDL_SCANCODE_F, 33, 'F'}, {SDL_SCANCODE_G, 34, 'G'}, {SDL_SCANCODE_H, 35, 'H'},
    {SDL_SCANCODE_I, 23, 'I'}, {SDL_SCANCODE_J, 36, 'J'}, {SDL_SCANCODE_K, 37, 'K'}, {SDL_SCANCODE_L, 38, 'L'},
    {SDL_SCANCODE_M, 50, 'M'}, {SDL_SCANCODE_N, 49, 'N'}, {SDL_SCANCODE_O, 24, 'O'}, {SDL_SCANCODE_P, 25, 'P'},
    {SDL_SCANCODE_Q, 16, 'Q'}, {SDL_SCANCODE_R, 19, 'R'}, {SDL_SCANCODE_S, 31, 'S'}, {SDL_SCANCODE_T, 20, 'T'},
    {SDL_SCANCODE_U, 22, 'U'}, {SDL_SCANCODE_V, 47, 'V'}, {SDL_SCANCODE_W, 17, 'W'}, {SDL_SCANCODE_X, 45, 'X'},
    {SDL_SCANCODE_Y, 21, 'Y'}, {SDL_SCANCODE_Z, 44, 'Z'},
    {SDL_SCANCODE_1, 2, '1'}, {SDL_SCANCODE_2, 3, '2'}, {SDL_SCANCODE_3, 4, '3'}, {SDL_SCANCODE_4, 5, '4'},
    {SDL_SCANCODE_5, 6, '5'}, {SDL_SCANCODE_6, 7, '6'}, {SDL_SCANCODE_7, 8, '7'}, {SDL_SCANCODE_8, 9, '8'},
    {SDL_SCANCODE_9, 10, '9'}, {SDL_SCANCODE_0, 11, '0'},
    {SDL_SCANCODE_RETURN, 28, HostVkReturn}, {SDL_SCANCODE_ESCAPE, 1, HostVkEscape},
    {SDL_SCANCODE_BACKSPACE, 14, HostVkBack}, {SDL_SCANCODE_TAB, 15, HostVkTab}, {SDL_SCANCODE_SPACE, 57, HostVkSpace},
    {SDL_SCANCODE_MINUS, 12, HostVkOemMinus}, {SDL_SCANCODE_EQUALS, 13, HostVkOemPlus},
    {SDL_SCANCODE_LEFTBRACKET, 26, HostVkOem4}, {SDL_SCANCODE_RIGHTBRACKET, 27, HostVkOem6},
    {SDL_SCANCODE_BACKSLASH, 43, HostVkOem5}, {SDL_SCANCODE_SEMICOLON, 39, HostVkOem1},
    {SDL_SCANCODE_APOSTROPHE, 40, HostVkOem7}, {SDL_SCANCODE_GRAVE, 41, HostVkOem3},
    {SDL_SCANCODE_COMMA, 51, HostVkOemComma}, {SDL_SCANCODE_PERIOD, 52, HostVkOemPeriod},
    {SDL_SCANCODE_SLASH, 53, HostVkOem2}, {SDL_SCANCODE_NONUSBACKSLASH, 86, HostVkOem102},
    {SDL_SCANCODE_CAPSLOCK, 58, HostVkCapital},
    {SDL_SCANCODE_F1, 59, 0x70}, {SDL_SCANCODE_F2, 60, 0x71}, {SDL_SCANCODE_F3, 61, 0x72}, {SDL_SCANCODE_F4, 62, 0x73},
    {SDL_SCANCODE_F5, 63, 0x74}, {SDL_SCANCODE_F6, 64, 0x75}, {SDL_SCANCODE_F7, 65, 0x76}, {SDL_SCANCODE_F8, 66, 0x77},
    {SDL_SCANCODE_F9, 67, 0x78}, {SDL_SCANCODE_F10, 68, 0x79}, {SDL_SCANCODE_F11, 87, 0x7A}, {SDL_SCANCODE_F12, 88, 0x7B},
    {SDL_SCANCODE_INSERT, 110, HostVkInsert}, {SDL_SCANCODE_HOME, 102, HostVkHome}, {SDL_SCANCODE_PAGEUP, 104, HostVkPrior},
    {SDL_SCANCODE_DELETE, 111, HostVkDelete}, {SDL_SCANCODE_END, 107, HostVkEnd}, {SDL_SCANCODE_PAGEDOWN, 109, HostVkNext},
    {SDL_SCANCODE_RIGHT, 106, HostVkRight}, {SDL_SCANCODE_LEFT, 105, HostVkLeft}, {SDL_SCANCODE_DOWN, 108, HostVkDown},
    {SDL_SCANCODE_UP, 103, HostVkUp}, {SDL_SCANCODE_NUMLOCKCLEAR, 69, HostVkNumLock},
    {SDL_SCANCODE_KP_DIVIDE, 98, HostVkDivide}, {SDL_SCANCODE_KP_MULTIPLY, 55, HostVkMultiply},
    {SDL_SCANCODE_KP_MINUS, 74, HostVkSubtract}, {SDL_SCANCODE_KP_PLUS, 78, HostVkAdd},
    {SDL_SCANCODE_KP_ENTER, 96, HostVkReturn}, {SDL_SCANCODE_KP_0, 82, HostVkNumpad0},
    {SDL_SCANCODE_KP_1, 79, HostVkNumpad0 + 1}, {SDL_SCANCODE_KP_2, 80, HostVkNumpad0 + 2},
    {SDL_SCANCODE_KP_3, 81, HostVkNumpad0 + 3}, {SDL_SCANCODE_KP_4, 75, HostVkNumpad0 + 4},
    {SDL_SCANCODE_KP_5, 76, HostVkNumpad0 + 5}, {SDL_SCANCODE_KP_6, 77, HostVkNumpad0 + 6},
    {SDL_SCANCODE_KP_7, 71, HostVkNumpad0 + 7}, {SDL_SCANCODE_KP_8, 72, HostVkNumpad0 + 8},
    {SDL_SCANCODE_KP_9, 73, HostVkNumpad0 + 9}, {SDL_SCANCODE_KP_PERIOD, 83, HostVkDecimal},
    {SDL_SCANCODE_LCTRL, 29, HostVkLControl}, {SDL_SCANCODE_LSHIFT, 42, HostVkLShift}, {SDL_SCANCODE_LALT, 56, HostVkLMenu},
    {SDL_SCANCODE_RCTRL, 97, HostVkRControl}, {SDL_SCANCODE_RSHIFT, 54, HostVkRShift}, {SDL_SCANCODE_RALT, 100, HostVkRMenu},
};

// A null window means the display is closed. The X connection is borrowed from SDL and is null
// when SDL runs on another video system. The SDL cursors are owned here and freed at close; the
// HostCursor pointers serve only as keys.
struct SdlDisplay {
  SDL_Window* window = nullptr;
  int32_t pixelWidth = kDefaultWidth;
  int32_t pixelHeight = kDefaultHeight;
  Display* x11 = nullptr;
  uint8_t vkOf[SDL_NUM_SCANCODES] = {};  // the virtual key of each scancode on the current layout
  std::map<const HostCursor*, SDL_Cursor*> cursors;
};

SdlDisplay gSdl;

// Drawable pixels per window point, across and down.
void Scale(float* sx, float* sy) {
  // With 2000 pixels across a window 1000 points wide the factor is 2. A window that reports no
  // size gets 1, which also keeps SetCursorPos from dividing by zero.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(gSdl.window, &ww, &wh);
  *sx = ww > 0 ? static_cast<float>(gSdl.pixelWidth) / static_cast<float>(ww) : 1.0f;
  *sy = wh > 0 ? static_cast<float>(gSdl.pixelHeight) / static_cast<float>(wh) : 1.0f;
}

void ToPixels(int32_t x, int32_t y, int32_t* px, int32_t* py) {
  float sx = 1, sy = 1;
  Scale(&sx, &sy);
  *px = static_cast<int32_t>(static_cast<float>(x) * sx);
  *py = static_cast<int32_t>(static_cast<float>(y) * sy);
}

// A keysym as a character of the 8-bit set, and whether it is a dead key (then the accent it stands for).
uint8_t KeysymChar(KeySym s, bool* dead) {
  *dead = false;
  // Keysyms in these two ranges equal their Latin-1 codes, so they pass through unchanged.
  if ((s >= 0x20 && s <= 0x7E) || (s >= 0xA0 && s <= 0xFF)) return static_cast<uint8_t>(s);
  // Dead keysyms lie outside Latin-1 and are mapped to the spacing accent: 0xFE51, the dead acute,
  // gives 0xB4.
  static const std::pair<KeySym, uint8_t> kDead[] = {{0xFE50, '`'}, {0xFE51, 0xB4}, {0xFE52, '^'}, {0xFE53, '~'},
                                                     {0xFE57, 0xA8}, {0xFE58, 0xB0}, {0xFE5B, 0xB8}};
  for (auto [sym, accent] : kDead)
    if (s == sym) {
      *dead = true;
      return accent;
    }
  static const std::pair<KeySym, uint8_t> kControl[] = {{0xFF08, 8}, {0xFF09, 9}, {0xFF0D, 13}, {0xFF1B, 27},
                                                        {0xFF8D, 13}, {0xFFAA, '*'}, {0xFFAB, '+'}, {0xFFAD, '-'},
                                                        {0xFFAE, '.'}, {0xFFAC, ','}, {0xFFAF, '/'}};
  for (auto [sym, c] : kControl)
    if (s == sym) return c;
  // Keypad digits have keysyms of their own in a row: 0xFFB5 gives '5'.
  if (s >= 0xFFB0 && s <= 0xFFB9) return static_cast<uint8_t>('0' + (s - 0xFFB0));
  // Zero stands for no character, which is also what a keysym beyond the 8-bit set gets, such as
  // the euro sign's 0x20AC.
  return 0;
}

// The layout from the X keyboard map: each key's four levels (plain, Shift, AltGr, Shift+AltGr).
void BuildLayout() {
  // Every listed key first gets its fixed virtual key, so the keyboard works even without an X
  // connection, then with the US layout.
  for (const PhysicalKey& k : kKeys) gSdl.vkOf[k.scancode] = k.vk;
  if (!gSdl.x11) {
    HostKeyboardSetLayout(HostKeyLayoutUs());
    return;
  }
  // Starting from a copy of the US layout leaves its entries in place for keys on which the X map
  // yields no character.
  HostKeyLayout layout = *HostKeyLayoutUs();
  // 100 is the kernel code of the right Alt key, as in the table above. Only if that key carries a
  // level-switching keysym does the layout count as having AltGr.
  const KeyCode rightAlt = static_cast<KeyCode>(100 + kEvdevToX);
  const KeySym rightAltSym = XkbKeycodeToKeysym(gSdl.x11, rightAlt, 0, 0);
  layout.hasAltGr = rightAltSym == 0xFE03 || rightAltSym == 0xFF7E;  // ISO_Level3_Shift, Mode_switch
  for (const PhysicalKey& k : kKeys) {
    // The A key has kernel code 30 and so X keycode 38. The lookups below read group 0, the first
    // layout of the X map, whichever group is active.
    const KeyCode code = static_cast<KeyCode>(k.evdev + kEvdevToX);
    HostKeyEntry entry{};
    for (int level = 0; level < 4; ++level) {
      bool dead = false;
      entry.chars[level] = KeysymChar(XkbKeycodeToKeysym(gSdl.x11, code, 0, level), &dead);
      // Bit n marks level n as dead: an accent that is dead only with Shift sets the mask to 2.
      if (dead) entry.deadMask |= static_cast<uint8_t>(1u << level);
    }
    const uint8_t plain = entry.chars[0];
    uint8_t vk = k.vk;
    const bool letterKey = vk >= 'A' && vk <= 'Z';
    // On a French layout the key at SDL_SCANCODE_Q types 'a' and so becomes virtual key 'A', which
    // makes shortcuts follow the printed letters. A letter key that yields no plain a to z keeps
    // its US virtual key.
    if (letterKey && plain >= 'a' && plain <= 'z') vk = static_cast<uint8_t>(plain - 'a' + 'A');
    // Caps Lock is to act on lower-case letters only; 0xF7 is the division sign in the middle of
    // the accented ones.
    entry.caps = (plain >= 'a' && plain <= 'z') || (plain >= 0xE0 && plain <= 0xFE && plain != 0xF7);
    gSdl.vkOf[k.scancode] = vk;
    // The skip comes after vkOf is set, so keypad keys still send their virtual keys. Their
    // unshifted X keysyms are usually navigation keys, which would give no digit.
    if (k.vk >= HostVkNumpad0 && k.vk <= HostVkNumpad0 + 9) continue;  // the keypad keeps its digits
    if (plain || entry.chars[1] || entry.deadMask) layout.keys[vk] = entry;
  }
  HostKeyboardSetLayout(&layout);
}

// Returns 0 for an unlisted scancode. Handle does not meet that case, since a nonzero vkOf entry
// comes only from a listed key.
uint8_t ScanOf(SDL_Scancode s) {
  for (const PhysicalKey& k : kKeys)
    if (k.scancode == s) return k.evdev;
  return 0;
}

// The flag separates keys that share a virtual key or a role, such as keypad Enter from the main
// one. The range relies on SDL numbering Insert through Up in one run: the six navigation keys,
// then the four arrows.
bool Extended(SDL_Scancode s) {
  return s == SDL_SCANCODE_RCTRL || s == SDL_SCANCODE_RALT || s == SDL_SCANCODE_KP_ENTER || s == SDL_SCANCODE_KP_DIVIDE ||
         (s >= SDL_SCANCODE_INSERT && s <= SDL_SCANCODE_UP);
}

void Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      int32_t x = 0, y = 0;
      ToPixels(e.motion.x, e.motion.y, &x, &y);
      HostInputMouseMove(x, y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int32_t button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                             : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      int32_t x = 0, y = 0;
      ToPixels(e.button.x, e.button.y, &x, &y);
      HostInputMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, x, y);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Scancode s = e.key.keysym.scancode;
      // The range test must come first, as the scancode indexes vkOf.
      if (s < 0 || s >= SDL_NUM_SCANCODES || !gSdl.vkOf[s]) break;
      HostInputKey(gSdl.vkOf[s], ScanOf(s), Extended(s), e.type == SDL_KEYDOWN);
      break;
    }
    // Switching the desktop's layout rebuilds both the characters and the virtual keys.
    case SDL_KEYMAPCHANGED: BuildLayout(); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: HostInputDisplayFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: HostInputDisplayFocus(false); break;
        case SDL_WINDOWEVENT_CLOSE: HostInputClose(); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
          // The window's pixels may be lost or its surface replaced in these cases, so the whole
          // screen is marked for presenting again.
          CompositorMarkDirty(HostRect{0, 0, gSdl.pixelWidth, gSdl.pixelHeight});
          break;
        default: break;
      }
      break;
    case SDL_QUIT: HostInputClose(); break;
    default: break;
  }
}

void Poll() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

// Sleeps for the first event and then drains the rest, so a burst of input is handed over in one
// call. A timeout also returns true: a real desktop can always send more input.
bool Wait(int32_t timeoutMs) {
  SDL_Event e;
  const int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
  if (got) Handle(e);
  Poll();
  return true;
}

// The screen's colours (0x00BBGGRR) into the window surface, rectangle by rectangle.
void Present(const HostSurface* screen, const HostRect* rects, int32_t count) {
  // The surface is fetched for each call because SDL invalidates it when the window's size
  // changes, so the pointer must not be kept.
  SDL_Surface* target = SDL_GetWindowSurface(gSdl.window);
  if (!target) return;
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  const SDL_PixelFormat* f = target->format;
  std::vector<SDL_Rect> shown;
  for (int32_t i = 0; i < count; ++i) {
    // Each rectangle is cut to the screen and to the target, which may differ in size: one from -5
    // to 20 is copied from 0 to 20. What ends up empty is skipped, so no row is read or written
    // out of bounds.
    const int32_t left = std::max(0, rects[i].left), top = std::max(0, rects[i].top);
    const int32_t right = std::min({rects[i].right, screen->width, target->w});
    const int32_t bottom = std::min({rects[i].bottom, screen->height, target->h});
    if (left >= right || top >= bottom) continue;
    // These two formats hold red in the high colour byte where the screen holds blue, so the bytes
    // are swapped directly without a call per pixel: pure red 0x000000FF becomes 0xFFFF0000.
    const bool xrgb = f->format == SDL_PIXELFORMAT_RGB888 || f->format == SDL_PIXELFORMAT_ARGB8888;
    for (int32_t y = top; y < bottom; ++y) {
      const uint32_t* from = HostSurfaceRow32(screen, y);
      // Rows are found by the pitch in bytes, since a surface may pad its rows.
      auto* to = reinterpret_cast<uint8_t*>(target->pixels) + static_cast<size_t>(y) * target->pitch;
      if (xrgb) {
        auto* row = reinterpret_cast<uint32_t*>(to);
        for (int32_t x = left; x < right; ++x) {
          const uint32_t c = from[x];
          row[x] = 0xFF000000u | (static_cast<uint32_t>(HostRed(c)) << 16) | (static_cast<uint32_t>(HostGreen(c)) << 8) | HostBlue(c);
        }
        continue;
      }
      for (int32_t x = left; x < right; ++x) {
        const uint32_t c = from[x];
        const uint32_t pixel = SDL_MapRGB(f, HostRed(c), HostGreen(c), HostBlue(c));
        // Copies just the pixel's own bytes, which suits 16-bit and 24-bit targets and needs no
        // alignment. It takes the low bytes of the value, as they lie first on a little-endian
        // machine.
        std::memcpy(to + x * f->BytesPerPixel, &pixel, f->BytesPerPixel);
      }
    }
    shown.push_back(SDL_Rect{left, top, right - left, bottom - top});
  }
  // The surface has to be unlocked before SDL copies it to the window.
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (!shown.empty()) SDL_UpdateWindowSurfaceRects(gSdl.window, shown.data(), static_cast<int>(shown.size()));
}

SDL_SystemCursor SystemCursorOf(uint32_t id) {
  switch (id) {
    case HostIdcIbeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case HostIdcWait: return SDL_SYSTEM_CURSOR_WAIT;
    case HostIdcCross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case HostIdcSizeNwse: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case HostIdcSizeNesw: return SDL_SYSTEM_CURSOR_SIZENESW;
    case HostIdcSizeWe: return SDL_SYSTEM_CURSOR_SIZEWE;
    case HostIdcSizeNs: return SDL_SYSTEM_CURSOR_SIZENS;
    case HostIdcSizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// A resource cursor as SDL's one-bit data and mask: black, white, clear and inverted pixels.
SDL_Cursor* MakeCursor(const HostCursor* c) {
  // A cursor with a system id, or one without an image, uses the desktop's own shape; ids that
  // SystemCursorOf does not list fall back to the arrow.
  if (c->systemId || c->width <= 0) return SDL_CreateSystemCursor(SystemCursorOf(c->systemId));
  // SDL wants a width that is a multiple of 8: 20 pixels become 24, or 3 bytes a row. The padding
  // bits stay 0 in both planes and so are transparent.
  const int32_t w = (c->width + 7) / 8 * 8, h = c->height;
  std::vector<Uint8> data(static_cast<size_t>(w / 8) * h, 0), mask(data.size(), 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < c->width; ++x) {
      const uint8_t p = c->pixels[static_cast<size_t>(y) * c->width + x];
      const size_t at = static_cast<size_t>(y) * (w / 8) + x / 8;
      // The leftmost pixel is the highest bit: x = 10 falls in byte 1 of its row, with bit 0x20.
      const Uint8 bit = static_cast<Uint8>(0x80 >> (x % 8));
      // Value 1 sets both planes and is black, 2 sets the mask alone and is white, 3 sets the data
      // alone and inverts what lies below where the desktop can do so; any other value stays
      // clear.
      if (p == 1 || p == 3) data[at] |= bit;
      if (p == 1 || p == 2) mask[at] |= bit;
    }
  return SDL_CreateCursor(data.data(), mask.data(), w, h, c->hotX, c->hotY);
}

void SetCursor(const HostCursor* c) {
  // Null shows the arrow here; hiding the pointer is left to ShowCursor.
  const HostCursor* key = c ? c : HostLoadCursor(nullptr, HostIdcArrow);
  // Each cursor is converted once and kept by its address until the display closes. The reference
  // writes straight into the map, and a failed conversion leaves null there, so the next call
  // tries again.
  SDL_Cursor*& made = gSdl.cursors[key];
  if (!made) made = MakeCursor(key);
  if (made) SDL_SetCursor(made);
}

void ShowCursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void SetCursorPos(int32_t x, int32_t y) {
  float sx = 1, sy = 1;
  Scale(&sx, &sy);
  // The inverse of ToPixels: at a factor of 2, pixel 200 is window point 100.
  SDL_WarpMouseInWindow(gSdl.window, static_cast<int>(static_cast<float>(x) / sx), static_cast<int>(static_cast<float>(y) / sy));
}

void Beep() {}

// Window titles are the program's 8-bit text; bytes from 128 up are shown as Latin-1.
std::string Utf8(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    // Without the unsigned cast, bytes from 128 up would be negative where char is signed and
    // would pass as ASCII. Byte 0xE9 becomes 0xC3 0xA9; a null text gives an empty string.
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

void SetTitle(const char* title) { SDL_SetWindowTitle(gSdl.window, Utf8(title).c_str()); }

// The window is created hidden, so this is what first puts it on the desktop. The title is set
// beforehand so that it appears with the right one.
void Show(const char* title) {
  SetTitle(title);
  SDL_ShowWindow(gSdl.window);
  SDL_RaiseWindow(gSdl.window);
}

void Minimize() { SDL_MinimizeWindow(gSdl.window); }

// The desktop's clipboard through SDL (on X, the CLIPBOARD selection, served while events are pumped).
void SetClipboardText(const char* utf8) { SDL_SetClipboardText(utf8); }
bool HasClipboardText() { return SDL_HasClipboardText() == SDL_TRUE; }
bool ClipboardText(std::string* out) {
  // SDL hands over an allocated copy that must be released with SDL_free. It reports failure as an
  // empty string, which the last line turns into false along with an empty clipboard.
  char* text = SDL_GetClipboardText();
  out->assign(text ? text : "");
  SDL_free(text);
  return !out->empty();
}

// The initialisers are positional and must keep the order of the fields in HostDisplayBackend.
const HostDisplayBackend kSdl{"sdl2", Poll, Wait, Present, SetCursor, ShowCursor, SetCursorPos, Beep, Show, SetTitle,
                              Minimize, SetClipboardText, HasClipboardText, ClipboardText};

// Adds SDL's last error to the text, so it must run before SDL_Quit or another SDL call can change
// that error. A null or zero-sized buffer is left alone, and long text is cut to fit.
void Fail(char* error, int32_t size, const char* what) {
  if (error && size > 0) std::snprintf(error, static_cast<size_t>(size), "%s: %s", what, SDL_GetError());
}

}  // namespace

bool HostSdlDisplayOpen(char* error, int32_t errorSize) {
  // Without this hint SDL would follow the close of its last window with SDL_QUIT, and one click
  // would reach HostInputClose twice. The hints are set before SDL_Init so that they hold from the
  // start.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window surface is the display's own image: no graphics driver is loaded to present it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    Fail(error, errorSize, "cannot start the display");
    return false;
  }
  SDL_Rect usable{0, 0, kDefaultWidth, kDefaultHeight};
  // The window fills the area the desktop leaves free of panels; if SDL cannot tell it, the
  // default size at the origin is used.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
    usable = SDL_Rect{0, 0, kDefaultWidth, kDefaultHeight};
  gSdl.window = SDL_CreateWindow("Curvix", usable.x, usable.y, usable.w, usable.h,
                                 SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!gSdl.window) {
    Fail(error, errorSize, "cannot open a window");
    SDL_Quit();
    return false;
  }
  // With high-DPI windows the drawable can have more pixels than the window has points. The host
  // screen is sized in pixels, so this must come before HostScreenConfigure.
  SDL_GetWindowSizeInPixels(gSdl.window, &gSdl.pixelWidth, &gSdl.pixelHeight);
  float dpi = 96.0f;
  if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0 || dpi <= 0) dpi = 96.0f;
  // The last two values are the size in millimetres, at 25.4 to the inch: 1920 pixels at 96 dpi
  // make 508. An unknown dpi counts as 96, and the horizontal one serves both directions.
  HostScreenConfig config{gSdl.pixelWidth, gSdl.pixelHeight, 24, static_cast<int32_t>(gSdl.pixelWidth * 25.4f / dpi),
                          static_cast<int32_t>(gSdl.pixelHeight * 25.4f / dpi)};
  HostScreenConfigure(&config);
  SDL_SysWMinfo info;
  // SDL requires the version to be filled in before the query and refuses a struct without it. On
  // a system other than X11 the connection stays null and BuildLayout takes the US layout.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(gSdl.window, &info) && info.subsystem == SDL_SYSWM_X11) gSdl.x11 = info.info.x11.display;
  BuildLayout();
  HostDisplayUse(&kSdl);
  HostInputDisplayFocus(false);  // until the desktop gives the window the focus
  return true;
}

void HostSdlDisplayClose() {
  if (!gSdl.window) return;
  // The headless display takes over first, so that no call through the table reaches a destroyed
  // window. Cursors and window go before SDL_Quit, which also ends the borrowed X connection.
  // Closing a display that is not open does nothing.
  HostDisplayUse(nullptr);
  for (auto& [cursor, made] : gSdl.cursors) SDL_FreeCursor(made);
  gSdl.cursors.clear();
  SDL_DestroyWindow(gSdl.window);
  gSdl.window = nullptr;
  gSdl.x11 = nullptr;
  SDL_Quit();
}
