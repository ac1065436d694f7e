// The text of a native edit field: one string with CR LF line breaks (a lone CR or LF put in becomes CR LF), a
// selection from an anchor to the caret, the editing steps (a line break is one step for the caret and for
// deleting), the logical lines as typed (split only at CR LF), and the display lines that wrapping at a width
// makes of them, from the advance of every byte.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct EditText {
  std::string text;
  int32_t anchor = 0;
  int32_t caret = 0;
};

// A display line: text[start, end), the line break not included.
struct EditLine {
  int32_t start;
  int32_t end;
};

using EditAdvances = int32_t[256];

std::string EditNormalizeBreaks(const char* text, size_t length);
int32_t EditSelStart(const EditText& e);
int32_t EditSelEnd(const EditText& e);
bool EditHasSelection(const EditText& e);
std::string EditSelectedText(const EditText& e);
// Clamps the positions into the text, off the middle of a line break; end -1 means the end of the text and a
// start of -1 leaves no selection (the caret stays).
void EditSetSelection(EditText* e, int32_t start, int32_t end);
// Replaces the selection with the text (line breaks made CR LF); the caret after it.
void EditReplaceSelection(EditText* e, const char* text, size_t length);
// Backspace and Delete: the selection, else one step before or after the caret. True when the text changed.
bool EditDeleteBack(EditText* e);
bool EditDeleteForward(EditText* e);
bool EditDeleteSelection(EditText* e);
// One step left or right; extend keeps the anchor, otherwise a selection collapses to its side.
void EditMoveHorizontally(EditText* e, int32_t direction, bool extend);

int32_t EditLogicalLineCount(const EditText& e);
// Where logical line n starts, or -1 past the last line.
int32_t EditLogicalLineStart(const EditText& e, int32_t n);
// The length of the logical line holding the position.
int32_t EditLogicalLineLength(const EditText& e, int32_t position);
int32_t EditLogicalLineOf(const EditText& e, int32_t position);

// Each logical line broken after its last space that fits wrapWidth (a word wider than the width at a
// character); a width of 0x7fff or more does not wrap.
std::vector<EditLine> EditWrap(const EditText& e, int32_t wrapWidth, const EditAdvances& advances);
// The display line the caret stands on (at a wrap, the line after it).
int32_t EditLineOfPosition(const std::vector<EditLine>& lines, int32_t position);
int32_t EditXOfPosition(const EditText& e, const EditLine& line, int32_t position, const EditAdvances& advances);
// The position in a display line nearest to x (the first character whose middle lies at or beyond it).
int32_t EditPositionAtX(const EditText& e, const EditLine& line, int32_t x, const EditAdvances& advances);
