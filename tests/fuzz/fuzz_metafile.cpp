// Metafile files, placeable and plain: opened as a picture file (the placeable header or the bounds of the
// records), enumerated record by record and played into a small bitmap port, directly and through the
// palette-free play.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "host/metafile/metafile_player.h"
#include "platform/files/file_kind.h"
#include "platform/files/file_object.h"
#include "platform/files/file_spec.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/port_blit.h"
#include "platform/fonts/text_draw.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/picture_file.h"
#include "platform/pictures/wmf_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The kind is needed only while the spec is made and is freed here, so a caller has just the
// returned spec to free.
FileSpec* SpecOf(const std::string& path) {
  FileKind* kind = FileKindNew(FileKindMetafile);
  FileSpec* desc = FileSpecFromPath(path.c_str(), kind);
  FileKindFree(kind);
  return desc;
}

// Called once per record with the caller's counter as data. It reads at most the first twelve
// parameter words, so a record of 3 words has 0 to 2 read and one of 20 has 0 to 11; the values
// are dropped, as reading them is the point.
int32_t CountRecord(HostDc*, HostMetafilePlayer*, const HostMetafileRecord* record, int32_t, void* data) {
  int16_t word;
  for (uint32_t i = 0; i < record->paramWords && i < 12; ++i) HostMetafileRecordParam(record, i, &word);
  ++*static_cast<uint32_t*>(data);
  return 1;
}

// A picture of lines, figures, patterns, text and copies, as the program records them.
void DrawSample() {
  // The source of both copies below, filled before the metafile's port takes over the drawing.
  BitmapPort* mono = BmpNewMono(8, 8);
  PortSetBitmap(mono);
  DrawRectFillXY(2, 2, 6, 6);
  FileSpec* desc = SpecOf(FuzzTempFolder() + "seed.wmf");
  PictureFile* file = PictFileCreate(desc, &FileModeExclusive, 40, 30, 1);
  FileSpecFree(desc);
  MetafilePort* port = PictFileBeginDrawing(file);
  PortUseStyle(StyleScratchA);
  PortSetForeColor(Color16{0xFFFF, 0, 0});
  PortSetPattern(4);
  DrawRectFillXY(1, 1, 20, 12);
  PortSetPattern(1);
  DrawRoundRectFillXY(22, 2, 38, 14, 4, 4);
  DrawPieFillXY(2, 14, 18, 28, 1, 5);
  DrawArcFrameXY(20, 14, 36, 28, 5, 2);
  DrawLineXY(0, 29, 39, 0);
  const Point16 p[] = {{5, 5}, {30, 8}, {12, 25}};
  DrawPolygonFillFrame(3, p, StyleStandard);
  DrawStringAt(2, 20, "x\xE1");
  PortSetMetafile(port);
  PortBlitMasked(&mono->port, &mono->port, Rect16{0, 0, 8, 8}, Rect16{0, 0, 8, 8}, Rect16{20, 20, 28, 28});
  // Rectangles run top, left, bottom, right: the 8 by 8 source goes to rows 2 to 18 and columns 30
  // to 38, so this copy is stretched to double height, while the masked one above keeps its size.
  PortBlit(&mono->port, Rect16{0, 0, 8, 8}, Rect16{2, 30, 18, 38}, TransferCopy);
  PictFileFinish(file);
  BmpFree(mono);
  // The scratch style is shared state, so its red is put back to black.
  PortUseStyle(StyleScratchA);
  PortSetForeColor(Color16{0, 0, 0});
}

}  // namespace

void FuzzSetUp() { FuzzDrawingSetUp(); }

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  // Must come first, as it writes the file read next.
  DrawSample();
  std::ifstream in(FuzzTempFolder() + "seed.wmf", std::ios::binary);
  FuzzBytes placeable((std::istreambuf_iterator<char>(in)), {});
  seeds->push_back(placeable);
  // The same records without the placeable header make the plain seed; the size test keeps the
  // start iterator within the data and the seed from being empty.
  if (placeable.size() > WmfPlaceableBytes)
    seeds->push_back(FuzzBytes(placeable.begin() + WmfPlaceableBytes, placeable.end()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bytes go through a real file because the picture is opened by its spec.
  const std::string path = FuzzWriteTempFile("input.wmf", data, size);
  FileSpec* desc = SpecOf(path);
  PictureFile* file = PictFileOpen(desc, &FileModeReadOnly);
  FileSpecFree(desc);
  if (!file) return 0;
  BitmapPort* port = BmpNew(48, 40, true);
  PortSetBitmap(port);
  uint32_t records = 0;
  HostEnumMetafile(PortCurrentDc(), file->metafile, CountRecord, &records);
  // 40 rows by 48 columns, the whole bitmap.
  PictFileDraw(file, Rect16{0, 0, 40, 48});
  WmfPlayWithScreenPalette(PortCurrentDc(), file->metafile);
  // Closed only after the last play, since the enumeration and both plays use its metafile.
  PictFileClose(file);
  BmpFree(port);
  return 0;
}
