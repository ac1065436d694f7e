/*
 * Holds the editing and line arithmetic behind an edit field, working on nothing but the EditText
 * it is given. Positions are byte offsets, and the functions that change the text finish by
 * putting anchor and caret together at the place of the edit. Nothing about lines is cached:
 * logical lines are counted afresh from the text, and display lines are a vector made by EditWrap.
 * That vector must be made again after an edit or a change of width before EditLineOfPosition,
 * EditXOfPosition or EditPositionAtX use it.
 */
#include "host/window/edit_text.h"

#include <algorithm>

namespace {

constexpr int32_t kNoWrap = 0x7fff;

int32_t Size(const EditText& e) { return static_cast<int32_t>(e.text.size()); }

// Any index may be asked about, negative ones included; Settle and StepBack rely on that when they
// look one or two bytes behind a position near 0.
bool BreakAt(const EditText& e, int32_t i) { return i >= 0 && i + 1 < Size(e) && e.text[i] == '\r' && e.text[i + 1] == '\n'; }

// Off the middle of a CR LF pair.
int32_t Settle(const EditText& e, int32_t p) {
  p = std::clamp(p, 0, Size(e));
  // In "a\r\nb" position 2 lies between CR and LF and goes back to 1, so an edit there cannot
  // split the pair.
  return BreakAt(e, p - 1) ? p - 1 : p;
}

int32_t StepBack(const EditText& e, int32_t p) { return p <= 0 ? 0 : BreakAt(e, p - 2) ? p - 2 : p - 1; }
int32_t StepForward(const EditText& e, int32_t p) { return p >= Size(e) ? p : BreakAt(e, p) ? p + 2 : p + 1; }

void Erase(EditText* e, int32_t from, int32_t to) {
  e->text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  e->anchor = e->caret = from;
}

}  // namespace

