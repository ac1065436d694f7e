/*
 * Keeps the drawing styles and applies the current one to the device context. A style owns a pen
 * and a brush made from its colours, width and pattern; the setters change the style that the
 * drawing context holds as current, make the affected objects again and select them. PortUseStyle
 * selects what is already made, and converts the colours again only when the port needs the other
 * colour form. Styles sit in one linked list, through which they are checked for being live and
 * freed at shut-down. Fonts are reached through a registered table of hooks, so it should be set
 * before the first style is made.
 */
#include "platform/graphics/draw_style.h"

#include "host/raster/bitmap_resource.h"
#include "host/raster/dc.h"
#include "host/raster/device.h"
#include "host/raster/gdi_objects.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/resources/resource_module.h"
#include "platform/graphics/screen_palette.h"

// Index 0 has no bitmap; index 1 means solid; 46 to 50 name a bitmap that does not exist.
const uint16_t PatternTable[PatternTableSize] = {
    0, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267, 268, 269, 270, 271, 272, 273, 274, 275, 276,
    277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 295, 296, 297,
    298, 299, 300, 301, 302, 302, 302, 302, 302, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140,
    141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152
};

// These are null until DrawStyleInitStandard makes them, and null again after DrawStyleFreeAll.
DrawStyle* StyleStandard;
DrawStyle* StyleInverse;
DrawStyle* StyleCaption;
DrawStyle* StyleCaptionText;
DrawStyle* StyleFrame;
DrawStyle* StyleButtonFace;
DrawStyle* StyleButtonShadow;
DrawStyle* StyleOutline;
DrawStyle* StyleDialogText;
DrawStyle* StyleScratchA;
DrawStyle* StyleScratchB;

// Set by DrawStyleInitSystem: the light colour is plain white, the other three come from the
// system colours.
Color16 ColorUiLight;
Color16 ColorUiFace;
Color16 ColorUiShadow;
Color16 ColorUiWorkspace;

namespace {

DrawStyle* gStyles;  // the list of all styles, newest first
const StyleFontHooks* gFontHooks;

constexpr int32_t kPatternSide = 8;  // a pattern bitmap is 8 x 8; a larger one in a resource library is refused
constexpr Color16 kBlack{0, 0, 0};
constexpr Color16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// The rgb argument must be the RGB form of c: it is returned as it is unless the style is
// palette-relative, when c is converted for the device instead.
uint32_t DeviceColor(const DrawStyle* s, const Color16& c, uint32_t rgb) {
  if (!s->paletteRelative) return rgb;
  uint32_t device;
  ColorToDevice(&c, &device);
  return device;
}

bool IsCurrent(const DrawStyle* s) { return s == DrawContextStyle(); }

void RebuildPen(DrawStyle* s) {
  HostPen* old = s->pen;
  // The new pen is made and selected before the old one is freed, so the context is not left
  // holding a freed pen. A style that is not current just gets its pen replaced.
  s->pen = HostPenNew(HostPenSolid, static_cast<int16_t>(s->penWidth), s->deviceFore);
  if (IsCurrent(s)) PortSelectPen(s->pen);
  if (old) HostPenFree(old);
}

// A solid brush for index 1 and for indexes past the table; else a pattern brush of the index's bitmap. When
// there is no such bitmap a pattern brush stays as it was (its ink and paper take the context's colours), but a
// solid brush is made again in the current colour, so that fills never keep an old colour that lines dropped.
void RebuildBrush(DrawStyle* s) {
  HostBrush* brush = nullptr;
  if (s->pattern == 1 || s->pattern >= PatternTableSize) {
    brush = HostBrushNewSolid(s->deviceFore);
  } else {
    uint16_t id = PatternTable[s->pattern];
    HostBitmap* bitmap = id ? HostLoadBitmap(ResModule(), id, kPatternSide, kPatternSide) : nullptr;
    if (bitmap) {
      brush = HostBrushNewPattern(bitmap);
      // The bitmap is needed only to make the brush.
      HostBitmapFree(bitmap);
    } else if (!s->brush || s->brush->kind != HostBrushPattern) {
      brush = HostBrushNewSolid(s->deviceFore);
    }
    // Reached when a pattern brush is kept: after index 2 and then index 0, the style's pattern
    // reads 0 while the brush still has the bitmap of index 2.
    if (!brush) return;
  }
  HostBrush* old = s->brush;
  s->brush = brush;
  if (IsCurrent(s)) PortSelectBrush(brush);
  if (old) HostBrushFree(old);
}

void Link(DrawStyle* s) {
  s->prev = nullptr;
  s->next = gStyles;
  if (gStyles) gStyles->prev = s;
  gStyles = s;
}

void Unlink(DrawStyle* s) {
  // A style without a predecessor moves the list head only if it is the head, so unlinking one
  // that is not in the list leaves the list alone.
  if (s->prev) s->prev->next = s->next;
  else if (gStyles == s) gStyles = s->next;
  if (s->next) s->next->prev = s->prev;
  s->next = s->prev = nullptr;
}

void SelectFontOf(const DrawStyle* s) {
  // With no context the selection is skipped; PortUseStyle selects the font when the style is next
  // used on a port that has one.
  if (gFontHooks && s->font && PortCurrentDc()) gFontHooks->select(s->font);
}

template <typename Change>
void ReplaceFont(Change change) {
  DrawStyle* s = DrawContextStyle();
  if (!s || !gFontHooks || !s->font) return;
  // The hook takes over the old font's use count and returns a font with its own, so no retain or
  // release belongs here. A null result leaves the style's font unchanged.
  if (FontSpec* font = change(s->font)) {
    s->font = font;
    SelectFontOf(s);
  }
}

}  // namespace

