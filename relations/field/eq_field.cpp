/*
 * Keeps an equation being typed as two key strings, one on each side of the caret, and a structure
 * parsed from the keys before the caret only. Moving the caret therefore means un-typing keys or
 * typing them again, and keys after the caret have no effect on the structure. The end marker and
 * the caret mark are typed as real keys at the end of the first string. An edit through
 * EqFieldApplyKeys takes them off, applies its keys, then tests completeness and puts the needed
 * mark back.
 */
#include "relations/field/eq_field.h"

#include <cstring>

#include "platform/memory/memory.h"
#include "relations/field/eq_key_class.h"
#include "relations/field/eq_layout_hooks.h"
#include "relations/field/eq_parse.h"
#include "relations/field/function_names.h"

namespace {

uint8_t* Bytes(char* s) { return reinterpret_cast<uint8_t*>(s); }

char* EmptyText() {
  char* s = static_cast<char*>(MemAlloc(1));
  s[0] = 0;
  return s;
}

uint8_t LastKey(const EquationField* f) {
  return f->beforeLength ? static_cast<uint8_t>(f->before[f->beforeLength - 1]) : 0;
}

void SetBeforeLength(EquationField* f, uint32_t length) {
  f->beforeLength = length;
  f->before[length] = 0;
}

// Parses n keys onto the structure without tidying after a rejection; returns how many were taken.
uint32_t TypeRaw(EquationField* f, const uint8_t* keys, uint32_t n) {
  uint32_t length = f->beforeLength;
  // The parser sees the keys already typed too: a pending name may give its letters back to be read again.
  uint8_t* buffer = static_cast<uint8_t*>(MemAlloc(static_cast<int32_t>(length + n + 1)));
  std::memcpy(buffer, f->before, length);
  std::memcpy(buffer + length, keys, n);
  uint32_t stop = EqParseKeys(&f->root, f->mode, buffer, length, length + n, &f->prompts, FunctionNameTable());
  MemFree(f->before);
  f->before = reinterpret_cast<char*>(buffer);
  SetBeforeLength(f, stop);
  // The parser may stop before the old end when a pending name gives letters back; that counts as
  // no key taken, not as a wrapped difference.
  return stop > length ? stop - length : 0;
}

// Takes the last n keys off the structure and the string; an n at or beyond the length empties
// both, along with the prompts.
void Untype(EquationField* f, uint32_t n) {
  uint32_t length = f->beforeLength;
  if (n >= length) {
    EqUnparseKeys(&f->root, length, &f->prompts, FunctionNameTable());
    if (f->root) {  // every key is gone: nothing may remain
      EqNodeFreeTree(&f->root->head);
      f->root = nullptr;
    }
    PtrStackPopN(&f->prompts, PtrStackCount(&f->prompts));
    SetBeforeLength(f, 0);
    return;
  }
  // A name's meaning depends on all its letters, and '~' joins the letter after it: the run of letters in
  // front of the cut is taken off too and read again.
  uint32_t cut = length - n;
  // Removing one key from "2sin" gives cut 3 and run 2: three keys are un-parsed and "si" is read
  // again from position 1, while "2" stays untouched.
  uint32_t run = 0;
  while (run < cut) {
    uint8_t key = Bytes(f->before)[cut - 1 - run];
    if (!EqKeyClass(key, EqClassLetter) && key != '~') break;
    ++run;
  }
  EqUnparseKeys(&f->root, n + run, &f->prompts, FunctionNameTable());
  uint32_t stop =
      EqParseKeys(&f->root, f->mode, Bytes(f->before), cut - run, cut, &f->prompts, FunctionNameTable());
  SetBeforeLength(f, stop);
}

// After a rejection: un-type the last key and type it again, which frees the nodes the rejected key began
// and settles a name that the rejected key made resolve.
void RetypeLast(EquationField* f) {
  if (f->beforeLength == 0) {
    EqUnparseKeys(&f->root, 0, &f->prompts, FunctionNameTable());
    return;
  }
  uint8_t last = LastKey(f);
  Untype(f, 1);
  TypeRaw(f, &last, 1);
}

// The count is the one from before the retyping, so callers can advance their key pointer by it.
uint32_t TypeKeysN(EquationField* f, const uint8_t* keys, uint32_t n) {
  uint32_t taken = TypeRaw(f, keys, n);
  if (taken < n) RetypeLast(f);
  return taken;
}

// At most one mark is present, since the end marker stays only while the caret is hidden. It must
// go before an edit or a copy, or it would end up among the ordinary keys.
void DropMarks(EquationField* f) {
  uint8_t last = LastKey(f);
  if (last == EqKeyCaretMark || last == EqKeyEndMarker) Untype(f, 1);
  f->caretMarkIn = 0;
}

void TestComplete(EquationField* f, bool showCaret) {
  const uint8_t marker = EqKeyEndMarker;
  if (TypeKeysN(f, &marker, 1) == 0) {
    f->complete = 0;
    return;
  }
  // The flag is read before the marker is un-typed, because un-typing changes the structure. The
  // marker stays only in a complete field without a caret.
  f->complete = f->root->ended;
  if (showCaret || !f->root->ended) Untype(f, 1);
}

void AddCaretMark(EquationField* f) {
  const uint8_t mark = EqKeyCaretMark;
  TypeKeysN(f, &mark, 1);
  // The parser may refuse the mark, so the flag is taken from the key that really ended up last.
  f->caretMarkIn = LastKey(f) == EqKeyCaretMark ? 1 : 0;
}

void FinishEdit(EquationField* f) {
  // Completeness is tested first, so that the end marker follows the last real key and not the
  // caret mark.
  TestComplete(f, f->showCaret != 0);
  if (f->showCaret) AddCaretMark(f);
}

// The ordinary keys that may be typed from here: up to the end, a mark, or the room left in the field.
uint32_t TypableRun(const EquationField* f, const uint8_t* p) {
  // Keys on both sides of the caret count toward the limit. Editing keys such as backspace do not
  // end the run: EqFieldApplyKeys relies on the parser to stop at them and handles them on its
  // next pass.
  uint32_t used = f->beforeLength + f->afterLength;
  uint32_t room = used < EqMaxKeys ? EqMaxKeys - used : 0;
  uint32_t n = 0;
  while (n < room && p[n] && p[n] != EqKeyCaretMark && p[n] != EqKeyEndMarker) ++n;
  return n;
}

// The first key must not be zero, or the count would run past the terminator.
uint32_t SameKeyRun(const uint8_t* p) {
  uint32_t n = 1;
  while (p[n] == p[0]) ++n;
  return n;
}

// Starts on the opening '$' and returns the place after the closing one, so "$ab$c" resumes at c;
// an unclosed escape runs to the end of the text.
const uint8_t* SkipEscape(const uint8_t* p) {
  ++p;
  while (*p && *p != '$') ++p;
  return *p ? p + 1 : p;
}

EqDisplay* Display(EquationField* f) {
  if (!f->display) {
    f->display = static_cast<EqDisplay*>(MemAlloc(sizeof(EqDisplay)));
    std::memset(f->display, 0, sizeof(EqDisplay));
    f->display->size = EqDefaultDisplaySize;
  }
  return f->display;
}

}  // namespace

