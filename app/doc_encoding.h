// The field encodings of documents, big-endian over a ByteStream: flags, ranged numbers, Reals, Intervals,
// String16/String32, Color16, StyleRecord, Point (h then v), Rect (left, top, right, bottom: not a Rect16's
// memory order) and WindowPlacement. Every read is checked: a value out of range marks the stream damaged
// like a read past its end (sticky; later reads give zeros), so a reader tests ByteStreamFailed once per record.
#pragma once
#include <cstdint>

#include "graphing/axis_partition.h"
#include "platform/graphics/color16.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/rect16.h"

struct ByteStream;

constexpr uint32_t StreamRealBytes = 12;
constexpr uint32_t StreamIntervalBytes = 24;
constexpr uint32_t StreamColor16Bytes = 6;
constexpr uint32_t StreamStyleBytes = 8;
constexpr uint32_t StreamPointBytes = 4;
constexpr uint32_t StreamRectBytes = 8;
constexpr int16_t WindowPlacementClosed = 0x7FFF;  // the record of an object without a window

// Sets the sticky failure and moves the read position to the end.
void StreamMarkDamaged(ByteStream* in);

// A 32-bit count written as 0 now and filled in later: StreamLengthEnd writes there the number of bytes
// written behind it since, and the write position returns to the end.
uint32_t StreamLengthBegin(ByteStream* out);
void StreamLengthEnd(ByteStream* out, uint32_t at);

// Flags are signed bytes 0 or 1; any other byte is damage.
void StreamWriteFlag(ByteStream* out, bool flag);
bool StreamReadFlag(ByteStream* in);
// Enumerations and bounded numbers: outside [lo, hi] is damage and gives lo.
uint8_t StreamReadU8Range(ByteStream* in, uint8_t lo, uint8_t hi);
uint16_t StreamReadU16Range(ByteStream* in, uint16_t lo, uint16_t hi);
int16_t StreamReadI16Range(ByteStream* in, int16_t lo, int16_t hi);

void StreamWriteReal(ByteStream* out, double value);
double StreamReadReal(ByteStream* in);        // any double, infinities and NaN included
double StreamReadFiniteReal(ByteStream* in);  // a non-finite value is damage and gives 0
void StreamWriteInterval(ByteStream* out, Interval value);
Interval StreamReadInterval(ByteStream* in);  // lo <= hi (no NaN), else damage and {0, 0}

// False (nothing written) for a text of more than 65535 bytes; the writer treats that as a failed save.
bool StreamWriteString16(ByteStream* out, const char* text);
// A new heap string (StrFree), NUL added; null when the length passes the bytes left (damage, nothing
// allocated). *length, when given, gets the byte count.
char* StreamReadString16(ByteStream* in, uint32_t* length = nullptr);
void StreamWriteString32(ByteStream* out, const char* text, uint32_t length);
char* StreamReadString32(ByteStream* in, uint32_t* length = nullptr);

void StreamWriteColor16(ByteStream* out, const Color16* color);
Color16 StreamReadColor16(ByteStream* in);
// The colour and pattern of a ColorStyle; its two trailing bytes are not stored and read back as 0.
void StreamWriteStyle(ByteStream* out, const ColorStyle* style);
ColorStyle StreamReadStyle(ByteStream* in);
void StreamWritePoint(ByteStream* out, Point16 point);
Point16 StreamReadPoint(ByteStream* in);
void StreamWriteRect(ByteStream* out, Rect16 rect);
Rect16 StreamReadRect(ByteStream* in);

// A window's content position (and size) as saved; open false is the single word WindowPlacementClosed.
struct WindowPlacementRecord {
  bool open;
  int16_t x;
  int16_t y;
  int16_t width;   // with size only
  int16_t height;  // with size only
};

void WindowPlacementWrite(ByteStream* out, const WindowPlacementRecord* placement, bool withSize);
WindowPlacementRecord WindowPlacementRead(ByteStream* in, bool withSize);
