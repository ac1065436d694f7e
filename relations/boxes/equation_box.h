// EquationBox: one editable typeset equation of an equation list: an equation field drawn centred in its
// rectangle and, while the box is current, a key line (the keys before and after the caret), the font-size
// slider, the palette of insertion buttons and the prompt label. The pane creates, places and draws its boxes;
// natural sizes are held to what a Rect16 takes.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"
#include "relations/field/eq_field.h"

struct ControlRecord;
struct EquationListPane;
struct WindowRecord;
struct EquationBox;

using EqBoxKeysFn = void (*)(EquationListPane* pane, const char* keys);  // a palette button's keys
using EqBoxFontSizeFn = void (*)(EquationListPane* pane, EquationBox* box);

struct EquationBox {
  Rect16 outer;
  Rect16 area;  // where the equation is centred
  Rect16 band;  // the key line
  int16_t separatorY;
  EquationField field;
  uint16_t fontSize;
  int16_t eqWidth;
  int16_t eqHeight;
  int16_t eqX;
  int16_t eqY;
  int16_t scrollX;
  int16_t scrollY;
  // The key line.
  int16_t caretColumnX;
  int16_t beforeX;
  int16_t afterX;
  int16_t baselineY;
  int16_t caretWidth;
  int16_t caretHeight;
  int16_t keyLineHeight;
  EqCaretRect caretRect;
  uint8_t blinkOn;
  uint8_t controlsShown;
  uint8_t drawnSinceLayout;
  uint8_t scrollPending;
  uint8_t caretMarkIn;
  uint8_t promptBelow;
  int16_t naturalWidth;
  int16_t naturalHeight;
  int16_t paletteIndex;
  char* promptText;  // the label's text ("" when no prompt)
  ControlRecord* sliderGroup;
  ControlRecord* paletteArea;  // column [chooser, buttons]
  ControlRecord* paletteChooser;
  ControlRecord* paletteButtons;
  ControlRecord* promptLabel;
  ControlRecord* cursorRegion;
  ControlRecord* controlsParent;
  EqBoxKeysFn paletteKeysFn;
  EqBoxFontSizeFn onFontSizeFn;
  EquationListPane* pane;
  WindowRecord* window;
};

void EquationBoxCreate(EquationBox** out, EqBoxKeysFn paletteKeysFn, EqBoxFontSizeFn onFontSizeFn,
                       EquationListPane* pane, WindowRecord* window);
void EquationBoxFree(EquationBox* box);

// Feeds keys: escapes at the front set the size, the rest go to the field; returns what neither used (a pointer
// into keys) or null. needsRoom: the prompt changed or the natural size passes the placed size.
const char* EquationBoxFeedKeys(EquationBox* box, const char* keys, bool* needsRoom);
char* EquationBoxKeyText(EquationBox* box);  // the box layer of the key text; free with StrFree
void EquationBoxSetFontSize(EquationBox* box, uint16_t points);
// No key in the field but the caret mark.
bool EquationBoxIsEmpty(const EquationBox* box);

// Making the box current and leaving it.
void EquationBoxAddControls(EquationBox* box, ControlRecord* parent, EquationListPane* pane);
void EquationBoxRemoveControls(EquationBox* box);

// Lays the box into r; true when the placement changed the natural size (the caller lays out again).
bool EquationBoxPlace(EquationBox* box, Rect16 r, int16_t scrollX, int16_t scrollY);
void EquationBoxComputeNatural(EquationBox* box);
void EquationBoxDraw(EquationBox* box);
// The caret in the equation and on the key line: filled (black or white by blinkOn) or framed.
void EquationBoxUpdateCaret(EquationBox* box, bool blinking);
void EquationBoxInvalidate(EquationBox* box);
bool EquationBoxInTextBand(const EquationBox* box, int16_t x, int16_t y);
// The caret moves a click on the key line asks for (editor codes), or null; free with StrFree.
char* EquationBoxClickKeys(EquationBox* box, uint16_t modifiers, int16_t x, int16_t y);
// Scrolls the equation so that its caret is centred when it lies outside the equation area.
void EquationBoxScrollToCaret(EquationBox* box);