DrawStyle* DrawStyleNew() {
  auto* s = static_cast<DrawStyle*>(MemAlloc(sizeof(DrawStyle)));
  *s = DrawStyle{};
  s->font = gFontHooks ? gFontHooks->standard() : nullptr;
  s->penWidth = 1;
  // A starting guess from the screen alone; PortUseStyle flips it when the port in use needs the
  // other form.
  s->paletteRelative = PortScreenUsesPalette() ? 1 : 0;
  s->fore = StandardColors[0];
  s->back = StandardColors[7];
  ColorToRGB(&s->fore, &s->rgbFore);
  ColorToRGB(&s->back, &s->rgbBack);
  // The device colours must be ready before the pen and brush are built from them. Both object
  // pointers are still null at that point, so the rebuilds have nothing to free.
  s->deviceFore = DeviceColor(s, s->fore, s->rgbFore);
  s->deviceBack = DeviceColor(s, s->back, s->rgbBack);
  s->pattern = 1;
  RebuildPen(s);
  RebuildBrush(s);
  Link(s);
  return s;
}

DrawStyle* DrawStyleNewWithColor(Color16 fore) {
  DrawStyle* s = DrawStyleNew();
  // The colour setter works on the current style, so the new style has to be made current first.
  PortUseStyle(s);
  PortSetForeColor(fore);
  return s;
}

void DrawStyleFree(DrawStyle* s) {
  if (!s) return;
  // The current style's pen and brush may be selected in the context, so stock objects replace
  // them before they are freed. Afterwards no style is current, and drawing that needs one does
  // nothing until another is used.
  if (IsCurrent(s)) {
    if (HostDc* dc = PortCurrentDc()) {
      HostDcSelectPen(dc, HostStockBlackPen());
      HostDcSelectBrush(dc, HostStockBlackBrush());
    }
    DrawContextSetStyle(nullptr);
  }
  Unlink(s);
  if (gFontHooks && s->font) gFontHooks->release(s->font);
  HostPenFree(s->pen);
  HostBrushFree(s->brush);
  MemFree(s);
}