void EqFieldInit(EquationField* field, uint16_t mode) {
  // Both strings are heap blocks from the start, so later steps can copy, replace and free them
  // without a null test.
  field->before = EmptyText();
  field->beforeLength = 0;
  field->root = nullptr;
  PtrStackInit(&field->prompts);
  field->mode = mode;
  field->caretMarkIn = 0;
  field->complete = 0;
  field->showCaret = 0;
  field->after = EmptyText();
  field->afterLength = 0;
  field->display = nullptr;
}

void EqFieldFree(EquationField* field) {
  // Un-typing everything frees the structure and needs the prompt stack and the key string, so it
  // comes before they are freed.
  Untype(field, field->beforeLength);
  PtrStackFree(&field->prompts);
  MemFree(field->before);
  MemFree(field->after);
  MemFree(field->display);
  field->before = nullptr;
  field->after = nullptr;
  field->display = nullptr;
  field->beforeLength = 0;
  field->afterLength = 0;
}

// Returns null when the whole text was used, else a pointer to the first key that could not be
// applied. The keys before it stay applied, and the marks are restored in either case. Backspace
// at the start of the field is passed over, but a delete or caret move with nothing to act on
// stops the text.
const char* EqFieldApplyKeys(EquationField* field, const char* keys, bool skipEscapes) {
  DropMarks(field);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(keys);
  while (*p) {
    uint8_t key = *p;
    if (key == EqKeyBackspace) {
      if (field->beforeLength) Untype(field, 1);
      ++p;
    } else if (key == EqKeyDelete) {
      if (EqFieldDeleteRight(field, 1) == 0) break;
      ++p;
    } else if (key == EqKeyClear || key == EqKeyClear2) {
      EqFieldDeleteRight(field, field->afterLength);
      Untype(field, field->beforeLength);
      ++p;
    } else if (key == EqKeyLeft || key == EqKeyRight) {
      // A run of single moves goes in one step (a replayed key text ends in one code 28 per key after the
      // caret); the caret stops at the first move it cannot make.
      uint32_t run = SameKeyRun(p);
      uint32_t moved = key == EqKeyLeft ? EqFieldCaretLeft(field, run) : EqFieldCaretRight(field, run);
      p += moved;
      if (moved < run) break;
    } else if (key == EqKeyLeft4 || key == EqKeyCtrlLeft4 || key == EqKeyStart) {
      if (EqFieldCaretLeft(field, key == EqKeyStart ? field->beforeLength : 4) == 0) break;
      ++p;
    } else if (key == EqKeyRight4 || key == EqKeyCtrlRight4 || key == EqKeyFinish) {
      if (EqFieldCaretRight(field, key == EqKeyFinish ? field->afterLength : 4) == 0) break;
      ++p;
    } else if (key == EqKeyDollar) {
      if (!skipEscapes) break;
      p = SkipEscape(p);
    } else {
      uint32_t n = TypableRun(field, p);
      if (n == 0) break;
      uint32_t taken = TypeKeysN(field, p, n);
      p += taken;
      if (taken == 0) break;
    }
  }
  FinishEdit(field);
  return *p ? reinterpret_cast<const char*>(p) : nullptr;
}

