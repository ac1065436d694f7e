/*
 * Turns each kind of document field into bytes and back through paired write and read functions.
 * The stream carries no field tags, so a pair must agree on order and width, and changing one side
 * alone shifts everything behind it. Larger fields are built from smaller ones: an interval is two
 * reals, a style a colour and a pattern. On reading, a value that breaks its rule goes through
 * StreamMarkDamaged and is replaced by a fixed fallback, or by null for a text.
 */
#include "app/doc_encoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/memory/alloc_size.h"
#include "platform/containers/byte_stream.h"
#include "platform/memory/memory.h"
#include "platform/numbers/portable_real.h"

namespace {

// A text of n bytes read from the stream into a new NUL-terminated block; n was checked against the bytes left.
char* ReadText(ByteStream* in, uint32_t n, uint32_t* length) {
  // The length is tested before any allocation, so a damaged count cannot ask for a huge block.
  // The sum is made in 64 bits because 0xFFFFFFFF + 1 would wrap to 0 in 32. On this path *length
  // stays unset.
  if (n > ByteStreamBytesLeft(in) || uint64_t{n} + 1 > AllocSizeLimit) {
    StreamMarkDamaged(in);
    return nullptr;
  }
  char* text = static_cast<char*>(MemAlloc(AllocSize(uint64_t{n} + 1, 1)));
  ByteStreamReadBytes(in, text, n);
  text[n] = 0;
  if (length) *length = n;
  return text;
}

}  // namespace

void StreamMarkDamaged(ByteStream* in) {
  in->failed = true;
  // The larger of the two is taken so that a position already past the end never moves back.
  in->readPos = std::max(in->readPos, in->length);
}

uint32_t StreamLengthBegin(ByteStream* out) {
  uint32_t at = out->writePos;
  ByteStreamWriteU32(out, 0);
  return at;
}

void StreamLengthEnd(ByteStream* out, uint32_t at) {
  uint32_t end = out->writePos;
  ByteStreamSetWritePos(out, at);
  // The 4 is the count field itself, which is not part of the length. With the field at 10 and
  // three bytes behind it, end is 17 and 17 - 10 - 4 gives 3.
  ByteStreamWriteU32(out, end - at - 4);
  ByteStreamSetWritePos(out, end);
}

void StreamWriteFlag(ByteStream* out, bool flag) { ByteStreamWriteI8(out, flag ? 1 : 0); }

// The byte is read unsigned, so a stored -1 arrives as 255 and is refused like 2; damage gives
// false.
bool StreamReadFlag(ByteStream* in) { return StreamReadU8Range(in, 0, 1) == 1; }

uint8_t StreamReadU8Range(ByteStream* in, uint8_t lo, uint8_t hi) {
  uint8_t value = ByteStreamReadU8(in);
  if (value >= lo && value <= hi) return value;
  StreamMarkDamaged(in);
  // The fallback is lo rather than the bad value, so a caller that uses the result before testing
  // for failure still holds a number in its range.
  return lo;
}

uint16_t StreamReadU16Range(ByteStream* in, uint16_t lo, uint16_t hi) {
  uint16_t value = ByteStreamReadU16(in);
  if (value >= lo && value <= hi) return value;
  StreamMarkDamaged(in);
  return lo;
}

int16_t StreamReadI16Range(ByteStream* in, int16_t lo, int16_t hi) {
  int16_t value = ByteStreamReadI16(in);
  if (value >= lo && value <= hi) return value;
  StreamMarkDamaged(in);
  return lo;
}

void StreamWriteReal(ByteStream* out, double value) {
  PortableRealEncode(&value, ByteStreamWriteInPlace(out, PortableRealSize));
}

double StreamReadReal(ByteStream* in) {
  // No check is made on the value here; callers that cannot take an infinity or NaN use
  // StreamReadFiniteReal.
  double value;
  PortableRealDecode(ByteStreamReadInPlace(in, PortableRealSize), &value);
  return value;
}

double StreamReadFiniteReal(ByteStream* in) {
  double value = StreamReadReal(in);
  if (std::isfinite(value)) return value;
  StreamMarkDamaged(in);
  return 0;
}

void StreamWriteInterval(ByteStream* out, Interval value) {
  StreamWriteReal(out, value.lo);
  StreamWriteReal(out, value.hi);
}

Interval StreamReadInterval(ByteStream* in) {
  Interval value;
  value.lo = StreamReadReal(in);
  value.hi = StreamReadReal(in);
  // Tested as lo <= hi and not as lo > hi, because a comparison with NaN is false and so falls
  // through to the damage path. Infinite ends pass, as does a single point with lo equal to hi.
  if (value.lo <= value.hi) return value;
  StreamMarkDamaged(in);
  return Interval{0, 0};
}

