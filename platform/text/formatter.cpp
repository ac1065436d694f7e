#include "platform/text/formatter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/memory/memory.h"
#include "platform/memory/temp_pool.h"

namespace {

// Where the output goes: every character is counted; it is stored only while the count is below the capacity
// (0 with no buffer: the measuring pass).
struct FmtSink {
  char* buffer;
  size_t capacity;
  size_t length;
};

// The arguments a directive takes, in order. A missing argument or one of another kind marks the directive
// bad (a wrong kind still uses up its place, so the directives after it keep their own arguments).
struct FmtArgCursor {
  std::span<const FmtArg> args;
  size_t next;
  bool bad;
};

const FmtArg* TakeArg(FmtArgCursor* cursor, FmtArgKind kind) {
  if (cursor->next >= cursor->args.size()) {
    cursor->bad = true;
    return nullptr;
  }
  const FmtArg* arg = &cursor->args[cursor->next++];
  if (arg->kind != kind) {
    cursor->bad = true;
    return nullptr;
  }
  return arg;
}

int32_t TakeInt(FmtArgCursor* cursor) {
  const FmtArg* arg = TakeArg(cursor, FmtArgKind::Int);
  return arg ? arg->i : 0;
}

void SinkPut(FmtSink* sink, char c) {
  if (sink->length < sink->capacity) sink->buffer[sink->length] = c;
  ++sink->length;
}

void SinkPutRepeat(FmtSink* sink, char c, int count) {
  for (int i = 0; i < count; ++i) SinkPut(sink, c);
}

void SinkPutText(FmtSink* sink, const char* text) {
  for (; *text; ++text) SinkPut(sink, *text);
}

// Modifier text of one directive, read left to right.
struct ModReader {
  std::string_view text;
  size_t pos;

