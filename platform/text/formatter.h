// The text formatter: formats with the program's directive language ("%d%", "%ds02%", "%x%", "%f .2,2%",
// "%s%", "%c%", "%%%"). Arguments are typed: a directive whose argument is missing or of another kind writes
// nothing, so a wrong format never reads a wrong value. Measuring and writing are one walk, so they agree.
// Only the program's own formats (code and string-table texts) are formats: outside text goes in by "%s%".
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

enum class FmtArgKind : uint8_t { Int, Real, Text };

// One packed argument: integers and characters travel as 32 bits, reals as doubles, texts as pointers.
struct FmtArg {
  FmtArgKind kind;
  int32_t i;
  double r;
  const char* s;
};

// The non-template cores of the calls below.
int32_t FmtMeasureArgs(const char* format, std::span<const FmtArg> args);
char* FormatNewStringArgs(const char* format, std::span<const FmtArg> args);
char* FormatTempStringArgs(const char* format, std::span<const FmtArg> args);
char* FormatIntoBufferArgs(char* buffer, int32_t bufferSize, const char* format, std::span<const FmtArg> args);

// Start-up entry of the utility list. The directive table is constant data, so formatting also works before it.
void FmtInitHandlers();

namespace fmt_detail {

template <typename T>
inline constexpr bool kAlwaysFalse = false;

template <typename T>
FmtArg Pack(T value) {
  if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
    return FmtArg{FmtArgKind::Text, 0, 0.0, value};
  } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
    return FmtArg{FmtArgKind::Text, 0, 0.0, nullptr};
  } else if constexpr (std::is_floating_point_v<T>) {
    return FmtArg{FmtArgKind::Real, 0, static_cast<double>(value), nullptr};
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    static_assert(sizeof(T) <= 4, "integer arguments are 32 bits: cast wider values explicitly");
    return FmtArg{FmtArgKind::Int, static_cast<int32_t>(value), 0.0, nullptr};
  } else {
    static_assert(kAlwaysFalse<T>, "the formatter takes integers, characters, reals and char strings");
  }
}

}  // namespace fmt_detail

// Measuring pass alone: the number of characters the format writes (without the terminator).
template <typename... Args>
int32_t FmtMeasure(const char* format, Args... args) {
  const FmtArg packed[] = {fmt_detail::Pack(args)..., FmtArg{FmtArgKind::Int, 0, 0.0, nullptr}};
  return FmtMeasureArgs(format, std::span<const FmtArg>(packed, sizeof...(Args)));
}

// A new heap string (MemAlloc of exactly length + 1); the caller frees it.
template <typename... Args>
char* FormatNewString(const char* format, Args... args) {
  const FmtArg packed[] = {fmt_detail::Pack(args)..., FmtArg{FmtArgKind::Int, 0, 0.0, nullptr}};
  return FormatNewStringArgs(format, std::span<const FmtArg>(packed, sizeof...(Args)));
}

// A temporary string, freed at the end of the event step.
template <typename... Args>
char* FormatTempString(const char* format, Args... args) {
  const FmtArg packed[] = {fmt_detail::Pack(args)..., FmtArg{FmtArgKind::Int, 0, 0.0, nullptr}};
  return FormatTempStringArgs(format, std::span<const FmtArg>(packed, sizeof...(Args)));
}

// Writes into the caller's buffer of bufferSize bytes: at most bufferSize - 1 characters, always terminated
// (nothing at all when bufferSize is 0). Returns the buffer.
template <typename... Args>
char* FormatIntoBuffer(char* buffer, int32_t bufferSize, const char* format, Args... args) {
  const FmtArg packed[] = {fmt_detail::Pack(args)..., FmtArg{FmtArgKind::Int, 0, 0.0, nullptr}};
  return FormatIntoBufferArgs(buffer, bufferSize, format, std::span<const FmtArg>(packed, sizeof...(Args)));
}
