// Portable bitmap and pixmap images (PBM P1/P4, PPM P3/P6, maximum value 255): the form of the program's bitmap
// resources and of the dumps and reference images of tests. Standard library only, so the resource generator
// can use it too. Parsing checks every size against the bytes given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct PnmImage {
  int32_t width;
  int32_t height;
  bool mono;                 // from a bitmap: every pixel black or white
  std::vector<uint8_t> rgb;  // red, green, blue per pixel, top row first
};

constexpr int32_t PnmMaxSide = 32767;

bool PnmParse(const uint8_t* data, size_t size, PnmImage* out);
// A binary PBM when the image is mono, else a binary PPM.
std::vector<uint8_t> PnmEncode(const PnmImage& image);
