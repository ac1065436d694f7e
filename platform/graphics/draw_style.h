// Drawing styles: the font, colours, pen width and pattern that all drawing uses, with the pen and brush made
// from them, and the standard styles used by name across the program. The setters change the current style
// itself, so every user of a shared style sees the change. Pens and brushes are made again only when a colour,
// the pen width or the pattern changes; making a style current only selects them.
#pragma once
#include <cstdint>

#include "platform/graphics/color16.h"

struct HostPen;
struct HostBrush;
struct FontSpec;
struct FontFace;

struct DrawStyle {
  FontSpec* font;  // the style holds a use count on it
  Color16 fore;
  Color16 back;
  uint16_t penWidth;
  HostPen* pen;
  HostBrush* brush;
  uint32_t pattern;  // 1: solid; else an index into PatternTable
  uint32_t deviceFore;
  uint32_t deviceBack;
  uint32_t rgbFore;
  uint32_t rgbBack;
  uint8_t paletteRelative;
  DrawStyle* next;  // the list of all styles
  DrawStyle* prev;
};

// A colour with a pattern, as colour choosers hand them out; the pattern index is the 16-bit pattern with the two
// following bytes as its high half.
struct ColorStyle {
  Color16 color;
  uint16_t pattern;
  uint8_t extra[2];
};

constexpr uint32_t PatternTableSize = 75;
extern const uint16_t PatternTable[PatternTableSize];

extern DrawStyle* StyleStandard;
extern DrawStyle* StyleInverse;
extern DrawStyle* StyleCaption;
extern DrawStyle* StyleCaptionText;
extern DrawStyle* StyleFrame;
extern DrawStyle* StyleButtonFace;
extern DrawStyle* StyleButtonShadow;
extern DrawStyle* StyleOutline;
extern DrawStyle* StyleDialogText;
extern DrawStyle* StyleScratchA;
extern DrawStyle* StyleScratchB;

extern Color16 ColorUiLight;
extern Color16 ColorUiFace;
extern Color16 ColorUiShadow;
extern Color16 ColorUiWorkspace;

DrawStyle* DrawStyleNew();
DrawStyle* DrawStyleNewWithColor(Color16 fore);  // left current
void DrawStyleFree(DrawStyle* style);            // shut-down only

void PortUseStyle(DrawStyle* style);
DrawStyle* PortCurrentStyle();

void PortSetForeColor(Color16 color);
void PortSetBackColor(Color16 color);
void PortSetPenWidth(int16_t width);
// An index of 0 or one without a bitmap leaves the brush as it is; an index past the table gives the solid
// brush, as index 1 does.
void PortSetPattern(uint32_t index);
void PortSetColorPattern(ColorStyle style);
void PortSetFont(FontSpec* font);  // null is ignored
void PortSetFontFace(FontFace* face);
void PortSetFontSize(int16_t size);
void PortSetFontStyle(uint16_t bits);
void PortSetFontWidth(double scale);
int16_t FontCurrentSize();
void PortSetInvertMode(bool on);  // does nothing

void DrawStyleSetSystemColor(DrawStyle* style, int32_t index);

void DrawStyleInitStandard();
void DrawStyleInitSystem();

// The font module's side of styles: how a new style gets its font, how use counts and selection go, and how
// a style's font is changed. Until it is registered styles carry no font.
struct StyleFontHooks {
  FontSpec* (*standard)();  // the font every new style starts with, with a use count for it
  void (*retain)(FontSpec* spec);
  void (*release)(FontSpec* spec);
  void (*select)(FontSpec* spec);  // into the current context; null selects the context's initial font back
  FontSpec* (*withFace)(FontSpec* old, FontFace* face);  // a new font spec (use count taken), old released
  FontSpec* (*withSize)(FontSpec* old, int16_t size);
  FontSpec* (*withStyle)(FontSpec* old, uint16_t bits);
  FontSpec* (*withScale)(FontSpec* old, double scale);
  int16_t (*size)(const FontSpec* spec);
};
void DrawStyleSetFontHooks(const StyleFontHooks* hooks);

// For the drawing context.
void DrawStyleListInit();
void DrawStyleFreeAll();
bool DrawStyleIsLive(const DrawStyle* style);  // a style not yet freed (compared, never read)
void PortFontDeselect();  // the context's initial font back, at a port switch