std::string EditNormalizeBreaks(const char* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '\r') {
      out += "\r\n";
      // The LF of a pair is swallowed with its CR, otherwise "\r\n" would come out as two breaks.
      if (i + 1 < length && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

int32_t EditSelStart(const EditText& e) { return std::min(e.anchor, e.caret); }
int32_t EditSelEnd(const EditText& e) { return std::max(e.anchor, e.caret); }
bool EditHasSelection(const EditText& e) { return e.anchor != e.caret; }

std::string EditSelectedText(const EditText& e) {
  return e.text.substr(static_cast<size_t>(EditSelStart(e)), static_cast<size_t>(EditSelEnd(e) - EditSelStart(e)));
}

void EditSetSelection(EditText* e, int32_t start, int32_t end) {
  if (start < 0) {
    e->anchor = e->caret = Settle(*e, e->caret);
    return;
  }
  if (end < 0) end = Size(*e);
  // Start may lie beyond end: the caret then stands before the anchor, and EditSelStart and
  // EditSelEnd put them in order.
  e->anchor = Settle(*e, start);
  e->caret = Settle(*e, end);
}

void EditReplaceSelection(EditText* e, const char* text, size_t length) {
  const std::string insert = EditNormalizeBreaks(text, length);
  const int32_t from = EditSelStart(*e);
  e->text.replace(static_cast<size_t>(from), static_cast<size_t>(EditSelEnd(*e) - from), insert);
  // The caret moves by the normalised length: "a\nb" is 3 bytes coming in but moves it 4.
  e->anchor = e->caret = from + static_cast<int32_t>(insert.size());
}

bool EditDeleteSelection(EditText* e) {
  if (!EditHasSelection(*e)) return false;
  Erase(e, EditSelStart(*e), EditSelEnd(*e));
  return true;
}

bool EditDeleteBack(EditText* e) {
  if (EditDeleteSelection(e)) return true;
  if (e->caret == 0) return false;
  Erase(e, StepBack(*e, e->caret), e->caret);
  return true;
}

bool EditDeleteForward(EditText* e) {
  if (EditDeleteSelection(e)) return true;
  if (e->caret >= Size(*e)) return false;
  Erase(e, e->caret, StepForward(*e, e->caret));
  return true;
}

void EditMoveHorizontally(EditText* e, int32_t direction, bool extend) {
  if (!extend && EditHasSelection(*e)) {
    // Collapsing uses up the key press; the caret does not step further.
    e->anchor = e->caret = direction < 0 ? EditSelStart(*e) : EditSelEnd(*e);
    return;
  }
  e->caret = direction < 0 ? StepBack(*e, e->caret) : StepForward(*e, e->caret);
  if (!extend) e->anchor = e->caret;
}

int32_t EditLogicalLineCount(const EditText& e) {
  int32_t n = 1;
  for (int32_t i = 0; i < Size(e); ++i)
    if (BreakAt(e, i)) ++n;
  return n;
}

int32_t EditLogicalLineStart(const EditText& e, int32_t n) {
  if (n < 0) return -1;
  int32_t line = 0;
  for (int32_t i = 0; line < n; ++i) {
    if (i >= Size(e)) return -1;
    if (BreakAt(e, i)) {
      ++line;
      ++i;
      if (line == n) return i + 1;
    }
  }
  return 0;
}

int32_t EditLogicalLineOf(const EditText& e, int32_t position) {
  int32_t line = 0;
  for (int32_t i = 0; i < std::min(position, Size(e)); ++i)
    if (BreakAt(e, i) && i + 2 <= position) ++line;
  return line;
}

int32_t EditLogicalLineLength(const EditText& e, int32_t position) {
  const int32_t start = EditLogicalLineStart(e, EditLogicalLineOf(e, position));
  int32_t end = start;
  while (end < Size(e) && !BreakAt(e, end)) ++end;
  return end - start;
}

std::vector<EditLine> EditWrap(const EditText& e, int32_t wrapWidth, const EditAdvances& adv) {
  std::vector<EditLine> lines;
  const int32_t n = Size(e);
  // The cast keeps bytes above 0x7f from becoming negative indexes where char is signed.
  auto width = [&](int32_t i) { return adv[static_cast<uint8_t>(e.text[static_cast<size_t>(i)])]; };
  int32_t p = 0;
  for (;;) {
    int32_t end = p;
    while (end < n && !BreakAt(e, end)) ++end;
    // The paragraph [p, end).
    int32_t s = p;
    // The body runs once even for an empty paragraph, so a blank line, or an empty text, still
    // yields a display line.
    do {
      int32_t fit = s, used = 0;
      if (wrapWidth >= kNoWrap) fit = end;
      while (fit < end && used + width(fit) <= wrapWidth) used += width(fit++);
      int32_t cut = fit;
      if (fit < end) {
        // Break after the last space that fits; a line with none breaks at a character, one at least.
        int32_t space = fit;
        while (space > s && e.text[static_cast<size_t>(space)] != ' ') --space;
        // With bytes 10 wide and a width of 50, "hello world" stops fitting at the space at 5; the
        // cut goes to 6, giving [0,6) and [6,11). Spaces at a cut stay on the upper line even
        // where they overhang the width.
        if (e.text[static_cast<size_t>(space)] == ' ') {
          cut = space + 1;
          while (cut < end && e.text[static_cast<size_t>(cut)] == ' ') ++cut;
        } else {
          // Taking at least one character keeps s advancing when the width is smaller than a
          // single character; the loop would not end otherwise.
          cut = std::max(fit, s + 1);
        }
      }
      lines.push_back(EditLine{s, cut});
      s = cut;
    } while (s < end);
    if (end >= n) break;
    p = end + 2;
    if (p >= n) {
      lines.push_back(EditLine{p, p});
      break;
    }
  }
  return lines;
}

int32_t EditLineOfPosition(const std::vector<EditLine>& lines, int32_t position) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const EditLine& l = lines[i];
    // A wrapped line ends exactly where the next starts, while a typed break leaves a gap of two.
    // So with [0,6) and [6,11) position 6 is on the second line, but a position just before a CR
    // LF stays on the line it ends.
    const bool wrapsOn = i + 1 < lines.size() && lines[i + 1].start == l.end;
    if (position < l.end || (position == l.end && !wrapsOn)) return static_cast<int32_t>(i);
  }
  return static_cast<int32_t>(lines.size()) - 1;
}

int32_t EditXOfPosition(const EditText& e, const EditLine& line, int32_t position, const EditAdvances& adv) {
  int32_t x = 0;
  for (int32_t i = line.start; i < std::min(position, line.end); ++i) x += adv[static_cast<uint8_t>(e.text[static_cast<size_t>(i)])];
  return x;
}

int32_t EditPositionAtX(const EditText& e, const EditLine& line, int32_t x, const EditAdvances& adv) {
  int32_t sum = 0;
  for (int32_t i = line.start; i < line.end; ++i) {
    const int32_t w = adv[static_cast<uint8_t>(e.text[static_cast<size_t>(i)])];
    // With characters 10 wide, x = 5 gives the first one and x = 6 the second.
    if (sum + w / 2 >= x) return i;
    sum += w;
  }
  return line.end;
}
