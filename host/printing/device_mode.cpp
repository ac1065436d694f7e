/*
 * Keeps the table of known papers and turns a print setup into device pixels. HostDevModeSetPaper
 * copies a table entry into the mode; HostPrintGeometryOf reads the mode's sizes, turns them for
 * landscape, lets UsableResolution settle the resolution, and derives the pixel measures from that
 * one value. Lengths are hundredths of a millimetre until Pixels or MarginPixels converts them.
 */
#include "host/printing/device_mode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr HostPaperInfo kPapers[] = {
    {HostPaperA4, "A4", "iso_a4_210x297mm", 21000, 29700},
    {HostPaperLetter, "Letter", "na_letter_8.5x11in", 21590, 27940},
    {HostPaperLegal, "Legal", "na_legal_8.5x14in", 21590, 35560},
    {HostPaperA3, "A3", "iso_a3_297x420mm", 29700, 42000},
    {HostPaperA5, "A5", "iso_a5_148x210mm", 14800, 21000},
};

constexpr int32_t kMaxSide = 1000000;  // 10 metres in hundredths of a millimetre
constexpr double kPerInch = 2540.0;    // hundredths of a millimetre

int32_t Pixels(int32_t hundredths, int32_t resolution) {
  // A4's width at 300 is 21000 x 300 / 2540 = 2480.3, so 2480 pixels.
  return static_cast<int32_t>(std::lround(hundredths * static_cast<double>(resolution) / kPerInch));
}

// A margin in whole pixels, rounded up so that the printable area stays inside the printer's.
int32_t MarginPixels(int32_t hundredths, int32_t resolution) {
  // Taking off 1e-9 keeps floating-point noise in an exact result from costing a pixel: 254 at 300
  // must stay 30.
  return static_cast<int32_t>(std::ceil(hundredths * static_cast<double>(resolution) / kPerInch - 1e-9));
}

// The asked resolution, held to the maximum and lowered until the paper fits the side and pixel bounds.
int32_t UsableResolution(int32_t asked, int32_t width, int32_t length) {
  int32_t resolution = std::clamp(asked > 0 ? asked : 300, 1, HostPrintMaxResolution);
  const double side = std::max(width, length) / kPerInch;
  const double area = (width / kPerInch) * (length / kPerInch);
  resolution = std::min<int32_t>(resolution, static_cast<int32_t>(std::floor(HostPrintMaxSide / side)));
  resolution = std::min<int32_t>(resolution, static_cast<int32_t>(std::floor(std::sqrt(HostPrintMaxPixels / area))));
  resolution = std::max(resolution, 1);
  // The divisions above use exact sizes, while Pixels rounds: 10.5 x 10.5 covers 110.25 but
  // becomes 11 x 11 = 121. Stepping down settles that.
  while (resolution > 1 && (Pixels(std::max(width, length), resolution) > HostPrintMaxSide ||
                            int64_t{Pixels(width, resolution)} * Pixels(length, resolution) > HostPrintMaxPixels)) {
    --resolution;
  }
  return resolution;
}

}  // namespace

int32_t HostPaperCount() { return static_cast<int32_t>(std::size(kPapers)); }

const HostPaperInfo* HostPaperAt(int32_t index) {
  return index >= 0 && index < HostPaperCount() ? &kPapers[index] : nullptr;
}

const HostPaperInfo* HostPaperFind(int16_t paper) {
  for (const HostPaperInfo& p : kPapers)
    if (p.paper == paper) return &p;
  return nullptr;
}

bool HostDevModeSetPaper(HostDevMode* mode, int16_t paper) {
  const HostPaperInfo* info = HostPaperFind(paper);
  if (!info) return false;
  mode->paper = info->paper;
  std::memset(mode->media, 0, sizeof mode->media);
  // The cleared buffer and the spared last byte keep the name terminated even when it is cut.
  std::strncpy(mode->media, info->media, sizeof mode->media - 1);
  mode->width = info->width;
  mode->length = info->length;
  std::fill(std::begin(mode->margins), std::end(mode->margins), 0);
  return true;
}

bool HostPrintGeometryOf(const HostDevMode* mode, HostPrintGeometry* out) {
  *out = HostPrintGeometry{};
  // Zero sides must be refused before UsableResolution divides by them.
  if (mode->width <= 0 || mode->length <= 0 || mode->width > kMaxSide || mode->length > kMaxSide) return false;
  for (int32_t m : mode->margins)
    if (m < 0 || m > kMaxSide) return false;
  const bool landscape = mode->orientation == HostLandscape;
  const int32_t width = landscape ? mode->length : mode->width;
  const int32_t length = landscape ? mode->width : mode->length;
  // Turned a quarter to the left, the upright top edge is on the left, the right edge on top.
  const int32_t* m = mode->margins;
  const int32_t left = landscape ? m[1] : m[0], top = landscape ? m[2] : m[1];
  const int32_t right = landscape ? m[3] : m[2], bottom = landscape ? m[0] : m[3];

  const int32_t resolution = UsableResolution(mode->resolution, width, length);
  out->resolution = resolution;
  out->paperWidth = Pixels(width, resolution);
  out->paperHeight = Pixels(length, resolution);
  out->offsetX = MarginPixels(left, resolution);
  out->offsetY = MarginPixels(top, resolution);
  // A4 at 300 with margins of 500: each is 59.06, rounded up to 60, leaving 2480 - 120 = 2360.
  out->printableWidth = out->paperWidth - out->offsetX - MarginPixels(right, resolution);
  out->printableHeight = out->paperHeight - out->offsetY - MarginPixels(bottom, resolution);
  // Taken from the exact size rather than the pixels: 21000 gives 595.28 points.
  out->paperWidthPoints = width * 72.0 / kPerInch;
  out->paperHeightPoints = length * 72.0 / kPerInch;
  // False when the margins leave no printable pixel, though `out` stays filled; the earlier
  // refusals leave it at its defaults.
  return out->printableWidth >= 1 && out->printableHeight >= 1;
}
