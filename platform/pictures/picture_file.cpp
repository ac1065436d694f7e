/*
 * Opens metafiles and bitmap files for drawing, and creates metafiles by recording. One
 * PictureFile record serves both uses: a reader holds the open file with a loaded metafile or a
 * bitmap header, a writer holds the recording context, its port and the pending replacement file.
 * Writing runs PictFileCreate, PictFileBeginDrawing, the drawing itself and PictFileFinish, or
 * PictFileClose to give it up. Drawing and spec queries choose their path by kind, and the bounds
 * set at opening or creation give the picture's size.
 */
#include "platform/pictures/picture_file.h"

#include <cstring>
#include <vector>

#include "host/metafile/metafile.h"
#include "host/metafile/metafile_player.h"
#include "host/metafile/metafile_recorder.h"
#include "host/raster/blit.h"
#include "host/raster/dc.h"
#include "platform/files/file_kind.h"
#include "platform/files/file_replace.h"
#include "platform/graphics/color16.h"
#include "platform/graphics/dib.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/alloc_size.h"
#include "platform/memory/memory.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/wmf_file.h"

namespace {

constexpr uint32_t kInfoBytes = 40;

// Builds the value low byte first whatever the alignment: the bytes 36 04 give 0x0436, which is
// 1078.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }

PictureFile* NewRecord(FileObject* file, uint16_t kind) {
  auto* p = static_cast<PictureFile*>(MemAlloc(sizeof(PictureFile)));
  // Pointers that the record's use does not fill stay null; the spec methods and a close after a
  // failed opening go by that.
  std::memset(p, 0, sizeof *p);
  p->file = file;
  p->kind = kind;
  return p;
}

bool ReadAt(FileObject* file, uint32_t offset, uint32_t count, void* out) {
  // The seek takes a signed position, so a larger offset is refused here and not turned negative.
  if (offset > INT32_MAX || !FileSetPos(file, static_cast<int32_t>(offset))) return false;
  uint32_t done = count;
  // The count goes in as the bytes wanted and comes back as the bytes read; a short read counts as
  // a failure.
  return FileRead(file, &done, out) && done == count;
}

bool DrawableDepth(uint16_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// A negative height marks rows stored top first; only their number matters here. The header check
// refuses heights below -32767 before calling this, so the negation cannot overflow.
int32_t Rows(const HostDibHeader* h) { return h->height < 0 ? -h->height : h->height; }

// The packed DIB of a bitmap file: its header and colour table as read, and its rows from the file.
uint8_t* ReadPackedDib(PictureFile* p, uint64_t* bytes) {
  // With 256 colours the head is 40 + 1024 = 1064 bytes, and the rows follow it directly.
  const uint64_t head = kInfoBytes + uint64_t{p->colorCount} * 4;
  *bytes = head + p->bitsBytes;
  // The cast loses nothing: the header check keeps the file header, this head and the rows
  // together within the 32-bit file length.
  auto* dib = static_cast<uint8_t*>(MemAlloc(static_cast<uint32_t>(*bytes)));
  std::memcpy(dib, p->info, static_cast<size_t>(head));
  if (!ReadAt(p->file, p->bitsOffset, p->bitsBytes, dib + head)) {
    MemFree(dib);
    return nullptr;
  }
  return dib;
}

int16_t RectWidth(Rect16 r) { return static_cast<int16_t>(r.right - r.left); }
int16_t RectHeight(Rect16 r) { return static_cast<int16_t>(r.bottom - r.top); }

}  // namespace

// Apart from fileHeader, the record is filled only after the last check and read have succeeded,
// so a failure on a new record leaves info null for PictFileClose.
bool PictFileReadBmpHeader(PictureFile* p) {
  uint32_t fileSize = 0;
  uint8_t info[kInfoBytes];
  if (!FileGetSize(p->file, &fileSize) || !ReadAt(p->file, 0, BmpFileHeaderBytes, p->fileHeader) ||
      p->fileHeader[0] != 'B' || p->fileHeader[1] != 'M' || !ReadAt(p->file, BmpFileHeaderBytes, kInfoBytes, info))
    return false;
  HostDibHeader h;
  std::memcpy(&h, info, sizeof h);
  // Sides that fit the picture's 16-bit sizes, one plane, a depth and no compression the host draws.
  if (h.size != kInfoBytes || h.width < 1 || h.width > INT16_MAX || h.height == 0 || h.height < -INT16_MAX ||
      h.height > INT16_MAX || h.planes != 1 || !DrawableDepth(h.bitCount) || h.compression != 0)
    return false;
  uint32_t colors = 0;
  // A count of zero stands for the full table: 4 bits per pixel then mean 16 colours, and a count
  // above 16 is refused.
  if (h.bitCount <= 8) {
    if (h.clrUsed > (1u << h.bitCount)) return false;
    colors = h.clrUsed ? h.clrUsed : 1u << h.bitCount;
  }
  // With the count written back, the packed DIB agrees with its own header on where the rows
  // start.
  h.clrUsed = colors;  // above 8 bits a table of used colours is only a hint: the rows hold the colours
  const uint64_t tableEnd = BmpFileHeaderBytes + kInfoBytes + uint64_t{colors} * 4;
  const uint64_t rowBytes = uint64_t{HostDibStride(h.width, h.bitCount)} * static_cast<uint64_t>(Rows(&h));
  const uint32_t offset = U32(p->fileHeader + 10);
  // For 100 x 50 pixels at 8 bits with 256 colours the table ends at 14 + 40 + 1024 = 1078 and the
  // rows take 5000 bytes, so the file needs at least 6078. The test of offset against fileSize
  // must stand before the subtractions, which would otherwise wrap. A sizeImage of zero is
  // accepted; any other must cover the rows and fit in the file.
  if (tableEnd > fileSize || offset < tableEnd || offset > fileSize || rowBytes > fileSize - offset ||
      h.sizeImage > fileSize - offset || (h.sizeImage && h.sizeImage < rowBytes))
    return false;
  const uint32_t head = kInfoBytes + colors * 4;
  auto* kept = static_cast<HostDibHeader*>(MemAlloc(head));
  std::memcpy(kept, &h, sizeof h);
  if (!ReadAt(p->file, BmpFileHeaderBytes + kInfoBytes, colors * 4, reinterpret_cast<uint8_t*>(kept) + kInfoBytes)) {
    MemFree(kept);
    return false;
  }
  // The computed size replaces the one in the file, so the header matches the bytes ReadPackedDib
  // loads.
  kept->sizeImage = static_cast<uint32_t>(rowBytes);
  p->info = kept;
  p->colorCount = static_cast<uint16_t>(colors);
  p->bitsOffset = offset;
  p->bitsBytes = static_cast<uint32_t>(rowBytes);
  // Rect16 runs top, left, bottom, right, so the height comes before the width: 100 x 50 gives {0,
  // 0, 50, 100}.
  p->bounds = Rect16{0, 0, static_cast<int16_t>(Rows(&h)), static_cast<int16_t>(h.width)};
  return true;
}

PictureFile* PictFileOpen(const FileSpec* desc, const FileAccessMode* mode) {
  const uint16_t kind = FileKindIndex(desc->kind);
  if (kind != FileKindMetafile && kind != FileKindBitmap) return nullptr;
  FileObject* file = FileOpen(desc, mode);
  if (!file) return nullptr;
  // From here the record holds the open file, so every later failure goes through PictFileClose.
  PictureFile* p = NewRecord(file, kind);
  bool ok;
  if (kind == FileKindBitmap) {
    ok = PictFileReadBmpHeader(p);
  } else {
    p->metafile = WmfIsPlaceable(file) ? WmfReadPlaceable(file, &p->bounds) : WmfOpenPlain(file, &p->bounds);
    ok = p->metafile != nullptr;
  }
  if (!ok) {
    PictFileClose(p);
    return nullptr;
  }
  return p;
}

PictureFile* PictFileCreate(const FileSpec* desc, const FileAccessMode* mode, int16_t width, int16_t height,
                            uint8_t flag) {
  if (FileKindIndex(desc->kind) != FileKindMetafile) return nullptr;
  FileReplacement* replacement = FileReplaceBegin(desc, mode);
  if (!replacement) return nullptr;
  // The record's file belongs to the replacement, which is why the writing paths end with a commit
  // or an abandon and not with FileClose.
  PictureFile* p = NewRecord(replacement->file, FileKindMetafile);
  p->writing = 1;
  p->replacement = replacement;
  p->bounds = Rect16{0, 0, height, width};
  p->recording = HostMetafileRecordNew();
  p->flag = flag;
  return p;
}

MetafilePort* PictFileBeginDrawing(PictureFile* p) {
  if (!p || !p->writing) return nullptr;
  // A second call frees the earlier port but keeps the recording context, so new drawing is added
  // to the same recording.
  PictFreeRecordingPort(p->port);
  p->port = PictOpenRecordingPort(p->recording, p->bounds.right, p->bounds.bottom, p->flag);
  return p->port;
}

bool PictFileFinish(PictureFile* p) {
  if (!p || !p->writing) return false;
  PortSetMain(nullptr);
  PictFreeRecordingPort(p->port);
  // The port goes before its context is closed, so nothing can draw through a closed context.
  HostMetafile* metafile = HostMetafileRecordClose(p->recording);
  bool ok = metafile && WmfWritePlaceable(metafile, p->bounds, p->file);
  HostMetafileFree(metafile);
  if (ok) ok = FileReplaceCommit(p->replacement);
  else FileReplaceAbandon(p->replacement);
  // Once past the first test the record is freed on success and on failure alike, so the caller
  // must not use or close it again.
  MemFree(p);
  return ok;
}

void PictFileClose(PictureFile* p) {
  if (!p) return;
  if (p->writing) {
    // A picture being written and closed without its finish: nothing replaces the old file.
    PictFreeRecordingPort(p->port);
    // Closing the recording is what ends its context; the metafile that results is not wanted and
    // is freed at once.
    HostMetafileFree(HostMetafileRecordClose(p->recording));
    FileReplaceAbandon(p->replacement);
    MemFree(p);
    return;
  }
  HostMetafileFree(p->metafile);
  MemFree(p->info);
  FileClose(p->file);
  MemFree(p);
}

void PictFileDraw(PictureFile* p, Rect16 destination) {
  if (!p || p->writing) return;
  if (p->kind == FileKindBitmap) return PictFileDrawBmp(p, destination);
  HostDc* screen = PortScreenDc();
  if (screen && HostDcDeviceCaps(screen, HostCapBitsPixel) == 8) PictFileDrawWmfViaDib(p, destination);
  else PictFileDrawWmfDirect(p, destination);
}

void PictFileDrawWmfDirect(PictureFile* p, Rect16 /*destination*/) {
  HostDc* dc = PortCurrentDc();
  if (dc) HostPlayMetafile(dc, p->metafile);  // the play gives the context back as it found it
}

// Plays the metafile into the port's bitmap first, because the DIB is then made from that bitmap;
// the DIB is remapped to the screen palette and drawn over the destination. If no DIB can be made,
// the played picture is left as it is.
void PictFileDrawWmfViaDib(PictureFile* p, Rect16 destination) {
  BitmapPort* port = PortCurrentBitmapPort();
  HostDc* dc = PortCurrentDc();
  if (!port || !dc) return PictFileDrawWmfDirect(p, destination);
  HostPalette* palette = WmfPlayWithScreenPalette(dc, p->metafile);
  uint32_t bytes = 0;
  uint8_t* dib = DibFromBitmap(port->bitmap, 0, 8, palette, &bytes);
  if (!dib) return;
  DibRemapToPalette(dib, bytes, palette);
  DibDraw(dc, destination.left, destination.top, RectWidth(destination), RectHeight(destination), dib, bytes, 0, 0,
          p->bounds.right, p->bounds.bottom, HostRopSrcCopy);
  MemFree(dib);
}

// The rows are read from the file at each draw, so the file has to stay open as long as the record
// is used. A failed read draws nothing.
void PictFileDrawBmp(PictureFile* p, Rect16 destination) {
  HostDc* dc = PortCurrentDc();
  uint64_t bytes = 0;
  uint8_t* dib = dc ? ReadPackedDib(p, &bytes) : nullptr;
  if (!dib) return;
  DibDraw(dc, destination.left, destination.top, RectWidth(destination), RectHeight(destination), dib, bytes, 0, 0,
          p->bounds.right, p->bounds.bottom, HostRopSrcCopy);
  MemFree(dib);
}

BitmapSpec* PictFileGetSpec(const PictureFile* p) {
  if (!p || p->writing) return nullptr;
  return p->kind == FileKindBitmap ? PictFileBmpSpec(p) : PictFileWmfSpec(p);
}

BitmapSpec* PictFileWmfSpec(const PictureFile* p) {
  if (!p || !p->metafile) return nullptr;
  BitmapFormat* format = BitmapFormatOfScreen(nullptr);
  auto* desc = static_cast<BitmapSpec*>(MemAlloc(sizeof(BitmapSpec)));
  *desc = BitmapSpec{p->bounds.right, p->bounds.bottom, *format};
  MemFree(format);  // its colours now belong to the desc
  return desc;
}

BitmapSpec* PictFileBmpSpec(const PictureFile* p) {
  if (!p || !p->info) return nullptr;
  auto* desc = static_cast<BitmapSpec*>(MemAlloc(sizeof(BitmapSpec)));
  *desc = BitmapSpec{p->bounds.right, p->bounds.bottom, BitmapFormat{}};
  // Above 8 bits the pixels hold their colours themselves, so the spec carries no colour list.
  if (p->info->bitCount > 8) {
    desc->format.kind = BitmapFormatDirect;
    desc->format.depth = p->info->bitCount;
    desc->format.colourFlag = 1;
    return desc;
  }
  desc->format.kind = BitmapFormatIndexed;
  desc->format.three = 3;
  desc->format.colors.count = p->colorCount;
  desc->format.colors.colors = static_cast<Color16*>(MemAlloc(AllocSize(p->colorCount, sizeof(Color16))));
  const auto* table = reinterpret_cast<const HostRgbQuad*>(reinterpret_cast<const uint8_t*>(p->info) + kInfoBytes);
  // Multiplying by 257 spreads 8 bits over the full 16: 0 stays 0, 128 becomes 32896 and 255
  // becomes 65535.
  for (uint32_t i = 0; i < p->colorCount; ++i)
    desc->format.colors.colors[i] = Color16{static_cast<uint16_t>(table[i].red * 257),
                                            static_cast<uint16_t>(table[i].green * 257),
                                            static_cast<uint16_t>(table[i].blue * 257)};
  return desc;
}

void PictFileSpecFree(BitmapSpec* desc) {
  if (!desc) return;
  // The colour array has to go before the spec that points to it.
  if (desc->format.kind == BitmapFormatIndexed) ColorListFreeItems(&desc->format.colors);
  MemFree(desc);
}

void PictFileGetRect(const PictureFile* p, Rect16* out) {
  // A record being written has no spec, so it gives zeros just as a null one does.
  BitmapSpec* desc = PictFileGetSpec(p);
  *out = desc ? Rect16{0, 0, desc->height, desc->width} : Rect16{0, 0, 0, 0};
  PictFileSpecFree(desc);
}

uint32_t PictFileEmbedCapacity(PictureFile*) { return 0; }
FileObject* PictFileEmbedOpen(PictureFile*, uint32_t) { return nullptr; }
const void* PictFileEmbeddedData(PictureFile*, uint32_t* size) {
  if (size) *size = 0;
  return nullptr;
}
