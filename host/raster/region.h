// Regions: sets of pixels made of rectangles, for clips (the application clip and the system clip of a
// context) and for the program's scratch region. Coordinates are device pixels; a rectangle's right and bottom
// are exclusive. A region is kept as horizontal bands of disjoint spans, so any two regions combine exactly.
#pragma once
#include <cstdint>
#include <vector>

struct HostRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// What a region or a clip box is: as the device services report it.
enum HostRegionType : int32_t {
  HostRegionError = 0,
  HostRegionNull = 1,     // empty
  HostRegionSimple = 2,   // one rectangle
  HostRegionComplex = 3,  // more than one rectangle
};

enum HostCombineMode : uint8_t {
  HostCombineAnd = 1,
  HostCombineOr = 2,
  HostCombineDiff = 4,  // the first less the second
  HostCombineCopy = 5,  // the first
};

struct HostRegionBand {
  int32_t top;
  int32_t bottom;
  std::vector<int32_t> spans;  // pairs: left, right (exclusive), sorted and disjoint
};

struct HostRegion {
  std::vector<HostRegionBand> bands;  // sorted by top, disjoint, none empty
};

// An inverted rectangle (right < left or bottom < top) is taken as empty.
HostRegion* HostRegionNewRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
void HostRegionFree(HostRegion* region);
void HostRegionSetRect(HostRegion* region, int32_t left, int32_t top, int32_t right, int32_t bottom);
// dst = a op b; dst may be a or b. Returns the type of the result.
HostRegionType HostRegionCombine(HostRegion* dst, const HostRegion* a, const HostRegion* b, HostCombineMode mode);
HostRegionType HostRegionBox(const HostRegion* region, HostRect* out);  // {0, 0, 0, 0} when empty
HostRegionType HostRegionKind(const HostRegion* region);
bool HostRegionContains(const HostRegion* region, int32_t x, int32_t y);
void HostRegionOffset(HostRegion* region, int32_t dx, int32_t dy);
bool HostRegionEqual(const HostRegion* a, const HostRegion* b);
// The region as disjoint rectangles, top band first, left to right.
std::vector<HostRect> HostRegionRects(const HostRegion* region);
