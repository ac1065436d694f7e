/*
 * Shows a modal message box built on the dialog functions. The template gives only a frame of
 * token size; on WM_INITDIALOG the box measures its text, creates the label and buttons and
 * resizes itself to fit. The text and flags travel as a pointer to a record on the caller's stack,
 * which stays valid because the dialog call returns only when the box has ended. The id of the
 * pressed button becomes the return value.
 */
#include "host/window/message_box.h"

#include <algorithm>
#include <string>

#include "host/fonts/fonts.h"
#include "host/raster/dc.h"
#include "host/window/compositor.h"
#include "host/window/dialog.h"
#include "host/window/dialog_template.h"
#include "host/window/icon.h"
#include "host/window/native_text.h"
#include "host/window/window.h"
#include "host/window/window_manager.h"
#include "host/window/window_pos.h"

namespace {

constexpr int32_t kMargin = 12;
constexpr int32_t kIconSide = 32;
constexpr int32_t kButtonWidth = 72;
constexpr int32_t kButtonHeight = 23;
constexpr int32_t kButtonGap = 8;

// The text is borrowed from the caller, not copied, and must outlive the dialog.
struct Box {
  const char* text;
  uint32_t flags;
};

bool HasIcon(const Box& box) { return (box.flags & HostMbIconHand) != 0; }

// The text's lines as the static will wrap them, and their extent.
HostPoint TextExtent(HostFont* font, const std::string& text, int32_t maxWidth) {
  // Wraps greedily, word by word. With a limit of 100, words 40 wide and spaces 5 wide, two words
  // make 85 and a third would make 130, so three words give two lines and a width of 85.
  HostTextMetrics tm{};
  HostFontGetMetrics(font, &tm);
  int32_t widest = 0, lines = 0;
  for (const std::string& paragraph : NativeTextLines(text)) {
    std::string line;
    size_t at = 0;
    while (true) {
      size_t space = paragraph.find(' ', at);
      const std::string word = paragraph.substr(at, space == std::string::npos ? std::string::npos : space - at);
      const std::string joined = line.empty() ? word : line + " " + word;
      // A word wider than the limit still gets a line of its own, because an empty line takes any
      // word; the final minimum then caps the reported width.
      if (!line.empty() && NativeTextWidth(font, joined.data(), static_cast<int32_t>(joined.size())) > maxWidth) {
        widest = std::max(widest, NativeTextWidth(font, line.data(), static_cast<int32_t>(line.size())));
        ++lines;
        line = word;
      } else {
        line = joined;
      }
      if (space == std::string::npos) break;
      at = space + 1;
    }
    // The last line of a paragraph is still pending when the words run out. Counting it here also
    // gives an empty paragraph the height of one line.
    widest = std::max(widest, NativeTextWidth(font, line.data(), static_cast<int32_t>(line.size())));
    ++lines;
  }
  return HostPoint{std::min(widest, maxWidth), lines * tm.height};
}

// For a child window the menu argument carries the control id, by which the button is found later
// and named in WM_COMMAND.
void AddButton(HostWindow* box, int32_t id, const char* text, int32_t x, int32_t y, bool isDefault) {
  HostWindow* b = HostCreateWindowEx(0, "button", text,
                                     HostWsChild | HostWsVisible | HostWsTabStop | (isDefault ? HostBsDefPushButton : 0u),
                                     x, y, kButtonWidth, kButtonHeight, box,
                                     reinterpret_cast<HostMenu*>(static_cast<intptr_t>(id)), nullptr, nullptr);
  if (b) HostSendMessage(b, HostWmSetFont, reinterpret_cast<HostWParam>(HostDialogFont(box)), 0);
}

// Lays the box out around its text and centres it on the screen.
void Build(HostWindow* h, const Box& box) {
  HostFont* font = HostDialogFont(h);
  const HostRect screen = HostScreenRect();
  const bool yesNo = (box.flags & HostMbYesNo) != 0;
  const int32_t buttons = yesNo ? 2 : 1;
  const int32_t buttonsWidth = buttons * kButtonWidth + (buttons - 1) * kButtonGap;
  const int32_t textLeft = kMargin + (HasIcon(box) ? kIconSide + kMargin : 0);
  const HostPoint text = TextExtent(font, box.text, (screen.right - screen.left) / 2);
  // Text shorter than the icon is centred beside it: 13 pixels high gives 12 + (32 - 13) / 2 = 21.
  // Taller text starts at the margin, and the icon then no longer sets the height.
  const int32_t textTop = kMargin + (HasIcon(box) ? std::max(0, (kIconSide - text.y) / 2) : 0);
  // The buttons set a least width: two need 2 * 72 + 8 = 152, plus both margins 176, however short
  // the text is.
  const int32_t clientWidth = std::max(textLeft + text.x + kMargin, buttonsWidth + 2 * kMargin);
  const int32_t bodyBottom = std::max(textTop + text.y, HasIcon(box) ? kMargin + kIconSide : 0);
  const int32_t buttonTop = bodyBottom + kMargin;
  const int32_t clientHeight = buttonTop + kButtonHeight + kMargin;
  // The no-prefix style shows "&" in the text as it is, and the id -1 keeps the label apart from
  // the button ids.
  HostWindow* label = HostCreateWindowEx(0, "static", box.text, HostWsChild | HostWsVisible | HostSsNoPrefix, textLeft,
                                         textTop, text.x + 1, text.y, h,
                                         reinterpret_cast<HostMenu*>(static_cast<intptr_t>(-1)), nullptr, nullptr);
  if (label) HostSendMessage(label, HostWmSetFont, reinterpret_cast<HostWParam>(font), 0);
  int32_t x = (clientWidth - buttonsWidth) / 2;
  // Asking for the second button as default counts only when there are two.
  const bool second = (box.flags & HostMbDefButton2) != 0 && yesNo;
  if (yesNo) {
    AddButton(h, HostIdYes, "Yes", x, buttonTop, !second);
    AddButton(h, HostIdNo, "No", x + kButtonWidth + kButtonGap, buttonTop, second);
    HostDialogSetDefaultId(h, second ? HostIdNo : HostIdYes);
    HostDialogSetCancelId(h, HostIdNo);
  } else {
    AddButton(h, HostIdOk, "OK", x, buttonTop, true);
    HostDialogSetCancelId(h, HostIdOk);
  }
  HostRect window{}, client{};
  HostGetWindowRect(h, &window);
  HostGetClientRect(h, &client);
  // The difference between window and client size is what the frame and caption take, so adding it
  // makes the client area come out as computed. The client rectangle starts at 0, so its right and
  // bottom are its size.
  const int32_t width = clientWidth + (window.right - window.left) - client.right;
  const int32_t height = clientHeight + (window.bottom - window.top) - client.bottom;
  // Centred across, but only a third of the free height goes above: a box 120 high on a screen of
  // 600 has 160 above it and 320 below.
  HostSetWindowPos(h, HostHwndTop, screen.left + (screen.right - screen.left - width) / 2,
                   screen.top + (screen.bottom - screen.top - height) / 3, width, height, HostSwpNoActivate);
  HostSetFocus(HostGetDlgItem(h, yesNo ? (second ? HostIdNo : HostIdYes) : HostIdOk));
}

// Draws in the corner that the layout left free by moving the text right by the icon's width and a
// margin.
void PaintIcon(HostWindow* h) {
  HostPaintStruct ps;
  HostDc* dc = HostBeginPaint(h, &ps);
  if (!dc) return;
  HostDrawIcon(dc, kMargin, kMargin, HostLoadIcon(nullptr, HostIdiHand));
  HostEndPaint(h, &ps);
}

HostLResult BoxProc(HostWindow* h, uint32_t message, HostWParam wParam, HostLParam lParam) {
  switch (message) {
    case HostWmInitDialog:
      Build(h, *reinterpret_cast<const Box*>(lParam));
      // Only WM_INITDIALOG brings the record's address, so it is stored in the window for later
      // paint messages.
      HostSetWindowLong(h, HostGwlUserData, lParam);
      return 0;  // the focus is set
    case HostWmPaint: {
      const auto* box = reinterpret_cast<const Box*>(HostGetWindowLong(h, HostGwlUserData));
      // Returning 0 leaves the painting to the dialog's default; 1 reports it as done.
      if (!box || !HasIcon(*box)) return 0;
      PaintIcon(h);
      return 1;
    }
    case HostWmCommand: {
      const int32_t id = static_cast<int32_t>(HostLoWord(wParam));
      // An id ends the box only if that button exists, so an OK command arriving at a Yes/No box
      // is ignored and cannot become its answer.
      if ((id == HostIdOk || id == HostIdYes || id == HostIdNo) && HostGetDlgItem(h, id)) HostEndDialog(h, id);
      return 1;
    }
    default: return 0;
  }
}

}  // namespace

int32_t HostMessageBox(HostWindow* owner, const char* text, const char* caption, uint32_t flags) {
  DialogTemplate t{};
  // A Yes/No box gets no system menu, so its caption offers no way to close it without an answer.
  t.style = HostWsPopup | HostWsCaption | ((flags & HostMbYesNo) ? 0u : static_cast<uint32_t>(HostWsSysMenu));
  t.modalFrame = true;
  t.cx = t.cy = 1;
  t.caption = caption ? caption : "";
  t.fontName = "MS Sans Serif";
  t.pointSize = 8;
  Box box{text ? text : "", flags};
  const auto param = reinterpret_cast<HostLParam>(&box);
  // Task-modal mode is used only when there is no owner; with one, the box is an ordinary modal
  // dialog of that owner.
  const intptr_t answer = (flags & HostMbTaskModal) && !owner ? HostDialogBoxTaskModal(t, BoxProc, param)
                                                              : HostDialogBoxIndirect(t, owner, BoxProc, param);
  return static_cast<int32_t>(answer);
}
