// The text scanner: reads text by the formatter's directive language ("%d%", "%ds% %ds%", "%xsl2%", "%s%"),
// storing through typed pointers. A directive whose pointer is missing or of another kind (a 16-bit field
// needs a 16-bit integer, a text field a ScanBuffer with its size) stores nothing and fails, ending the scan.
// Every scan fills the one ScanResult (ScanLastResult); a scan must not run inside another.
#pragma once
#include <cstdint>
#include <span>
#include <type_traits>

// A caller's buffer for the "s" directive: a field that does not fit (with its NUL) fails the directive.
struct ScanBuffer {
  char* data;
  int32_t size;
};

struct ScanResult {
  int32_t consumed;      // input characters used up to the stop
  int32_t inputLength;
  int32_t matched;       // directives that matched
  int32_t stopOffset;    // where in the format the scan stopped
  int32_t formatLength;
  uint8_t complete;      // the whole format was matched
};

enum class ScanArgKind : uint8_t { Int8, Int16, Int32, Real, Char, Buffer, TextCopy };

struct ScanArg {
  ScanArgKind kind;
  void* target;
  int32_t size;  // for Buffer
};

// The non-template core: scans and fills the ScanResult; true when complete.
bool ScanRun(const char* text, const char* format, std::span<const ScanArg> args);
const ScanResult* ScanLastResult();

int32_t ScanInt(const char* text);        // "%d%", 0 when nothing matched
uint32_t ScanUnsigned(const char* text);  // "%u%"
double ScanReal(const char* text);        // "%f%"

// Plain decimal digits (no sign, no spaces), 32-bit wrap; returns the text after them (*out 0 when none).
const char* ScanDigits(const char* text, int32_t* out);

void ScanInit();

namespace scan_detail {

template <typename T>
inline constexpr bool kAlwaysFalse = false;

template <typename T>
ScanArg Pack(T target) {
  if constexpr (std::is_same_v<T, ScanBuffer>) {
    return ScanArg{ScanArgKind::Buffer, target.data, target.size};
  } else if constexpr (std::is_same_v<T, char**>) {
    return ScanArg{ScanArgKind::TextCopy, target, 0};
  } else if constexpr (std::is_same_v<T, char*>) {
    return ScanArg{ScanArgKind::Char, target, 0};
  } else if constexpr (std::is_same_v<T, double*>) {
    return ScanArg{ScanArgKind::Real, target, 0};
  } else if constexpr (std::is_pointer_v<T> && std::is_integral_v<std::remove_pointer_t<T>> &&
                       !std::is_const_v<std::remove_pointer_t<T>> &&
                       !std::is_same_v<std::remove_pointer_t<T>, bool>) {
    constexpr size_t kSize = sizeof(std::remove_pointer_t<T>);
    static_assert(kSize == 1 || kSize == 2 || kSize == 4, "the scanner stores 8, 16 or 32-bit integers");
    constexpr ScanArgKind kKind = kSize == 1 ? ScanArgKind::Int8 : kSize == 2 ? ScanArgKind::Int16 : ScanArgKind::Int32;
    return ScanArg{kKind, target, 0};
  } else {
    static_assert(kAlwaysFalse<T>, "the scanner stores through integer, double, char, char** or ScanBuffer");
  }
}

}  // namespace scan_detail

// Reads the text by the format, storing through the targets in order; true when the whole format matched
// (input may be left over).
template <typename... Targets>
bool ScanText(const char* text, const char* format, Targets... targets) {
  const ScanArg packed[] = {scan_detail::Pack(targets)..., ScanArg{ScanArgKind::Int32, nullptr, 0}};
  return ScanRun(text, format, std::span<const ScanArg>(packed, sizeof...(Targets)));
}

// ScanText; when complete, the text pointer moves past the consumed characters.
template <typename... Targets>
bool ScanAdvance(const char** text, const char* format, Targets... targets) {
  if (!ScanText(*text, format, targets...)) return false;
  *text += ScanLastResult()->consumed;
  return true;
}
