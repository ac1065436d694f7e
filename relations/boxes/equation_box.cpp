/*
 * Runs one editable equation inside a list pane: keys go into an EquationField, the field is
 * measured, and the box's natural size follows from that measure and from the controls around it.
 * The pane then gives the box a rectangle through EquationBoxPlace, which derives the
 * sub-rectangles that drawing, the caret and clicks on the key line read. EquationBoxFeedKeys is
 * the hub: changes of size or of controls feed it an empty string to get a fresh layout. A draw
 * must come before a caret update, because drawing is what records the caret rectangle and the
 * origins of the key line texts.
 */
#include "relations/boxes/equation_box.h"

#include <algorithm>
#include <iterator>

#include "controls/control.h"
#include "controls/cursor_region.h"
#include "controls/ctl_add_basic.h"
#include "controls/equation_button.h"
#include "controls/picture_button.h"
#include "controls/slider_group.h"
#include "controls/stack_box.h"
#include "controls/text_popup.h"
#include "platform/events/cursor_state.h"
#include "platform/events/key_events.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"
#include "platform/text/str.h"
#include "platform/windows/window_paint.h"
#include "relations/boxes/eq_box_settings.h"
#include "relations/boxes/eq_list_pane.h"
#include "relations/boxes/eq_palettes.h"
#include "relations/field/eq_key_class.h"
#include "relations/field/eq_key_text.h"
#include "relations/typeset/math_text.h"