  bool AtEnd() const { return pos >= text.size(); }
  char Peek() const { return AtEnd() ? '\0' : text[pos]; }
  char PeekAt(size_t ahead) const { return pos + ahead < text.size() ? text[pos + ahead] : '\0'; }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A width or a maximum: decimal digits or "v" (the low 8 bits of the next argument); kept in 8 bits.
uint8_t ReadCount(ModReader* mods, FmtArgCursor* args, uint8_t fallback) {
  if (mods->Peek() == 'v') {
    ++mods->pos;
    return static_cast<uint8_t>(TakeInt(args));
  }
  if (!IsDigit(mods->Peek())) return fallback;
  uint8_t value = 0;
  while (IsDigit(mods->Peek())) value = static_cast<uint8_t>(value * 10 + (mods->text[mods->pos++] - '0'));
  return value;
}

struct PadWidthMax {
  char pad;
  uint8_t width;
  uint8_t max;
};

// The pad character (taken unless the next character is a digit 1 to 9 or the end), the width, then the
// maximum when a comma is followed by a digit or "v".
PadWidthMax ReadPadWidthMax(ModReader* mods, FmtArgCursor* args, char defaultPad, uint8_t defaultMax) {
  PadWidthMax spec{defaultPad, 0, defaultMax};
  char c = mods->Peek();
  if (!mods->AtEnd() && !(c >= '1' && c <= '9')) {
    spec.pad = c;
    ++mods->pos;
  }
  spec.width = ReadCount(mods, args, 0);
  char after = mods->PeekAt(1);
  if (mods->Peek() == ',' && (IsDigit(after) || after == 'v')) {
    ++mods->pos;
    spec.max = ReadCount(mods, args, defaultMax);
  }
  return spec;
}

struct FmtIntSpec {
  uint8_t sizeCode;  // b 3, l 1, s 2, none 0: read and without effect, every integer is 32 bits
  char pad;
  uint8_t minWidth;
  uint8_t maxDigits;
};

FmtIntSpec ReadIntSpec(std::string_view modifiers, FmtArgCursor* args) {
  ModReader mods{modifiers, 0};
  FmtIntSpec spec{0, ' ', 0, 255};
  switch (mods.Peek()) {
    case 'b': spec.sizeCode = 3; ++mods.pos; break;
    case 'l': spec.sizeCode = 1; ++mods.pos; break;
    case 's': spec.sizeCode = 2; ++mods.pos; break;
    default: break;
  }
  PadWidthMax pwm = ReadPadWidthMax(&mods, args, ' ', 255);
  spec.pad = pwm.pad;
  spec.minWidth = pwm.width;
  spec.maxDigits = pwm.max;
  return spec;
}

constexpr char kDigitChars[] = "0123456789ABCDEF";
constexpr int kWholeDigitsMax = 320;  // the digits of the largest double, 309, and room

// Pads count against all the digits; only the last maxDigits (least significant) are shown.
void EmitInteger(FmtSink* sink, const FmtIntSpec& spec, bool negative, uint32_t magnitude, uint32_t base) {
  char digits[32];
  int count = 0;
  do {
    digits[count++] = kDigitChars[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  if (negative) SinkPut(sink, '-');
  SinkPutRepeat(sink, spec.pad, spec.minWidth - count);
  int shown = count < spec.maxDigits ? count : spec.maxDigits;
  for (int i = shown - 1; i >= 0; --i) SinkPut(sink, digits[i]);
}

void EmitSigned(FmtSink* sink, std::string_view modifiers, FmtArgCursor* args) {
  FmtIntSpec spec = ReadIntSpec(modifiers, args);
  int32_t value = TakeInt(args);
  if (args->bad) return;
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  EmitInteger(sink, spec, value < 0, magnitude, 10);
}

void EmitUnsigned(FmtSink* sink, std::string_view modifiers, FmtArgCursor* args) {
  FmtIntSpec spec = ReadIntSpec(modifiers, args);
  int32_t value = TakeInt(args);
  if (args->bad) return;
  EmitInteger(sink, spec, false, static_cast<uint32_t>(value), 10);
}

void EmitHex(FmtSink* sink, std::string_view modifiers, FmtArgCursor* args) {
  FmtIntSpec spec = ReadIntSpec(modifiers, args);
  int32_t value = TakeInt(args);
  if (args->bad) return;
  EmitInteger(sink, spec, false, static_cast<uint32_t>(value), 16);
}

struct FmtRealSpec {
  uint8_t signMode;  // 0: a sign only for negatives; non-zero: always a sign
  char intPad;
  uint8_t intWidth;
  uint8_t maxIntDigits;
  char fracPad;
  uint8_t minDecimals;
  uint8_t maxDecimals;
};

FmtRealSpec ReadRealSpec(std::string_view modifiers, FmtArgCursor* args) {
  ModReader mods{modifiers, 0};
  FmtRealSpec spec{0, ' ', 0, 255, '0', 0, 10};
  if (mods.Peek() == '+') {
    spec.signMode = 1;
    ++mods.pos;
  } else if (mods.Peek() == 's') {
    spec.signMode = static_cast<uint8_t>(TakeInt(args));
    ++mods.pos;
  }
  PadWidthMax whole = ReadPadWidthMax(&mods, args, ' ', 255);
  spec.intPad = whole.pad;
  spec.intWidth = whole.width;
  spec.maxIntDigits = whole.max;
  if (mods.Peek() == '.') {
    ++mods.pos;
    PadWidthMax fraction = ReadPadWidthMax(&mods, args, '0', 10);
    spec.fracPad = fraction.pad;
    spec.minDecimals = fraction.width;
    spec.maxDecimals = fraction.max;
  }
  return spec;
}

// The exact decimal digits of a non-negative whole double (every double of 2^53 and above is whole, and the
// repeated division by ten is no longer exact there); returns the count.
int WholeDigits(double whole, char (&digits)[kWholeDigitsMax]) {
  std::to_chars_result r = std::to_chars(digits, digits + kWholeDigitsMax, whole, std::chars_format::fixed, 0);
  return static_cast<int>(r.ptr - digits);
}

void EmitRealValue(FmtSink* sink, const FmtRealSpec& spec, double x) {
  if (std::isnan(x)) {
    SinkPutText(sink, "NAN");
    return;
  }
  if (spec.signMode != 0 || x < 0) SinkPut(sink, x < 0 ? '-' : '+');
  x = std::fabs(x);
  if (std::isinf(x)) {
    SinkPutText(sink, "inf");
    return;
  }
  x += 0.5 * std::pow(10.0, -static_cast<double>(spec.maxDecimals));
  double whole = std::floor(x);

  // The integer part keeps its lowest digits, at most the maximum.
  char intDigits[kWholeDigitsMax];
  int allDigits = WholeDigits(whole, intDigits);
  int intCount = std::min<int>(allDigits, spec.maxIntDigits);
  SinkPutRepeat(sink, spec.intPad, spec.intWidth - intCount);
  for (int i = allDigits - intCount; i < allDigits; ++i) SinkPut(sink, intDigits[i]);

  char fracDigits[256];
  int fracCount = 0;
  for (double f = x - whole; fracCount < spec.maxDecimals && f != 0.0;) {
    f *= 10.0;
    double digit = std::floor(f);
    f -= digit;
    fracDigits[fracCount++] = static_cast<char>('0' + static_cast<int>(digit));
  }
  while (fracCount > 0 && fracDigits[fracCount - 1] == '0') --fracCount;
  if (fracCount == 0 && spec.minDecimals == 0) return;
  SinkPut(sink, '.');
  for (int i = 0; i < fracCount; ++i) SinkPut(sink, fracDigits[i]);
  SinkPutRepeat(sink, spec.fracPad, spec.minDecimals - fracCount);
}

void EmitReal(FmtSink* sink, std::string_view modifiers, FmtArgCursor* args) {
  FmtRealSpec spec = ReadRealSpec(modifiers, args);
  const FmtArg* value = TakeArg(args, FmtArgKind::Real);
  if (args->bad) return;
  EmitRealValue(sink, spec, value->r);
}

void EmitText(FmtSink* sink, std::string_view, FmtArgCursor* args) {
  const FmtArg* value = TakeArg(args, FmtArgKind::Text);
  if (args->bad || !value->s) return;
  SinkPutText(sink, value->s);
}

void EmitChar(FmtSink* sink, std::string_view, FmtArgCursor* args) {
  int32_t value = TakeInt(args);
  if (args->bad) return;
  SinkPut(sink, static_cast<char>(value & 0xFF));
}

void EmitPercent(FmtSink* sink, std::string_view, FmtArgCursor*) { SinkPut(sink, '%'); }

void EmitNothing(FmtSink*, std::string_view, FmtArgCursor*) {}

using FmtHandlerFn = void (*)(FmtSink* sink, std::string_view modifiers, FmtArgCursor* args);

struct FmtHandler {
  char letter;
  FmtHandlerFn emit;
};

constexpr FmtHandler kFmtHandlers[] = {
    {'d', EmitSigned}, {'u', EmitUnsigned}, {'x', EmitHex}, {'c', EmitChar},
    {'f', EmitReal},   {'s', EmitText},     {'%', EmitPercent},
};

// Every byte to its handler; unknown letters write nothing and take no argument.
constexpr std::array<FmtHandlerFn, 256> MakeDirectiveTable() {
  std::array<FmtHandlerFn, 256> table{};
  for (FmtHandlerFn& fn : table) fn = EmitNothing;
  for (const FmtHandler& h : kFmtHandlers) table[static_cast<unsigned char>(h.letter)] = h.emit;
  return table;
}

constexpr std::array<FmtHandlerFn, 256> FmtDirectiveTable = MakeDirectiveTable();

// Runs the format over the arguments into the sink (no terminator); returns the sink's length.
size_t FmtEmit(FmtSink* sink, const char* format, std::span<const FmtArg> args) {
  FmtArgCursor cursor{args, 0, false};
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      SinkPut(sink, *p++);
      continue;
    }
    if (p[1] == '\0') break;  // a lone percent sign at the end is dropped
    unsigned char letter = static_cast<unsigned char>(p[1]);
    const char* modifiers = p + 2;
    const char* close = std::strchr(modifiers, '%');
    const char* end = close ? close : modifiers + std::strlen(modifiers);
    cursor.bad = false;
    FmtDirectiveTable[letter](sink, std::string_view(modifiers, static_cast<size_t>(end - modifiers)), &cursor);
    p = close ? close + 1 : end;
  }
  return sink->length;
}

// The writing pass into a block of capacity characters plus the terminator.
char* WriteInto(char* block, size_t capacity, const char* format, std::span<const FmtArg> args) {
  FmtSink sink{block, capacity, 0};
  size_t length = FmtEmit(&sink, format, args);
  block[length < capacity ? length : capacity] = '\0';
  return block;
}

}  // namespace

void FmtInitHandlers() {}  // the directive table is built at compile time

int32_t FmtMeasureArgs(const char* format, std::span<const FmtArg> args) {
  FmtSink counter{nullptr, 0, 0};
  return static_cast<int32_t>(FmtEmit(&counter, format, args));
}

char* FormatNewStringArgs(const char* format, std::span<const FmtArg> args) {
  int32_t length = FmtMeasureArgs(format, args);
  char* block = static_cast<char*>(MemAlloc(length + 1));
  return WriteInto(block, static_cast<size_t>(length), format, args);
}

char* FormatTempStringArgs(const char* format, std::span<const FmtArg> args) {
  int32_t length = FmtMeasureArgs(format, args);
  char* block = static_cast<char*>(TempPoolAlloc(length + 1));
  return WriteInto(block, static_cast<size_t>(length), format, args);
}

char* FormatIntoBufferArgs(char* buffer, int32_t bufferSize, const char* format, std::span<const FmtArg> args) {
  if (bufferSize <= 0) return buffer;
  return WriteInto(buffer, static_cast<size_t>(bufferSize - 1), format, args);
}
