// The blocks that name a printer and hold its settings (what the system's device-names and device-mode blocks
// carry), the papers of the "PDF file" printer, and the page geometry in device pixels that a printer context
// derives from them. The resolution is square and held to at most 600 pixels per inch, and lowered further for
// large papers, so that the paper fits 16-bit coordinates and its raster stays within a bounded size.
#pragma once
#include <cstdint>

constexpr int32_t HostPrinterNameMax = 128;  // bytes with the terminator
constexpr int32_t HostPrintPathMax = 4096;
constexpr int32_t HostMediaNameMax = 64;
constexpr char HostPdfPrinterName[] = "PDF file";
constexpr int32_t HostPrintMaxResolution = 600;
constexpr int32_t HostPrintMaxSide = 32767;                 // pixels: 16-bit coordinates
constexpr int64_t HostPrintMaxPixels = int64_t{1} << 26;  // a page raster of at most 256 MB

enum HostPrinterDriver : uint8_t {
  HostDriverPdfFile = 1,  // pages written into a PDF file of the user's choice
  HostDriverCups = 2,     // pages submitted as one PDF job to a queue of the CUPS server
};

struct HostDevNames {
  HostPrinterDriver driver;
  char device[HostPrinterNameMax];  // the printer's name: "PDF file" or the queue's
  char output[HostPrintPathMax];    // "PDF file": the file written; a queue: empty
};

enum HostPaper : int16_t {
  HostPaperQueueMedia = 0,  // a queue's own media, as named and measured in the block
  HostPaperLetter = 1,
  HostPaperLegal = 5,
  HostPaperA3 = 8,
  HostPaperA4 = 9,
  HostPaperA5 = 11,
};

enum HostOrientation : int16_t {
  HostPortrait = 1,
  HostLandscape = 2,  // the paper turned a quarter to the left: its top edge becomes the left edge
};

struct HostDevMode {
  char device[HostPrinterNameMax];
  int16_t orientation;            // HostOrientation
  int16_t paper;                  // HostPaper
  char media[HostMediaNameMax];   // the media's name as the print server knows it (sent with a job)
  int32_t width;                  // the paper upright, in hundredths of a millimetre
  int32_t length;
  int32_t margins[4];             // left, top, right, bottom of the upright paper, hundredths of a millimetre
  int16_t resolution;             // pixels per inch asked for, the same both ways
};

struct HostPaperInfo {
  HostPaper paper;
  const char* name;   // shown to the user
  const char* media;  // the media name sent to a print server
  int32_t width;      // hundredths of a millimetre, upright
  int32_t length;
};

// The papers of the "PDF file" printer, A4 first (its default).
int32_t HostPaperCount();
const HostPaperInfo* HostPaperAt(int32_t index);
const HostPaperInfo* HostPaperFind(int16_t paper);  // null when not in the table
// Sets a paper of the table, without margins; false (the block unchanged) for one not in it.
bool HostDevModeSetPaper(HostDevMode* mode, int16_t paper);

// The page a printer context prints, in its device pixels.
struct HostPrintGeometry {
  int32_t resolution;       // pixels per inch, both ways
  int32_t paperWidth;       // the paper as oriented
  int32_t paperHeight;
  int32_t offsetX;          // the printable area's origin on the paper
  int32_t offsetY;
  int32_t printableWidth;
  int32_t printableHeight;
  double paperWidthPoints;  // the PDF page, 72 points to the inch
  double paperHeightPoints;
};

// False for a paper that cannot be printed: a side not above 0 or past 10 metres, negative margins, or margins
// that leave less than a pixel.
bool HostPrintGeometryOf(const HostDevMode* mode, HostPrintGeometry* out);