void PortUseStyle(DrawStyle* s) {
  if (!s) return;
  HostDc* dc = PortCurrentDc();
  if (dc) {
    SelectFontOf(s);
    HostDcSetTextAlign(dc, HostTaBaseline);
    HostDcSetBkMode(dc, HostBkTransparent);
  }
  // The style becomes current even without a context, and before the colour setters below, which
  // act on the current style.
  DrawContextSetStyle(s);
  // True when the style's colour form is the wrong one for the port: palette-relative where RGB is
  // needed, or RGB where it is not. The two setters then convert the colours, rebuild the pen and
  // brush and select them, so nothing is left to do after them.
  if (PortScreenUsesPalette() && (s->paletteRelative != 0) == PortNeedsRgb()) {
    s->paletteRelative = s->paletteRelative ? 0 : 1;
    PortSetForeColor(s->fore);
    PortSetBackColor(s->back);
    return;
  }
  if (!dc) return;
  HostDcSetTextColor(dc, s->deviceFore);
  HostDcSetBkColor(dc, s->deviceBack);
  PortSelectPen(s->pen);
  PortSelectBrush(s->brush);
}

DrawStyle* PortCurrentStyle() { return DrawContextStyle(); }

void PortSetForeColor(Color16 color) {
  DrawStyle* s = DrawContextStyle();
  if (!s) return;
  s->fore = color;
  // The RGB and device forms are refreshed first because the pen, the text colour and a solid
  // brush are all made from the device form.
  ColorToRGB(&color, &s->rgbFore);
  s->deviceFore = DeviceColor(s, color, s->rgbFore);
  RebuildPen(s);
  if (HostDc* dc = PortCurrentDc()) HostDcSetTextColor(dc, s->deviceFore);
  RebuildBrush(s);
}

void PortSetBackColor(Color16 color) {
  DrawStyle* s = DrawContextStyle();
  if (!s) return;
  s->back = color;
  ColorToRGB(&color, &s->rgbBack);
  s->deviceBack = DeviceColor(s, color, s->rgbBack);
  if (HostDc* dc = PortCurrentDc()) HostDcSetBkColor(dc, s->deviceBack);
  // The pen does not depend on the back colour, so only the brush is made again.
  RebuildBrush(s);
}

void PortSetPenWidth(int16_t width) {
  DrawStyle* s = DrawContextStyle();
  if (!s) return;
  s->penWidth = static_cast<uint16_t>(width);
  RebuildPen(s);
}

void PortSetPattern(uint32_t index) {
  DrawStyle* s = DrawContextStyle();
  if (!s) return;
  // The index is stored even when it has no bitmap and the brush stays; later colour changes look
  // it up again.
  s->pattern = index;
  RebuildBrush(s);
}

void PortSetColorPattern(ColorStyle style) {
  PortSetForeColor(style.color);
  // Pattern 5 with extra bytes 0 and 0 gives index 5; with 1 and 0 it gives 65541, which is past
  // the table and so means solid.
  PortSetPattern(style.pattern | static_cast<uint32_t>(style.extra[0]) << 16 | static_cast<uint32_t>(style.extra[1]) << 24);
}

void PortSetFont(FontSpec* font) {
  DrawStyle* s = DrawContextStyle();
  if (!font || !s) return;
  // The new font is retained before the old one is released: if both are the same font with a
  // single use, releasing first would drop its last use count.
  if (gFontHooks) gFontHooks->retain(font);
  if (gFontHooks && s->font) gFontHooks->release(s->font);
  s->font = font;
  SelectFontOf(s);
}

void PortSetFontFace(FontFace* face) {
  // The hook table is used unchecked in these four setters because ReplaceFont returns before
  // calling the change when there is none.
  ReplaceFont([face](FontSpec* old) { return gFontHooks->withFace(old, face); });
}

void PortSetFontSize(int16_t size) {
  ReplaceFont([size](FontSpec* old) { return gFontHooks->withSize(old, size); });
}

void PortSetFontStyle(uint16_t bits) {
  ReplaceFont([bits](FontSpec* old) { return gFontHooks->withStyle(old, bits); });
}

void PortSetFontWidth(double scale) {
  ReplaceFont([scale](FontSpec* old) { return gFontHooks->withScale(old, scale); });
}

// Gives 0 when there are no hooks, no current style or no font in it.
int16_t FontCurrentSize() {
  const DrawStyle* s = DrawContextStyle();
  return gFontHooks && s && s->font ? gFontHooks->size(s->font) : 0;
}