namespace {

// Natural sizes stay well inside what a Rect16 takes, so that boxes stacked in a pane keep 16-bit edges.
constexpr int32_t kMaxNatural = 16000;
// Either bit of the mask, 1 or 8, counts as Ctrl, both for the slider and for clicks on the key
// line.
constexpr uint16_t kCtrlMask = 9;
constexpr Color16 kBlack{0, 0, 0};

// Clamps where a plain cast would wrap: 40000 becomes 32767, not -25536, so a far-off edge stays
// on its own side.
int16_t Hold16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

// Moves a control given in window coordinates into the box controls' panel.
void MoveTo(EquationBox* box, ControlRecord* c, int32_t x, int32_t y) {
  // Child positions are relative to the panel: window x 120 in a panel at x 20 gives 100.
  // EquationBoxAddControls sets controlsParent before it creates a control, so it is valid here.
  ControlRecord* p = box->controlsParent;
  ControlMove(c, Hold16(x - p->x), Hold16(y - p->y));
}

// The keys of the field's before text without the mark that ends it.
uint32_t BeforeKeys(const EquationField* f) {
  // Only a mark in the last position is dropped: 'x', '+' and a mark give 2, while a text without
  // a mark keeps its full length.
  uint32_t n = f->beforeLength;
  if (n > 0 && (f->before[n - 1] == EqKeyCaretMark || f->before[n - 1] == EqKeyEndMarker)) --n;
  return n;
}

// The text functions take a terminated string, so cutting off the mark needs a copy; the caller
// frees it with StrFree.
char* BeforeText(const EquationField* f) { return StrDuplicateN(f->before, BeforeKeys(f)); }

// The math text size is a setting shared by all users of the typesetter, so each measure or draw
// of key line text calls this first.
void KeyLineFont() { MathTextSetSize(static_cast<int16_t>(EqBoxSettingsGet().keyLineSize), kBlack); }

// The caret is one unit wider than the reported width and one lower than the line: metrics of 16
// and 7 give a caret 8 wide and 15 high.
void MeasureKeyLine(EquationBox* box) {
  KeyLineFont();
  int16_t lineHeight = 0, oneWidth = 0;
  MathTextCaretMetrics(&lineHeight, &oneWidth);
  box->keyLineHeight = lineHeight;
  box->caretWidth = static_cast<int16_t>(oneWidth + 1);
  box->caretHeight = static_cast<int16_t>(lineHeight - 1);
}

// Caches the measured size for EquationBoxComputeNatural and CentreEquation. It must run again
// after any change of keys or size, or both work from the old extent.
void Layout(EquationBox* box) {
  LayoutBox b = EqFieldMeasure(&box->field);
  box->eqWidth = b.width;
  box->eqHeight = b.height;
}

// With Ctrl held the size goes to this box alone, and the pane is then laid out and repainted
// here. Without it the value is handed to the pane.
void SliderChanged(void* owner, int16_t value) {
  auto* box = static_cast<EquationBox*>(owner);
  if (EventGetModifiers() & kCtrlMask) {
    EquationBoxSetFontSize(box, static_cast<uint16_t>(value));
    EqListRelayout(box->pane, false);
    WinInvalidateAll(box->window);
    return;
  }
  EqListSetFontSize(box->pane, static_cast<uint16_t>(value));
}

// The button carries its picture id, so taking off the first id gives the table index: id 1004 is
// button 3. The keys go to the pane's callback and not straight to the field.
void ButtonClicked(ControlRecord* c) {
  auto* box = static_cast<EquationBox*>(c->userData);
  const int16_t index = static_cast<int16_t>(PictureButtonUserValue(c) - EqPaletteFirstPictureId);
  if (index < 0 || index >= EqPaletteButtonCount) return;
  if (box->paletteKeysFn) box->paletteKeysFn(box->pane, EqPaletteButtonAt(index).inserts);
}

// The palette's rows, its button column and the palette area take their natural sizes; the panel that holds
// them keeps the size the pane gives it.
void FitPalette(EquationBox* box) {
  // Fitting goes from the inside out, so that each container is fitted after what it holds has its
  // final size.
  for (uint16_t i = 0; i < StackBoxChildCount(box->paletteButtons); ++i)
    ControlSizeToFit(StackBoxChildAt(box->paletteButtons, i));
  ControlSizeToFit(box->paletteButtons);
  ControlSizeToFit(box->paletteArea);
}

// Breaks the palette into rows. The test comes before a button is added, so a row may pass
// rowUnits: with rowUnits 8 and buttons of 3 units, a row takes three buttons (9 units) and the
// fourth opens the next row.
void BuildButtons(EquationBox* box) {
  const EqPalette& palette = EqPaletteAt(box->paletteIndex);
  ControlRecord* row = nullptr;
  int16_t units = 0;
  for (int16_t i = 0; i < palette.count; ++i) {
    if (!row || units >= palette.rowUnits) {
      row = CtlAddRow(box->paletteButtons, 2);
      StackBoxSetSpacing(row, 0);
      units = 0;
    }
    const int16_t index = static_cast<int16_t>(palette.first + i);
    const EqPaletteButton& b = EqPaletteButtonAt(index);
    ControlRecord* button = CtlAddEquationButton(row, palette.mode, b.picture,
                                                 static_cast<int16_t>(EqPaletteFirstPictureId + index), ButtonClicked, box);
    // Two units are the natural width: a button 32 wide stays 32 with 2 units and becomes 48 with
    // 3.
    ControlResize(button, static_cast<int16_t>(button->width * b.units / 2), button->height);
    units = static_cast<int16_t>(units + b.units);
  }
  FitPalette(box);
}

// Swaps the button rows for those of another palette. Choosing the palette already shown does
// nothing, which saves a rebuild and a repaint.
void PaletteChosen(ControlRecord* c, int16_t index) {
  auto* box = static_cast<EquationBox*>(c->userData);
  if (index < 0 || index >= EqPaletteCount || index == box->paletteIndex) return;
  // The index is stored first because BuildButtons reads it. The loop then disposes child 0 until
  // none is left, since the remaining rows move up each time.
  box->paletteIndex = index;
  while (StackBoxChildCount(box->paletteButtons) > 0) ControlDispose(StackBoxChildAt(box->paletteButtons, 0));
  BuildButtons(box);
  // The new rows may differ in width and height, so the natural size must be renewed before the
  // pane lays out from it.
  EquationBoxComputeNatural(box);
  EqListRelayout(box->pane, false);
  WinInvalidateAll(box->window);
}

// Builds the chooser above the button column. It starts from paletteIndex, which
// EquationBoxRemoveControls leaves alone, so a box that becomes current again shows the palette
// last chosen in it.
void AddPalette(EquationBox* box, ControlRecord* parent) {
  box->paletteArea = CtlAddColumn(parent, 2);
  const char* names[EqPaletteCount];
  for (int16_t i = 0; i < EqPaletteCount; ++i) names[i] = StringListGet(static_cast<uint16_t>(EqPaletteAt(i).nameId - 1000));
  box->paletteChooser = CtlAddLabelledPopup(box->paletteArea, nullptr, EqPaletteCount, names, box->paletteIndex,
                                            PaletteChosen, box);
  box->paletteButtons = CtlAddColumn(box->paletteArea, 1);
  StackBoxSetSpacing(box->paletteButtons, 0);
  BuildButtons(box);
}

// Clears the pointer too, because the rest of the code tests these pointers to learn which
// controls exist. A null one is skipped, so optional controls need no test at the call.
void Dispose(ControlRecord** c) {
  if (*c) ControlDispose(*c);
  *c = nullptr;
}

// Centres the caret vertically in the band: a band from 100 to 120 and a caret 14 high give 103 to
// 117.
Rect16 KeyCaretRect(const EquationBox* box) {
  const int16_t top = static_cast<int16_t>(box->band.top + (box->band.bottom - box->band.top - box->caretHeight) / 2);
  return Rect16{top, box->caretColumnX, static_cast<int16_t>(top + box->caretHeight),
                static_cast<int16_t>(box->caretColumnX + box->caretWidth)};
}

// Returns what the last DrawEquation stored, so it is current only while drawnSinceLayout is set.
Rect16 FieldCaretRect(const EquationBox* box) {
  const EqCaretRect& c = box->caretRect;
  return Rect16{c.top, c.left, c.bottom, c.right};
}

// Touching edges count as inside; a caret that is cut off even partly does not, and so leads to a
// scroll.
bool Inside(Rect16 inner, Rect16 outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// An equation 60 wide in an area from 10 to 110 starts at 30. One 140 wide starts at -10 and
// sticks out equally on both sides until a scroll shifts it.
void CentreEquation(EquationBox* box, int16_t offsetX) {
  box->eqX = Hold16(box->area.left + (box->area.right - box->area.left - box->eqWidth) / 2 + offsetX + box->scrollX);
  box->eqY = Hold16(box->area.top + (box->area.bottom - box->area.top - box->eqHeight) / 2 + box->scrollY);
}

// Clears the area first, so a second pass after a scroll leaves nothing of the first. The clip
// keeps a large equation off the controls, and the caret rectangle is read last so that it matches
// the position just drawn.
void DrawEquation(EquationBox* box) {
  PortUseStyle(StyleInverse);
  DrawRectFill(box->area);
  SavedClip* clip = PortClipIntersect(box->area);
  EqFieldDraw(&box->field, box->eqX, box->eqY);
  PortClipRestore(clip);
  EqFieldCaretRect(&box->field, &box->caretRect);
}

// Sets the before text flush against the caret and the after text right behind it. With the caret
// at 200 and an advance of 50 the before text starts at 148. Both origins are stored because
// EquationBoxClickKeys measures clicks from them; whatever is too long is clipped at the band.
void DrawKeyLine(EquationBox* box) {
  KeyLineFont();
  PortUseStyle(StyleStandard);
  SavedClip* clip = PortClipIntersect(box->band);
  char* before = BeforeText(&box->field);
  TextExtent e{};
  MathTextMeasure(before, &e);
  box->beforeX = Hold16(box->caretColumnX - 2 - e.advance);
  box->afterX = Hold16(box->caretColumnX + box->caretWidth);
  MathTextDraw(before, box->beforeX, box->baselineY);
  MathTextDraw(box->field.after, box->afterX, box->baselineY);
  StrFree(before);
  PortClipRestore(clip);
}

}  // namespace

void EquationBoxCreate(EquationBox** out, EqBoxKeysFn paletteKeysFn, EqBoxFontSizeFn onFontSizeFn,
                       EquationListPane* pane, WindowRecord* window) {
  auto* box = static_cast<EquationBox*>(MemAlloc(sizeof(EquationBox)));
  *box = EquationBox{};
  EqFieldInit(&box->field, EqFieldModeRelation);
  box->fontSize = EqBoxSettingsGet().equationSize;
  EqFieldSetSize(&box->field, box->fontSize);
  // An allocated empty string, not null, so that EquationBoxFeedKeys can compare and free it
  // without a special case.
  box->promptText = StrDuplicate("");
  box->paletteKeysFn = paletteKeysFn;
  box->onFontSizeFn = onFontSizeFn;
  box->pane = pane;
  box->window = window;
  MeasureKeyLine(box);
  // The natural size is built on the measured equation and the key line height, so both measures
  // come before it.
  Layout(box);
  EquationBoxComputeNatural(box);
  *out = box;
}

void EquationBoxFree(EquationBox* box) {
  if (!box) return;
  // Goes first, since removing the controls still feeds the field and may replace the prompt text,
  // both of which are freed below.
  EquationBoxRemoveControls(box);
  EqFieldFree(&box->field);
  StrFree(box->promptText);
  MemFree(box);
}

// Splits the keys between size escapes, handled here, and the field, which reports how far it got.
// Afterwards prompt, measure and natural size are renewed whether or not any key was used, which
// is why callers also use it with an empty string as a refresh.
const char* EquationBoxFeedKeys(EquationBox* box, const char* keys, bool* needsRoom) {
  const char* p = keys;
  bool sizeChanged = false;
  // The loop below does not run for null or empty keys, so the field gets its one call here.
  if (!p || !*p) EqFieldApplyKeys(&box->field, "", false);
  while (p && *p) {
    // An escape is consumed even if it has no size or repeats the current one; only a real change
    // reaches the field, the slider and the owner.
    if (*p == EqKeyDollar) {
      EqEscape e = EqKeyTextReadEscape(p);
      if (e.hasSize && e.size != box->fontSize) {
        box->fontSize = e.size;
        EqFieldSetSize(&box->field, e.size);
        if (box->sliderGroup) SliderGroupSetValue(box->sliderGroup, static_cast<int16_t>(e.size));
        sizeChanged = true;
      }
      p += e.length;
      continue;
    }
    const char* rest = EqFieldApplyKeys(&box->field, p, false);
    // The field used nothing, so another turn would repeat the same call forever. The rest goes
    // back to the caller.
    if (rest == p) break;
    p = rest;
  }
  const char* prompt = EqFieldTopPrompt(&box->field);
  if (!prompt) prompt = "";
  // Texts are compared, not pointers. A new prompt refits the label and so counts as a need for
  // room, even if the equation kept its size.
  const bool promptChanged = !StrEqual(prompt, box->promptText);
  if (promptChanged) {
    StrFree(box->promptText);
    box->promptText = StrDuplicate(prompt);
    if (box->promptLabel) ItemLabelSetTextFit(box->promptLabel, box->promptText);
  }
  box->caretMarkIn = box->field.caretMarkIn;
  Layout(box);
  EquationBoxComputeNatural(box);
  // The next draw may scroll once to bring the caret into view. Until that draw the stored caret
  // rectangle is out of date, and the cleared flag keeps EquationBoxUpdateCaret from using it.
  box->scrollPending = 1;
  box->drawnSinceLayout = 0;
  // The comparison is with the last placed rectangle. It is all zero before the first placement,
  // so a new box asks for room; a box that merely shrank does not.
  const int32_t placedW = box->outer.right - box->outer.left, placedH = box->outer.bottom - box->outer.top;
  *needsRoom = promptChanged || box->naturalWidth > placedW || box->naturalHeight > placedH;
  // A size escape among the keys (a stored text) changes the size as the slider does: the owner is told.
  if (sizeChanged && box->onFontSizeFn) box->onFontSizeFn(box->pane, box);
  return p && *p ? p : nullptr;
}

// Adds the box's font size to the field's text, so that feeding the result back restores size and
// keys together. The field's text is only an intermediate and is freed here.
char* EquationBoxKeyText(EquationBox* box) {
  char* fieldText = EqFieldKeyText(&box->field);
  char* text = EqKeyTextForBox(box->fontSize, fieldText);
  StrFree(fieldText);
  return text;
}

// fontSize is set before the empty feed, which therefore sees no size change, and the owner is
// told once, at the end. The need for room is not passed on: the caller lays out the pane, as
// SliderChanged does.
void EquationBoxSetFontSize(EquationBox* box, uint16_t points) {
  box->fontSize = points;
  EqFieldSetSize(&box->field, points);
  if (box->sliderGroup) SliderGroupSetValue(box->sliderGroup, static_cast<int16_t>(points));
  bool needsRoom = false;
  EquationBoxFeedKeys(box, "", &needsRoom);
  if (box->onFontSizeFn) box->onFontSizeFn(box->pane, box);
}

bool EquationBoxIsEmpty(const EquationBox* box) {
  return BeforeKeys(&box->field) == 0 && box->field.afterLength == 0;
}

// Makes the box current; a second call does nothing. The settings are read at this point, so a
// changed setting shows the next time controls are added.
void EquationBoxAddControls(EquationBox* box, ControlRecord* parent, EquationListPane*) {
  if (box->controlsShown) return;
  const EqBoxSettings& s = EqBoxSettingsGet();
  // Set before the feed at the end, so that the natural size already counts the controls.
  box->controlsShown = 1;
  box->controlsParent = parent;
  CursorRegionInitClass();  // the kit does not register it among its classes (yet)
  box->cursorRegion = ControlCreateIn(CursorRegion, parent);
  CursorRegionSetCursor(box->cursorRegion, CursorArrow);
  ControlShow(box->cursorRegion);
  if (s.sizeSlider) {
    int32_t presets[std::size(FontSizes)];
    std::copy(std::begin(FontSizes), std::end(FontSizes), presets);
    box->sliderGroup = CtlAddSliderGroup(parent, EqMinFontSize, static_cast<int16_t>(box->fontSize), EqMaxFontSize,
                                         static_cast<int16_t>(std::size(presets)), presets, SliderChanged, box);
  }
  if (s.easyButtons) AddPalette(box, parent);
  if (s.teleprompter) box->promptLabel = CtlAddLabel(parent, box->promptText);
  // The field learns of its caret before the closing feed, which then measures the equation in
  // that state.
  box->field.showCaret = 1;
  // Measured anew because the key line size comes from the settings and may have changed since the
  // box was created.
  MeasureKeyLine(box);
  bool needsRoom = false;
  EquationBoxFeedKeys(box, "", &needsRoom);
}

void EquationBoxRemoveControls(EquationBox* box) {
  if (!box->controlsShown) return;
  Dispose(&box->cursorRegion);
  Dispose(&box->sliderGroup);
  Dispose(&box->paletteArea);
  // The chooser and the button column are children of the palette area and go with it, so their
  // pointers are only cleared.
  box->paletteChooser = nullptr;
  box->paletteButtons = nullptr;
  Dispose(&box->promptLabel);
  // The flags are reset before the feed, so that the natural size falls back to the bare equation.
  box->controlsShown = 0;
  box->promptBelow = 0;
  box->field.showCaret = 0;
  bool needsRoom = false;
  EquationBoxFeedKeys(box, "", &needsRoom);
}

// Adds margins and controls to the measured equation. An equation of 100 by 40 gives 108 by 46
// without controls; a palette of 80 by 90 makes that 189 wide and at least 90 high, before the key
// line is added.
void EquationBoxComputeNatural(EquationBox* box) {
  int32_t w = box->eqWidth + 8;
  const int32_t h0 = box->eqHeight + 6;
  int32_t h = h0;
  if (box->controlsShown) {
    h = std::max<int32_t>(h, 50);
    if (box->paletteArea) {
      w += box->paletteArea->width + 1;
      h = std::max<int32_t>(h, box->paletteArea->height);
    }
    // Under the equation and beside a palette, the label only has to fit in the palette's height:
    // with h0 46 and a label 15 high, 62 stays within 90. Below the palette, or without one, it
    // adds its full 16.
    if (box->promptLabel) {
      const int32_t label = box->promptLabel->height + 1;
      if (box->promptBelow || !box->paletteArea) h += label;
      else h = std::max<int32_t>(h, h0 + label);
    }
    // The 7 matches what EquationBoxPlace takes off besides the key line: 2 at the top, 2 above
    // the separator and 3 below it.
    h += box->keyLineHeight + 7;
    if (box->sliderGroup) w += box->sliderGroup->width + 1;
  }
  box->naturalWidth = static_cast<int16_t>(std::clamp<int32_t>(w, 0, kMaxNatural));
  box->naturalHeight = static_cast<int16_t>(std::clamp<int32_t>(h, 0, kMaxNatural));
}

// Cuts the rectangle up in a fixed order: key line off the bottom, slider off the left, palette
// off the right, then the prompt from what remains. Each step reads the edges left by the one
// before, so the steps cannot be swapped.
bool EquationBoxPlace(EquationBox* box, Rect16 r, int16_t scrollX, int16_t) {
  bool changed = false;
  box->outer = r;
  box->area = Rect16{Hold16(r.top + 2), Hold16(r.left + 2), Hold16(r.bottom - 2), Hold16(r.right - 2)};
  if (box->controlsShown) {
    box->separatorY = Hold16(r.bottom - box->keyLineHeight - 3);
    box->area.bottom = Hold16(box->separatorY - 2);
    if (box->sliderGroup) {
      MoveTo(box, box->sliderGroup, r.left + 2, box->area.top);
      SliderGroupResize(box->sliderGroup, box->sliderGroup->width, Hold16(box->separatorY - box->area.top - 1));
      box->area.left = Hold16(box->sliderGroup->x + box->sliderGroup->width + 1);
    }
    if (box->paletteArea) {
      const int32_t x = r.right - box->paletteArea->width - 2;
      MoveTo(box, box->paletteArea, x, box->area.top);
      box->area.right = Hold16(x - 2);
    }
    if (box->promptLabel) {
      ControlRecord* label = box->promptLabel;
      // A label wider than the gap between slider and palette goes below both and may use the
      // width up to the right margin. The choice feeds back into the natural height, so a flip
      // that alters the size is reported; the stored flag keeps a repeat with the same widths from
      // reporting again.
      const bool below = box->area.right - box->area.left < label->width;
      if (below != (box->promptBelow != 0)) {
        box->promptBelow = below ? 1 : 0;
        const int16_t w = box->naturalWidth, h = box->naturalHeight;
        EquationBoxComputeNatural(box);
        changed = w != box->naturalWidth || h != box->naturalHeight;
      }
      const int32_t top = box->area.bottom - label->height + 1;
      const int32_t right = below || !box->paletteArea ? r.right - 2 : box->paletteArea->x;
      MoveTo(box, label, box->area.left + (right - box->area.left - label->width) / 2, top);
      box->area.bottom = Hold16(top - 1);
    }
    box->band = Rect16{Hold16(box->separatorY + 2), Hold16(r.left + 2), Hold16(r.bottom - 2), Hold16(r.right - 2)};
    // The caret column stays in the middle of the band and the texts move past it: a band from 2
    // to 198 and a caret 8 wide give 96.
    box->caretColumnX = Hold16((box->band.left + box->band.right - box->caretWidth) / 2);
    KeyLineFont();
    TextExtent e{};
    // The ascent of a fixed digit sets the baseline, so it does not jump as the typed keys change.
    MathTextMeasure("1", &e);
    box->baselineY = Hold16(box->separatorY + e.ascent + 2);
    MoveTo(box, box->cursorRegion, box->band.left, box->band.top);
    ControlResize(box->cursorRegion, Hold16(box->band.right - box->band.left),
                  Hold16(box->band.bottom - box->band.top));
  }
  // Comes last because the controls have only now left the area its final edges.
  CentreEquation(box, scrollX);
  box->drawnSinceLayout = 0;
  return changed;
}

void EquationBoxDraw(EquationBox* box) {
  PortUseStyle(StyleInverse);
  DrawRectFill(box->outer);
  if (box->controlsShown) {
    PortUseStyle(StyleStandard);
    DrawRectFrame(box->outer);
    DrawHLine(box->outer.left, box->separatorY, box->outer.right);
  }
  // The horizontal scroll given to EquationBoxPlace is not stored, so it is recovered from eqX:
  // with eqX 25, no own scroll and a centred position of 30 it is -5. CentreEquation needs it if
  // the equation moves below.
  const int16_t offsetX = Hold16(box->eqX - box->scrollX -
                                 (box->area.left + (box->area.right - box->area.left - box->eqWidth) / 2));
  DrawEquation(box);
  // Runs at most once after a feed, so that ordinary repaints leave the scroll alone. The equation
  // has to be drawn first, because only that gives the caret's place.
  if (box->scrollPending && box->controlsShown && box->caretMarkIn) {
    box->scrollPending = 0;
    const Rect16 caret = FieldCaretRect(box);
    if (!Inside(caret, box->area)) {
      // Centre the caret in the equation area, then draw again.
      box->scrollX = Hold16(box->scrollX + (box->area.left + box->area.right) / 2 - (caret.left + caret.right) / 2);
      // A caret with its middle at 150 in an area with its middle at 60 changes the scroll by -90,
      // which puts the caret at 60 in the second drawing.
      box->scrollY = Hold16(box->scrollY + (box->area.top + box->area.bottom) / 2 - (caret.top + caret.bottom) / 2);
      // An equation that fits along an axis needs no scroll there, so it returns to its centred
      // place.
      if (box->eqWidth <= box->area.right - box->area.left) box->scrollX = 0;
      if (box->eqHeight <= box->area.bottom - box->area.top) box->scrollY = 0;
      CentreEquation(box, offsetX);
      DrawEquation(box);
    }
  }
  box->scrollPending = 0;
  if (box->controlsShown) DrawKeyLine(box);
  box->drawnSinceLayout = 1;
}

// Needs a draw since the last layout, as the caret rectangle is stale otherwise. blinkOn is only
// read here, so the caller toggles it between calls.
void EquationBoxUpdateCaret(EquationBox* box, bool blinking) {
  if (!box->caretMarkIn || !box->drawnSinceLayout || !box->controlsShown) return;
  const Rect16 rects[2] = {FieldCaretRect(box), KeyCaretRect(box)};
  for (const Rect16& r : rects) {
    if (r.right <= r.left || r.bottom <= r.top) continue;
    if (blinking) {
      PortUseStyle(box->blinkOn ? StyleStandard : StyleInverse);
      DrawRectFill(r);
    } else {
      // Filling before framing leaves a hollow caret and wipes out a solid one from the last
      // blink.
      PortUseStyle(StyleInverse);
      DrawRectFill(r);
      PortUseStyle(StyleStandard);
      DrawRectFrame(r);
    }
  }
}

void EquationBoxInvalidate(EquationBox* box) {
  if (box->window) WinInvalidateRect(box->window, box->outer);
}

// The right and bottom edges are outside. The flag is tested too, because band keeps its old
// values after the controls are removed.
bool EquationBoxInTextBand(const EquationBox* box, int16_t x, int16_t y) {
  const Rect16& b = box->band;
  return box->controlsShown && x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

// Turns a click into repeated caret moves, or into deletions up to the click with Ctrl. It relies
// on beforeX and afterX from the last drawn key line.
char* EquationBoxClickKeys(EquationBox* box, uint16_t modifiers, int16_t x, int16_t y) {
  if (!EquationBoxInTextBand(box, x, y)) return nullptr;
  const bool ctrl = (modifiers & kCtrlMask) != 0;
  KeyLineFont();
  int32_t n = 0;
  char code = 0;
  if (x < box->caretColumnX) {
    char* before = BeforeText(&box->field);
    const int32_t keys = static_cast<int32_t>(StrLength(before));
    // Counts the keys between click and caret: if 3 of 5 keys fit to the left of the click, the
    // result is 2 moves.
    n = std::max<int32_t>(0, keys - MathTextFit(before, Hold16(x - box->beforeX)));
    StrFree(before);
    code = static_cast<char>(ctrl ? EqKeyBackspace : EqKeyLeft);
  } else if (x >= box->caretColumnX + box->caretWidth) {
    n = std::clamp<int32_t>(MathTextFit(box->field.after, Hold16(x - box->afterX)), 0,
                            static_cast<int32_t>(box->field.afterLength));
    code = static_cast<char>(ctrl ? EqKeyDelete : EqKeyRight);
  }
  // A click on the caret itself, or too close to it to pass a key, asks for nothing.
  if (n == 0) return nullptr;
  return StrRepeatChar(static_cast<uint32_t>(n), code);
}
