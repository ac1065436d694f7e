// Recording metafiles: a device context whose every drawing call becomes the Windows metafile record it stands
// for. The context's selections and colours are written when a drawing call first needs them (a pen, brush,
// font or palette as a new object in the lowest free slot, the one it replaces deleted), source pixels of block
// transfers as device-independent bitmaps (one-bit sources with the text and background colours of the moment
// as their colours), text with its font's face, height and character set. Clips are not recorded.
#pragma once
#include <cstdint>

struct HostDc;
struct HostMetafile;

// CreateMetaFile for a memory metafile.
HostDc* HostMetafileRecordNew();
// CloseMetaFile: writes the end record and the true header (size, object count, largest record), frees the
// context and returns the metafile; null for a context that records no metafile.
HostMetafile* HostMetafileRecordClose(HostDc* dc);
// SetWindowExtEx and SetWindowOrgEx, written into the recording; false for a context that records no metafile
// (the raster device has no mapping modes).
bool HostDcSetWindowExt(HostDc* dc, int32_t width, int32_t height);
bool HostDcSetWindowOrg(HostDc* dc, int32_t x, int32_t y);
