/*
 * Builds, combines and queries pixel regions held as horizontal bands of x spans. A combination
 * cuts both operands at their band edges, solves each strip as a one-dimensional span problem and
 * joins equal neighbours again. That joining gives a pixel set a single representation, which the
 * type and equality tests rely on. An empty region has no bands, so the bounding box tests for
 * that before it touches the first one.
 */
#include "host/raster/region.h"

#include <algorithm>

namespace {

// The right end is exclusive: spans {0, 5} hold 0 to 4 but not 5, so touching spans share no
// pixel.
bool InSpans(const std::vector<int32_t>& spans, int32_t x) {
  for (size_t i = 0; i + 1 < spans.size(); i += 2)
    if (x >= spans[i] && x < spans[i + 1]) return true;
  return false;
}

// The 1-D combination of two sorted span lists, by sweeping their edges.
std::vector<int32_t> CombineSpans(const std::vector<int32_t>& a, const std::vector<int32_t>& b, HostCombineMode mode) {
  std::vector<int32_t> edges(a);
  edges.insert(edges.end(), b.begin(), b.end());
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<int32_t> out;
  // Membership in either list can only change at an edge, so testing the left end x settles the
  // whole piece up to the next edge. With a = {0, 10} and b = {5, 15} the edges are 0, 5, 10, 15;
  // Or keeps all three pieces, Diff only [0, 5).
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    int32_t x = edges[i];
    bool inA = InSpans(a, x), inB = InSpans(b, x);
    bool in = mode == HostCombineAnd ? inA && inB : mode == HostCombineOr ? inA || inB
            : mode == HostCombineDiff ? inA && !inB : inA;
    if (!in) continue;
    // A piece that starts where the last one ended extends it, so the Or above gives {0, 15} and
    // not three pairs.
    if (!out.empty() && out.back() == x) out.back() = edges[i + 1];
    else {
      out.push_back(x);
      out.push_back(edges[i + 1]);
    }
  }
  return out;
}

const std::vector<int32_t>* SpansAt(const HostRegion* region, int32_t y) {
  for (const HostRegionBand& band : region->bands)
    if (y >= band.top && y < band.bottom) return &band.spans;
  return nullptr;
}

}  // namespace

HostRegion* HostRegionNewRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  auto* region = new HostRegion{};
  HostRegionSetRect(region, left, top, right, bottom);
  return region;
}

void HostRegionFree(HostRegion* region) { delete region; }

void HostRegionSetRect(HostRegion* region, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  region->bands.clear();
  if (right <= left || bottom <= top) return;
  region->bands.push_back(HostRegionBand{top, bottom, {left, right}});
}

HostRegionType HostRegionCombine(HostRegion* dst, const HostRegion* a, const HostRegion* b, HostCombineMode mode) {
  // b is not read in this mode.
  if (mode == HostCombineCopy) {
    if (dst != a) dst->bands = a->bands;
    return HostRegionKind(dst);
  }
  std::vector<int32_t> ys;
  for (const HostRegion* r : {a, b})
    for (const HostRegionBand& band : r->bands) {
      ys.push_back(band.top);
      ys.push_back(band.bottom);
    }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  static const std::vector<int32_t> kNone;
  // Built apart from dst, because dst may be a or b, and sa and sb point into their bands while
  // the loop runs.
  std::vector<HostRegionBand> bands;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const std::vector<int32_t>* sa = SpansAt(a, ys[i]);
    const std::vector<int32_t>* sb = SpansAt(b, ys[i]);
    std::vector<int32_t> spans = CombineSpans(sa ? *sa : kNone, sb ? *sb : kNone, mode);
    if (spans.empty()) continue;
    // The bottom test keeps equal spans on either side of an empty strip apart; without it the gap
    // would be filled.
    if (!bands.empty() && bands.back().bottom == ys[i] && bands.back().spans == spans) {
      bands.back().bottom = ys[i + 1];
    } else {
      bands.push_back(HostRegionBand{ys[i], ys[i + 1], std::move(spans)});
    }
  }
  dst->bands = std::move(bands);
  return HostRegionKind(dst);
}

HostRegionType HostRegionKind(const HostRegion* region) {
  if (region->bands.empty()) return HostRegionNull;
  return region->bands.size() == 1 && region->bands[0].spans.size() == 2 ? HostRegionSimple : HostRegionComplex;
}

HostRegionType HostRegionBox(const HostRegion* region, HostRect* out) {
  *out = HostRect{0, 0, 0, 0};
  if (region->bands.empty()) return HostRegionNull;
  HostRect box{region->bands.front().spans.front(), region->bands.front().top, region->bands.front().spans.back(),
               region->bands.back().bottom};
  // The bands are sorted, so top and bottom come from the first and last one, but any band may
  // reach furthest left or right.
  for (const HostRegionBand& band : region->bands) {
    box.left = std::min(box.left, band.spans.front());
    box.right = std::max(box.right, band.spans.back());
  }
  *out = box;
  return HostRegionKind(region);
}

bool HostRegionContains(const HostRegion* region, int32_t x, int32_t y) {
  const std::vector<int32_t>* spans = SpansAt(region, y);
  return spans && InSpans(*spans, x);
}

// One shift for all edges keeps their order and gaps, so the bands need no new sorting or joining.
void HostRegionOffset(HostRegion* region, int32_t dx, int32_t dy) {
  for (HostRegionBand& band : region->bands) {
    band.top += dy;
    band.bottom += dy;
    for (int32_t& x : band.spans) x += dx;
  }
}

bool HostRegionEqual(const HostRegion* a, const HostRegion* b) {
  if (a->bands.size() != b->bands.size()) return false;
  for (size_t i = 0; i < a->bands.size(); ++i) {
    const HostRegionBand& x = a->bands[i];
    const HostRegionBand& y = b->bands[i];
    if (x.top != y.top || x.bottom != y.bottom || x.spans != y.spans) return false;
  }
  return true;
}

std::vector<HostRect> HostRegionRects(const HostRegion* region) {
  std::vector<HostRect> rects;
  for (const HostRegionBand& band : region->bands)
    for (size_t i = 0; i + 1 < band.spans.size(); i += 2)
      rects.push_back(HostRect{band.spans[i], band.top, band.spans[i + 1], band.bottom});
  return rects;
}
