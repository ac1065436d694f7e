// Block transfers between contexts with ternary raster operations (the 32-bit ROP3 codes; only their operation
// byte counts). A one-bit source on a colour destination takes the destination's text colour for its black bits
// and its background colour for its white bits; a colour source on a one-bit destination gives white where it
// equals the source context's background colour. Stretching shrinks black on white: the pixels that fall
// together are combined by AND, so black wins.
#pragma once
#include <cstdint>

#include "host/raster/dc.h"

constexpr uint32_t HostRopSrcCopy = 0xCC0020;
constexpr uint32_t HostRopSrcAnd = 0x8800C6;
constexpr uint32_t HostRopSrcPaint = 0xEE0086;
constexpr uint32_t HostRopSrcInvert = 0x660046;
constexpr uint32_t HostRopMergeCopy = 0xC000CA;   // pattern AND source
constexpr uint32_t HostRopPatOrSrc = 0xFC008A;    // pattern OR source
constexpr uint32_t HostRopPatCopy = 0xF00021;
constexpr uint32_t HostRopPatInvert = 0x5A0049;
constexpr uint32_t HostRopDstInvert = 0x550009;
constexpr uint32_t HostRopBlackness = 0x000042;
constexpr uint32_t HostRopWhiteness = 0xFF0062;

// False when the operation needs a source and there is none, or the device cannot transfer bitmaps.
bool HostBitBlt(HostDc* dst, int32_t x, int32_t y, int32_t width, int32_t height, const HostDc* src, int32_t srcX,
                int32_t srcY, uint32_t rop);
bool HostStretchBlt(HostDc* dst, int32_t x, int32_t y, int32_t width, int32_t height, const HostDc* src,
                    int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop);
bool HostPatBlt(HostDc* dst, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop);

// The stretch of the rectangle (x, y, width, height) of a surface to dstWidth x dstHeight, black on white, in
// the surface's own format; the columns and rows mapped from outside the surface, and those outside visible (in
// the destination's own coordinates; null: all of it), are cut off, and *cutX, *cutY say where the result starts
// in the full destination. Null when nothing is left.
struct HostSurface* HostStretchSurface(const HostSurface* src, int32_t x, int32_t y, int32_t width, int32_t height,
                                       int32_t dstWidth, int32_t dstHeight, int32_t* cutX, int32_t* cutY,
                                       const HostRect* visible = nullptr);