bool StreamWriteString16(ByteStream* out, const char* text) {
  size_t n = std::strlen(text);
  // Checked before the count is written, so a refused text leaves the stream as it was. A text of
  // 65535 bytes still fits.
  if (n > UINT16_MAX) return false;
  ByteStreamWriteU16(out, static_cast<uint16_t>(n));
  ByteStreamWriteBytes(out, text, static_cast<uint32_t>(n));
  return true;
}

char* StreamReadString16(ByteStream* in, uint32_t* length) {
  uint16_t n = ByteStreamReadU16(in);
  // Without this test a failed count, which reads as zero, would come back as an empty string
  // instead of null.
  if (ByteStreamFailed(in)) return nullptr;
  return ReadText(in, n, length);
}

// The length comes from the caller and no NUL is looked for, so the text may hold zero bytes; a
// reader needs the returned length to see past them.
void StreamWriteString32(ByteStream* out, const char* text, uint32_t length) {
  ByteStreamWriteU32(out, length);
  ByteStreamWriteBytes(out, text, length);
}

char* StreamReadString32(ByteStream* in, uint32_t* length) {
  uint32_t n = ByteStreamReadU32(in);
  if (ByteStreamFailed(in)) return nullptr;
  return ReadText(in, n, length);
}

void StreamWriteColor16(ByteStream* out, const Color16* color) {
  ByteStreamWriteU16(out, color->red);
  ByteStreamWriteU16(out, color->green);
  ByteStreamWriteU16(out, color->blue);
}

Color16 StreamReadColor16(ByteStream* in) {
  Color16 color;
  color.red = ByteStreamReadU16(in);
  color.green = ByteStreamReadU16(in);
  color.blue = ByteStreamReadU16(in);
  return color;
}

void StreamWriteStyle(ByteStream* out, const ColorStyle* style) {
  StreamWriteColor16(out, &style->color);
  ByteStreamWriteU16(out, style->pattern);
}

ColorStyle StreamReadStyle(ByteStream* in) {
  ColorStyle style{};
  style.color = StreamReadColor16(in);
  style.pattern = ByteStreamReadU16(in);
  return style;
}

void StreamWritePoint(ByteStream* out, Point16 point) {
  ByteStreamWriteI16(out, point.h);
  ByteStreamWriteI16(out, point.v);
}

Point16 StreamReadPoint(ByteStream* in) {
  Point16 point;
  point.h = ByteStreamReadI16(in);
  point.v = ByteStreamReadI16(in);
  return point;
}

void StreamWriteRect(ByteStream* out, Rect16 rect) {
  ByteStreamWriteI16(out, rect.left);
  ByteStreamWriteI16(out, rect.top);
  ByteStreamWriteI16(out, rect.right);
  ByteStreamWriteI16(out, rect.bottom);
}

Rect16 StreamReadRect(ByteStream* in) {
  Rect16 rect;
  rect.left = ByteStreamReadI16(in);
  rect.top = ByteStreamReadI16(in);
  rect.right = ByteStreamReadI16(in);
  rect.bottom = ByteStreamReadI16(in);
  return rect;
}

// The record is 2 bytes when closed, 4 with a position and 8 with a size. Nothing in it tells
// whether a size follows, so the reader must pass the same withSize.
void WindowPlacementWrite(ByteStream* out, const WindowPlacementRecord* placement, bool withSize) {
  if (!placement->open) {
    ByteStreamWriteI16(out, WindowPlacementClosed);
    return;
  }
  ByteStreamWriteI16(out, placement->x);
  ByteStreamWriteI16(out, placement->y);
  if (!withSize) return;
  ByteStreamWriteI16(out, placement->width);
  ByteStreamWriteI16(out, placement->height);
}

WindowPlacementRecord WindowPlacementRead(ByteStream* in, bool withSize) {
  WindowPlacementRecord placement{};
  placement.x = ByteStreamReadI16(in);
  // The first word is both x and the closed marker, and nothing follows a marker. The result then
  // has open false but x still 0x7FFF, so test open before using x.
  if (placement.x == WindowPlacementClosed) return placement;
  placement.open = true;
  placement.y = ByteStreamReadI16(in);
  if (!withSize) return placement;
  placement.width = ByteStreamReadI16(in);
  placement.height = ByteStreamReadI16(in);
  return placement;
}
