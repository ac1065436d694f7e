// What the dialog builders need from the layers above the kit: the shell's label size and panel style, two
// real formatters, math text and typeset labels, and the variable pop-up's item callbacks for drawn labels.
// The layers above fill the record at start-up (a null member keeps the kit's own); until the shell does,
// the label size and panel style are what the shell gives on this screen.
#pragma once
#include <cstdint>

#include "controls/item_callbacks.h"
#include "platform/graphics/color16.h"

struct DrawStyle;
struct TextExtent;
struct TypesetLabel;  // made by the typesetting layer

struct KitServices {
  int16_t (*labelSize)();
  DrawStyle* (*panelStyle)();
  // New strings (free with StrFree).
  char* (*fmtRealSignedShort)(double x, int16_t maxDecimals, bool sign);
  char* (*fmtRealFull)(double x);
  void (*mathTextSetSize)(int16_t size, Color16 color);
  void (*mathTextMeasure)(const char* text, TextExtent* out);
  void (*mathTextDraw)(const char* text, int16_t x, int16_t y);
  // A label laid out at size points in the given mode from an equation's key text; its size in *w, *h.
  TypesetLabel* (*typesetLabelNew)(int16_t size, uint16_t mode, const char* text, int16_t* w, int16_t* h);
  void (*typesetLabelDraw)(TypesetLabel* label, int16_t x, int16_t y);
  void (*typesetLabelFree)(TypesetLabel* label);
  const ItemCallbacks* drawnItems;  // the variable pop-up's items: math text at the control's size
};

// Members given replace the kit's; null members leave them as they are.
void KitServicesSet(const KitServices* services);
const KitServices& Kit();
void KitServicesResetForTest();

int16_t AppLabelSize();
DrawStyle* AppPanelStyle();