char* EqFieldKeyText(EquationField* field) {
  DropMarks(field);
  uint32_t b = field->beforeLength;
  uint32_t a = field->afterLength;
  char* text = static_cast<char*>(MemAlloc(static_cast<int32_t>(b + 2 * a + 1)));
  std::memcpy(text, field->before, b);
  std::memcpy(text + b, field->after, a);
  // One left key per key after the caret brings the caret back on replay: "x+1" with the caret
  // after x has b = 1 and a = 2, giving "x+1" and two left keys in 6 bytes with the terminator.
  std::memset(text + b + a, EqKeyLeft, a);
  text[b + 2 * a] = 0;
  FinishEdit(field);
  return text;
}

const char* EqFieldTopPrompt(const EquationField* field) {
  return static_cast<const char*>(PtrStackTop(&field->prompts));
}

uint32_t EqFieldCaretLeft(EquationField* field, uint32_t n) {
  uint32_t m = n < field->beforeLength ? n : field->beforeLength;
  if (m == 0) return 0;
  char* after = static_cast<char*>(MemAlloc(static_cast<int32_t>(m + field->afterLength + 1)));
  // The moved keys are copied before the un-typing, which writes a terminator into the string
  // where they began.
  std::memcpy(after, field->before + field->beforeLength - m, m);
  std::memcpy(after + m, field->after, field->afterLength + 1);
  Untype(field, m);
  MemFree(field->after);
  field->after = after;
  field->afterLength += m;
  return m;
}

uint32_t EqFieldCaretRight(EquationField* field, uint32_t n) {
  uint32_t m = n < field->afterLength ? n : field->afterLength;
  if (m == 0) return 0;
  uint32_t taken = TypeKeysN(field, Bytes(field->after), m);
  // Only the keys the parser took leave the right-hand string; refused ones stay there, so none is
  // lost.
  EqFieldDeleteRight(field, taken);
  return taken;
}

uint32_t EqFieldDeleteRight(EquationField* field, uint32_t n) {
  uint32_t m = n < field->afterLength ? n : field->afterLength;
  // The extra byte moves the terminator along. The structure needs no update, as it holds nothing
  // from this side.
  std::memmove(field->after, field->after + m, field->afterLength - m + 1);
  field->afterLength -= m;
  return m;
}

// Unlike EqFieldApplyKeys, this neither removes the marks first nor renews the completeness flag
// and the caret mark afterwards.
const char* EqFieldTypeKeys(EquationField* field, const char* keys) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(keys);
  uint32_t n = TypableRun(field, p);
  p += TypeKeysN(field, p, n);
  return *p ? reinterpret_cast<const char*>(p) : nullptr;
}

void EqFieldUntypeKeys(EquationField* field, uint32_t n) { Untype(field, n); }

void EqFieldSetSize(EquationField* field, uint16_t points) { Display(field)->size = points; }

// An empty field measures as a zero box, though its display record is still created with the
// default size.
LayoutBox EqFieldMeasure(EquationField* field) {
  EqDisplay* display = Display(field);
  if (!field->root) return LayoutBox{0, 0, 0};
  return EqLayoutHooksGet()->layoutRelation(field->root, display);
}

void EqFieldDraw(EquationField* field, int16_t x, int16_t y) {
  EqDisplay* display = Display(field);
  if (field->root) EqLayoutHooksGet()->drawRelation(field->root, display, x, y);
}

void EqFieldCaretRect(EquationField* field, EqCaretRect* rect) {
  *rect = field->display ? field->display->caretRect : EqCaretRect{0, 0, 0, 0};
}
