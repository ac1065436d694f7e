// EquationField: a typeset formula stored as the keystrokes themselves. The keys before the caret are parsed
// key by key into the structure tree; the keys after it are kept unparsed. Owners feed edit strings through
// EqFieldApplyKeys and read `complete`, the top prompt, `before` and `after`; every other call below is a
// primitive of an edit and expects the marks to be out of `before` (EqFieldApplyKeys takes them out).
#pragma once
#include <cstdint>

#include "platform/containers/ptr_stack.h"
#include "relations/field/eq_node.h"
#include "relations/typeset/layout_box.h"

// A field holds at most this many keys (before and after together); keys typed beyond it are returned as
// the rest. The key text of a full field is then at most 2 x 32767 + 1 bytes.
constexpr uint32_t EqMaxKeys = 32767;

constexpr uint16_t EqFieldModeRelation = 1;    // relational keys allowed; complete only with one
constexpr uint16_t EqFieldModeExpression = 2;  // relational keys rejected

constexpr uint16_t EqDefaultDisplaySize = 36;

// The caret rectangle recorded by the last draw: top, left, bottom, right.
struct EqCaretRect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// What layout hands to drawing, and what drawing leaves for the owner.
struct EqDisplay {
  uint16_t size;  // points
  LayoutBox caretBox;
  int16_t caretX;
  int16_t caretY;
  EqCaretRect caretRect;
};

struct EquationField {
  char* before;  // parsed keys, ending in the caret mark or the end marker while one is in the structure
  uint32_t beforeLength;
  EqRelationNode* root;
  PtrStack prompts;  // prompt texts; the top is shown
  uint16_t mode;
  uint8_t caretMarkIn;
  uint8_t complete;
  uint8_t showCaret;
  char* after;  // unparsed keys after the caret
  uint32_t afterLength;
  EqDisplay* display;  // created on first use
};

void EqFieldInit(EquationField* field, uint16_t mode);
void EqFieldFree(EquationField* field);

// Applies an edit string; returns the first key the field did not use (a pointer into keys) or null when
// all were used. Marks (codes 1 and 3) in the keys are never typed: they stop the edit.
const char* EqFieldApplyKeys(EquationField* field, const char* keys, bool skipEscapes);
char* EqFieldKeyText(EquationField* field);  // the field layer of the key text; free with StrFree
const char* EqFieldTopPrompt(const EquationField* field);  // null when no prompt

uint32_t EqFieldCaretLeft(EquationField* field, uint32_t n);
uint32_t EqFieldCaretRight(EquationField* field, uint32_t n);
uint32_t EqFieldDeleteRight(EquationField* field, uint32_t n);
const char* EqFieldTypeKeys(EquationField* field, const char* keys);  // rest or null
void EqFieldUntypeKeys(EquationField* field, uint32_t n);

void EqFieldSetSize(EquationField* field, uint16_t points);
LayoutBox EqFieldMeasure(EquationField* field);  // the empty box when there is no structure
void EqFieldDraw(EquationField* field, int16_t x, int16_t y);
void EqFieldCaretRect(EquationField* field, EqCaretRect* rect);
