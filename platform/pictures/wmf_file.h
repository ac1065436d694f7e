// Metafile files: placeable metafiles (a 22-byte little-endian header with the picture's bounds in front of the
// metafile's own bytes) written and read, plain metafiles read with their bounds found from their records, and
// the screen-palette play. Every size read from a file is checked against the file's length before anything is
// read or allocated.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

struct FileObject;
struct HostDc;
struct HostMetafile;
struct HostMetafilePlayer;
struct HostMetafileRecord;
struct HostPalette;

constexpr uint32_t WmfPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t WmfPlaceableBytes = 22;
constexpr uint16_t WmfUnitsPerInch = 1000;

// The header for the bounds: key, handle 0, left, top, right, bottom, 1000 units per inch, 0, and the XOR of the
// ten words before the checksum.
void WmfPlaceableHeader(Rect16 bounds, uint8_t out[WmfPlaceableBytes]);
// The header, then the metafile's bytes; false when either write is short.
bool WmfWritePlaceable(const HostMetafile* metafile, Rect16 bounds, FileObject* file);
// The first 22 bytes were read and begin with the key.
bool WmfIsPlaceable(FileObject* file);
// The metafile after the placeable header and the header's bounds; null for a metafile header whose size field
// is not 9 words, a size past the file's end, or bytes that make no sound metafile.
HostMetafile* WmfReadPlaceable(FileObject* file, Rect16* bounds);
// A plain metafile (the whole file) and the bounds its records reach (see J__EnumWMF).
HostMetafile* WmfOpenPlain(FileObject* file, Rect16* bounds);
// The enumeration callback that grows the bounds (a Rect16, starting at {30000, 30000, -30000, -30000}) to the
// coordinates of the records that carry them; always 1.
int32_t J__EnumWMF(HostDc* dc, HostMetafilePlayer* table, const HostMetafileRecord* record, int32_t objects,
                   void* bounds);
// Plays every record but those of palettes (a palette is still made, so that later objects keep their slots,
// but never selected or realized) and answers the main port's palette.
HostPalette* WmfPlayWithScreenPalette(HostDc* context, const HostMetafile* metafile);
// An independent memory copy; null on failure.
HostMetafile* MetafileCopy(const HostMetafile* metafile);
