// The headless graphing harness behind curvix-graph: command-line options, the key text of a relation (with
// \xNN escaping a byte and \\ a backslash), the relation parsed as the relation window parses it and graphed as
// a default Cartesian view graphs it, and the final layer written as plain PBM. Any size is graphed, padded to
// the engine's coarsest cells, with pixels of the asked size. Outside text is checked here; a bad option or
// escape is refused with a message, never trusted further.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ExprNode;

enum class HarnessUntil : uint8_t { Refined, Finished };

struct HarnessOptions {
  std::string keys;  // decoded key text
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  int32_t width = 0, height = 0;
  HarnessUntil until = HarnessUntil::Finished;
  int32_t timeoutMs = -1;  // none
  std::string outPath;     // empty: no picture written
  bool stats = false;
};

constexpr int HarnessExitMade = 0;
constexpr int HarnessExitUsage = 1;
constexpr int HarnessExitInvalidRelation = 2;
constexpr int32_t HarnessMaxSide = 4096;

// False with a message for a missing, repeated or malformed option, a size outside 1..HarnessMaxSide or
// bounds that are not finite and increasing.
bool HarnessParseArgs(int argc, const char* const* argv, HarnessOptions* out, std::string* error);
// \xNN (two hex digits) gives the byte NN, \\ a backslash; false for any other backslash or a NUL byte.
bool HarnessDecodeKeyText(const char* text, std::string* out);
// The start-up the parser and the graphing need: the graphing's, with the libraries below it; once per run.
void HarnessInit();
// The relation's tree, or null with the relation window's alert text for a relation that does not parse.
ExprNode* HarnessParseRelation(const std::string& keys, std::string* alert);

// The picture the engine graphs for the options: the refine levels the program would give a picture of about
// the asked size (fewer when the first sub-cells would be wider than a side), the sides padded up to whole
// coarsest cells (2^levels pixels), and the region extended past XMAX and YMAX by as many pixel widths as
// were added, so that a pixel keeps the asked size. The asked pixels are the bottom-left W x H of it.
struct HarnessPicture {
  uint16_t levels;
  int32_t width, height;
  double xMax, yMax;  // the extended region's high ends; XMAX and YMAX themselves where nothing was added
};
// False when the extended region is not finite or not precise enough to be graphed.
bool HarnessPadPicture(const HarnessOptions& options, HarnessPicture* out);

// What a run made: the exit code, the notes and alert to print, the asked pixels of the final layer (rows top
// first, 1 kept) and the figures of the stats line. Times are processor times from the start of preparation.
struct HarnessResult {
  int exitCode = HarnessExitMade;
  std::string notes;  // e.g. how the region was adjusted
  std::string alert;  // the program's alert text when the relation was refused
  std::vector<uint8_t> pixels;
  int16_t level = 0;
  std::string statusText;
  std::vector<int32_t> codes;  // the status codes in the order they appeared
  uint32_t evaluations = 0;
  double cpuMs = 0;
  bool refined = false;  // the run reached the end of refinement (a level below 0); the figures there:
  uint32_t refinedEvaluations = 0;
  double refinedMs = 0;
  bool timedOut = false;  // --timeout-ms stopped the run; the layer is as it stood
  int64_t keptPixels = 0;
  std::string queueMode;  // list, mask, line or none: the last queue the task graphed with
  int32_t bytes = 0;
};
// Graphs the relation of the options, re-expressed as a default Cartesian view of the program re-expresses
// it (r and theta are its polar variables), over exactly their region and size. Needs HarnessInit first.
HarnessResult HarnessRun(const HarnessOptions& options);
std::string HarnessStatsLine(const HarnessResult& result);

// Rows top first, one byte per pixel (1 kept, 0 erased).
std::string HarnessPbm(int32_t width, int32_t height, const std::vector<uint8_t>& pixels);