void PortSetInvertMode(bool /*on*/) {}

void DrawStyleSetSystemColor(DrawStyle* style, int32_t index) {
  // The style stays current afterwards; its back colour and pattern are not touched.
  PortUseStyle(style);
  Color16 c;
  ColorFromSystem(index, &c);
  PortSetForeColor(c);
}

void DrawStyleInitStandard() {
  // The main port comes first so that the styles are made against it, and the standard colours
  // before the first style, since DrawStyleNew starts from them.
  PortSetMain(nullptr);
  ColorStandardFill();
  StyleStandard = DrawStyleNewWithColor(kBlack);
  StyleInverse = DrawStyleNewWithColor(kWhite);
  // StyleInverse is still current here, so this makes it white on black.
  PortSetBackColor(kBlack);
  for (DrawStyle** s : {&StyleScratchA, &StyleScratchB, &StyleDialogText, &StyleFrame, &StyleCaption, &StyleCaptionText,
                        &StyleOutline, &StyleButtonFace, &StyleButtonShadow})
    *s = DrawStyleNewWithColor(kBlack);
  DrawStyleInitSystem();
}

void DrawStyleInitSystem() {
  // Recolours styles that already exist, so they must have been made before. StyleCaptionText is
  // the last one made current here.
  DrawStyleSetSystemColor(StyleOutline, HostSysWindowFrame);
  DrawStyleSetSystemColor(StyleButtonFace, HostSysButtonFace);
  DrawStyleSetSystemColor(StyleButtonShadow, HostSysButtonShadow);
  DrawStyleSetSystemColor(StyleFrame, HostSysWindowFrame);
  DrawStyleSetSystemColor(StyleCaption, HostSysActiveCaption);
  DrawStyleSetSystemColor(StyleCaptionText, HostSysCaptionText);
  ColorUiLight = kWhite;
  ColorFromSystem(HostSysButtonFace, &ColorUiFace);
  ColorFromSystem(HostSysButtonShadow, &ColorUiShadow);
  ColorFromSystem(HostSysAppWorkspace, &ColorUiWorkspace);
  if (!PortScreenUsesPalette()) return;
  // On a palette screen the four interface colours are added to a temporary palette for the main
  // port, which is applied once it is complete and then freed.
  ScreenPalette* palette = ScreenPaletteNew(MainPortGet());
  for (const Color16& c : {ColorUiLight, ColorUiFace, ColorUiShadow, ColorUiWorkspace}) ScreenPaletteAddColor(palette, c);
  ScreenPaletteApply(palette);
  ScreenPaletteFree(palette);
}

// The pointer itself is kept, so the table must outlive its use. Styles made earlier have no font
// until PortSetFont gives them one.
void DrawStyleSetFontHooks(const StyleFontHooks* hooks) { gFontHooks = hooks; }

// Forgets the list without freeing anything, so it belongs before the first style is made.
void DrawStyleListInit() { gStyles = nullptr; }

bool DrawStyleIsLive(const DrawStyle* style) {
  for (const DrawStyle* s = gStyles; s; s = s->next)
    if (s == style) return true;
  return false;
}

void DrawStyleFreeAll() {
  while (gStyles) DrawStyleFree(gStyles);
  // The names would otherwise still point at the styles just freed.
  for (DrawStyle** s : {&StyleStandard, &StyleInverse, &StyleCaption, &StyleCaptionText, &StyleFrame, &StyleButtonFace,
                        &StyleButtonShadow, &StyleOutline, &StyleDialogText, &StyleScratchA, &StyleScratchB})
    *s = nullptr;
}

void PortFontDeselect() {
  if (gFontHooks) {
    gFontHooks->select(nullptr);
    return;
  }
  PortFontSlot* slot = PortFontState();
  // Without a font module the context's initial font is selected back here, if one was kept. The
  // flag is cleared either way, so that the first font selection on the next port keeps that
  // port's own initial font.
  if (slot->initialKept && PortCurrentDc()) HostDcSelectFont(PortCurrentDc(), slot->initialFont);
  slot->initialKept = false;
}
