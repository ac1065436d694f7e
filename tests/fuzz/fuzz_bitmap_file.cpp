// Windows bitmap files: opened as a picture file (headers and colour table checked against the file), their
// desc taken and their rows drawn, stretched, into a small bitmap port.
#include <algorithm>
#include <cstdlib>

#include "platform/files/file_kind.h"
#include "platform/files/file_object.h"
#include "platform/files/file_spec.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/pictures/picture_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A file of the given depth (1, 4, 8 or 24) and size, with a grey table and rows of a ramp.
FuzzBytes BitmapFile(int32_t width, int32_t height, uint16_t depth) {
  const uint32_t colors = depth <= 8 ? 1u << depth : 0;
  const uint32_t stride = ((static_cast<uint32_t>(width) * depth + 31) / 32) * 4;
  const uint32_t rows = stride * static_cast<uint32_t>(height < 0 ? -height : height);
  const uint32_t offset = 14 + 40 + colors * 4;
  FuzzBytes out;
  auto le16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto le32 = [&](uint32_t v) {
    le16(v & 0xFFFF);
    le16(v >> 16);
  };
  out.push_back('B');
  out.push_back('M');
  le32(offset + rows);
  le32(0);
  le32(offset);
  le32(40);
  le32(static_cast<uint32_t>(width));
  le32(static_cast<uint32_t>(height));
  le16(1);
  le16(depth);
  le32(0);
  le32(rows);
  le32(2835);
  le32(2835);
  le32(0);
  le32(0);
  for (uint32_t i = 0; i < colors; ++i) {
    const uint8_t grey = static_cast<uint8_t>(255 * i / (colors - 1));
    for (uint8_t b : {grey, grey, static_cast<uint8_t>(255 - grey), uint8_t{0}}) out.push_back(b);
  }
  for (uint32_t i = 0; i < rows; ++i) out.push_back(static_cast<uint8_t>(i * 37));
  return out;
}

}  // namespace

void FuzzSetUp() { FuzzDrawingSetUp(); }

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  seeds->push_back(BitmapFile(10, 3, 24));
  seeds->push_back(BitmapFile(7, -5, 8));
  seeds->push_back(BitmapFile(13, 4, 4));
  seeds->push_back(BitmapFile(33, 2, 1));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzWriteTempFile("input.bmp", data, size);
  FileKind* kind = FileKindNew(FileKindBitmap);
  FileSpec* desc = FileSpecFromPath(path.c_str(), kind);
  FileKindFree(kind);
  PictureFile* file = PictFileOpen(desc, &FileModeReadOnly);
  FileSpecFree(desc);
  if (!file) return 0;
  BitmapSpec* bitmap = PictFileGetSpec(file);
  if (!bitmap) std::abort();  // an open bitmap file always has a desc
  BitmapSpec small = *bitmap;
  small.width = std::min<int16_t>(small.width, 40);
  small.height = std::min<int16_t>(small.height, 30);
  BitmapPort* port = BmpNewFromSpec(&small);
  PictFileSpecFree(bitmap);
  if (port) {
    PortSetBitmap(port);
    PictFileDraw(file, Rect16{0, 0, small.height, small.width});
    BmpFree(port);
  }
  PictFileClose(file);
  return 0;
}
