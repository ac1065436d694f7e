// The program's bitmap resources, generated from res/bitmaps: entries sorted by id. Rows are stored top first:
// depth 1 rows hold one bit per pixel (bit 7 the leftmost, 1 white, 0 black) padded to whole bytes; depth 24
// rows hold red, green and blue bytes per pixel.
#pragma once

struct ResBitmapEntry {
  int id;
  int width;
  int height;
  int depth;
  const unsigned char* bits;
};

extern const ResBitmapEntry kResBitmaps[];
extern const int kResBitmapCount;
