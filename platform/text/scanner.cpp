/*
 * Scans text by walking a format and the input side by side. ScanRun matches literals itself and
 * hands each directive, by its letter, to a handler from a 256-entry table. A handler reads its
 * modifiers, takes a target unless told not to store, moves the input on and returns false to stop
 * the run. How far the run came is left in one shared result, which the next run overwrites.
 */
#include "platform/text/scanner.h"

#include <array>
#include <cstring>
#include <string_view>

#include "platform/memory/memory.h"
#include "platform/memory/temp_pool.h"

namespace {

ScanResult gScanResult;

struct ScanModifiers {
  uint8_t size;   // s 2 (16 bits), b 3 (8 bits), l 1 or none 0 (32 bits)
  uint8_t exact;  // do not skip leading spaces
  uint8_t store;  // store the value (cleared by option w)
  int32_t max;    // maximum digits or characters; 0 = the directive's default
  char skip;      // option s: every such character at the input position is skipped (0: none)
  char delimiter; // text fields end before it
  uint8_t copy;   // text fields: 0 into the caller's buffer, 1 a new heap copy, 2 a temporary copy
};

struct ScanTargets {
  std::span<const ScanArg> args;
  size_t next;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Tested before each multiplication, so a count ends at 9999999 at the most and can't overflow;
// further digits are still consumed.
constexpr int32_t kMaxCountOption = 1000000;

// Modifiers of one directive: for numbers an optional size letter first, then options repeated.
ScanModifiers ReadModifiers(std::string_view mods, bool numeric, bool text) {
  ScanModifiers m{0, 0, 1, 0, 0, ' ', 0};
  size_t i = 0;
  // For numbers the first letter is always the size when it can be one: "ll5" is 32 bits with at
  // most 5 digits, while in "l5" the l is the size and the 5 is ignored as an unknown option.
  if (numeric && i < mods.size()) {
    switch (mods[i]) {
      case 'l': m.size = 1; ++i; break;
      case 's': m.size = 2; ++i; break;
      case 'b': m.size = 3; ++i; break;
      default: break;
    }
  }
  while (i < mods.size()) {
    char option = mods[i++];
    if (option == 'l') {
      int32_t value = 0;
      while (i < mods.size() && IsDigit(mods[i])) {
        if (value < kMaxCountOption) value = value * 10 + (mods[i] - '0');
        ++i;
      }
      m.max = value;
    } else if (option == 's') {
      // The character is taken as it stands, even if it is itself an option letter.
      if (i < mods.size()) m.skip = mods[i++];
    } else if (option == 'w') {
      m.store = 0;
    } else if (option == 'x') {
      m.exact = 1;
    } else if (text && option == 'a') {
      m.copy = 1;
    } else if (text && option == 't') {
      m.copy = 2;
    } else if (text && option == 'd') {
      if (i < mods.size()) m.delimiter = mods[i++];
    }
  }
  return m;
}

// The next target when the directive stores, checked against the kinds it accepts; null means the directive
// fails (missing or of another kind). A directive that does not store takes no target.
const ScanArg* TakeTarget(ScanTargets* targets, std::initializer_list<ScanArgKind> accepted) {
  if (targets->next >= targets->args.size()) return nullptr;
  const ScanArg* arg = &targets->args[targets->next];
  for (ScanArgKind kind : accepted) {
    // A null target pointer fails like a wrong kind. The place is used up only on success.
    if (arg->kind == kind && arg->target) {
      ++targets->next;
      return arg;
    }
  }
  return nullptr;
}

ScanArgKind IntKindForSize(uint8_t size) {
  if (size == 2) return ScanArgKind::Int16;
  if (size == 3) return ScanArgKind::Int8;
  return ScanArgKind::Int32;
}

// Keeps the low bits of the value: 70000 stored as Int16 becomes 4464. Copying bytes puts no
// alignment demand on the target.
void StoreInt(const ScanArg* target, uint32_t value) {
  if (target->kind == ScanArgKind::Int16) {
    uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(target->target, &v, sizeof v);
  } else if (target->kind == ScanArgKind::Int8) {
    uint8_t v = static_cast<uint8_t>(value);
    std::memcpy(target->target, &v, sizeof v);
  } else {
    std::memcpy(target->target, &value, sizeof value);
  }
}

void SkipBeforeField(const char** input, const ScanModifiers& m) {
  // Spaces go first, then the skip character; spaces after that one stay. With skip ',' the input
  // " , 5" stops at the second space, and a number there fails.
  if (!m.exact) {
    while (IsSpace(**input)) ++*input;
  }
  if (m.skip) {
    while (**input == m.skip) ++*input;
  }
}

using ScanHandlerFn = bool (*)(const char** input, std::string_view modifiers, ScanTargets* targets);

// d, u and x: an optional sign (d and x), then at least one digit of the base, at most max (default 10).
bool ScanInteger(const char** input, std::string_view modifiers, ScanTargets* targets, bool sign, uint32_t base) {
  ScanModifiers m = ReadModifiers(modifiers, true, false);
  const ScanArg* target = nullptr;
  // The target is checked before any input is read, so a bad argument leaves the input where it
  // was.
  if (m.store && !(target = TakeTarget(targets, {IntKindForSize(m.size)}))) return false;
  SkipBeforeField(input, m);
  bool negative = false;
  if (sign && (**input == '+' || **input == '-')) negative = *(*input)++ == '-';
  int32_t max = m.max > 0 ? m.max : 10;
  uint32_t value = 0;
  int32_t digits = 0;
  // HexValue gives -1 at the terminator, which ends the loop, and the base test turns away A to F
  // in decimal.
  for (int d; digits < max && (d = HexValue(**input)) >= 0 && static_cast<uint32_t>(d) < base; ++digits) {
    // Unsigned arithmetic wraps modulo 2^32: "4294967296" fits the ten-digit default and gives 0.
    value = value * base + static_cast<uint32_t>(d);
    ++*input;
  }
  if (digits == 0) return false;
  // Two's complement negation, which stays right when StoreInt narrows it: -5 is 0xFFFFFFFB, and
  // its low byte 0xFB is -5 in 8 bits.
  if (negative) value = 0u - value;
  if (target) StoreInt(target, value);
  return true;
}

bool ScanSignedDecimal(const char** input, std::string_view modifiers, ScanTargets* targets) {
  return ScanInteger(input, modifiers, targets, true, 10);
}

bool ScanUnsignedDecimal(const char** input, std::string_view modifiers, ScanTargets* targets) {
  return ScanInteger(input, modifiers, targets, false, 10);
}

bool ScanHexadecimal(const char** input, std::string_view modifiers, ScanTargets* targets) {
  return ScanInteger(input, modifiers, targets, true, 16);
}

// An optional sign, digits, an optional point and fraction digits; no exponent. Matches when the input moved
// (skipped spaces count). Option l limits the digits read, both parts together.
bool ScanRealNumber(const char** input, std::string_view modifiers, ScanTargets* targets) {
  ScanModifiers m = ReadModifiers(modifiers, true, false);
  const ScanArg* target = nullptr;
  if (m.store && !(target = TakeTarget(targets, {ScanArgKind::Real}))) return false;
  const char* start = *input;
  SkipBeforeField(input, m);
  bool negative = false;
  if (**input == '+' || **input == '-') negative = *(*input)++ == '-';
  // Signs and the point are free: with a limit of 4, "12.345" reads as 12.34 and leaves the "5".
  int32_t budget = m.max > 0 ? m.max : INT32_MAX;
  double value = 0.0;
  for (; budget > 0 && IsDigit(**input); --budget) value = value * 10.0 + (*(*input)++ - '0');
  if (**input == '.') {
    ++*input;
    double weight = 0.1;
    for (; budget > 0 && IsDigit(**input); --budget) {
      value += weight * (*(*input)++ - '0');
      weight *= 0.1;
    }
  }
  // Since only movement counts, a lone point matches as zero.
  if (*input == start) return false;
  if (target) {
    double stored = negative ? -value : value;
    std::memcpy(target->target, &stored, sizeof stored);
  }
  return true;
}

// A field up to the delimiter (not consumed) or the end, at most max characters, at least one.
bool ScanField(const char** input, std::string_view modifiers, ScanTargets* targets) {
  ScanModifiers m = ReadModifiers(modifiers, false, true);
  const ScanArg* target = nullptr;
  if (m.store) {
    // A copy goes to a char* variable, a plain field into a buffer with a known size; the
    // argument's kind must agree with the modifiers.
    ScanArgKind kind = m.copy ? ScanArgKind::TextCopy : ScanArgKind::Buffer;
    if (!(target = TakeTarget(targets, {kind}))) return false;
  }
  SkipBeforeField(input, m);
  const char* field = *input;
  size_t length = 0;
  while (field[length] && field[length] != m.delimiter && (m.max <= 0 || length < static_cast<size_t>(m.max)))
    ++length;
  if (length == 0) return false;
  if (target && target->kind == ScanArgKind::Buffer) {
    // A field that doesn't fit with its terminator fails instead of being cut: a buffer of 8 takes
    // 7 characters.
    if (length >= static_cast<size_t>(target->size > 0 ? target->size : 0)) return false;
    std::memcpy(target->target, field, length);
    static_cast<char*>(target->target)[length] = '\0';
  } else if (target) {
    int32_t bytes = static_cast<int32_t>(length + 1);
    // Copy mode 2 draws on the temporary pool; mode 1 is a heap block that passes to the caller.
    char* copy = static_cast<char*>(m.copy == 2 ? TempPoolAlloc(bytes) : MemAlloc(bytes));
    std::memcpy(copy, field, length);
    copy[length] = '\0';
    *static_cast<char**>(target->target) = copy;
  }
  *input = field + length;
  return true;
}

// Takes exactly one character and skips nothing before it, so a space is read as a value.
bool ScanCharacter(const char** input, std::string_view modifiers, ScanTargets* targets) {
  ScanModifiers m = ReadModifiers(modifiers, false, false);
  const ScanArg* target = nullptr;
  if (m.store && !(target = TakeTarget(targets, {ScanArgKind::Char, ScanArgKind::Int8}))) return false;
  if (**input == '\0') return false;
  if (target) *static_cast<char*>(target->target) = **input;
  ++*input;
  return true;
}

// Stands in the table for every letter without a handler, including a second percent sign, so "%%"
// ends the run.
bool ScanNever(const char**, std::string_view, ScanTargets*) { return false; }

struct ScanHandler {
  char letter;
  ScanHandlerFn scan;
};

constexpr ScanHandler kScanHandlers[] = {
    {'d', ScanSignedDecimal}, {'u', ScanUnsignedDecimal}, {'x', ScanHexadecimal},
    {'f', ScanRealNumber},    {'s', ScanField},           {'c', ScanCharacter},
};

constexpr std::array<ScanHandlerFn, 256> MakeScanTable() {
  std::array<ScanHandlerFn, 256> table{};
  // Filling the whole table first means no byte can reach a null handler.
  for (ScanHandlerFn& fn : table) fn = ScanNever;
  for (const ScanHandler& h : kScanHandlers) table[static_cast<unsigned char>(h.letter)] = h.scan;
  return table;
}

constexpr std::array<ScanHandlerFn, 256> ScanDirectiveTable = MakeScanTable();

}  // namespace

// Example: "12;7" against "%d%,%d%" stores 12, then stops at the comma with matched 1, consumed 2
// and stopOffset 3. Targets stored before the stop keep their values.
bool ScanRun(const char* text, const char* format, std::span<const ScanArg> args) {
  ScanTargets targets{args, 0};
  const char* input = text;
  const char* f = format;
  int32_t matched = 0;
  while (*f) {
    if (f[0] == '%' && f[1] != '\0') {
      const char* modifiers = f + 2;
      const char* close = std::strchr(modifiers, '%');
      // Without a closing percent sign, the rest of the format is modifiers.
      const char* end = close ? close : modifiers + std::strlen(modifiers);
      ScanHandlerFn scan = ScanDirectiveTable[static_cast<unsigned char>(f[1])];
      // Leaves f on the failed directive, so stopOffset points at its percent sign.
      if (!scan(&input, std::string_view(modifiers, static_cast<size_t>(end - modifiers)), &targets)) break;
      ++matched;
      f = close ? close + 1 : end;
      continue;
    }
    if (*input != *f) break;  // a literal matches one for one; the input's end never matches
    ++input;
    ++f;
  }
  gScanResult.consumed = static_cast<int32_t>(input - text);
  gScanResult.inputLength = static_cast<int32_t>(std::strlen(text));
  gScanResult.matched = matched;
  gScanResult.stopOffset = static_cast<int32_t>(f - format);
  gScanResult.formatLength = gScanResult.stopOffset + static_cast<int32_t>(std::strlen(f));
  // Only the format must be used up; input left over shows as consumed below inputLength.
  gScanResult.complete = *f == '\0';
  return gScanResult.complete != 0;
}

// Points at the shared result itself, so its contents change with the next run.
const ScanResult* ScanLastResult() { return &gScanResult; }

// A failed scan gives 0, the same as a scanned zero.
int32_t ScanInt(const char* text) {
  int32_t value = 0;
  return ScanText(text, "%d%", &value) ? value : 0;
}

uint32_t ScanUnsigned(const char* text) {
  uint32_t value = 0;
  return ScanText(text, "%u%", &value) ? value : 0;
}

double ScanReal(const char* text) {
  double value = 0.0;
  return ScanText(text, "%f%", &value) ? value : 0.0;
}

// Reads bare digits without a format and leaves the shared result alone. With no digit it stores 0
// and returns text unchanged, which is how a caller can tell.
const char* ScanDigits(const char* text, int32_t* out) {
  uint32_t value = 0;
  for (; IsDigit(*text); ++text) value = value * 10 + static_cast<uint32_t>(*text - '0');
  *out = static_cast<int32_t>(value);
  return text;
}

void ScanInit() { gScanResult = ScanResult{}; }
