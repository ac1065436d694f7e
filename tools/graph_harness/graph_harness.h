// The headless graphing harness behind curvix-graph: command-line options, the key text of a relation (with
// \xNN escaping a byte and \\ a backslash), the relation parsed as the relation window parses it, and the
// final layer written as plain PBM. Outside text is checked here; a bad option or escape is refused with a
// message, never trusted further.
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
// What a run made: the exit code, the notes and alert to print, the final layer (rows top first, 1 kept) and
// the figures of the stats line.
struct HarnessResult {
  int exitCode = HarnessExitMade;
  std::string notes;  // e.g. how the region was adjusted
  std::string alert;  // the program's alert text when the relation was refused
  std::vector<uint8_t> pixels;
  int16_t level = 0;
  std::string statusText;
  std::vector<int32_t> codes;  // the status codes in the order they appeared
  uint32_t evaluations = 0;
  int64_t cpuMs = 0;
  int64_t keptPixels = 0;
  std::string queueMode;  // list, mask, line or none: the last queue the task graphed with
  int32_t bytes = 0;
};
// Graphs the relation of the options over exactly their region and size. Needs HarnessInit first.
HarnessResult HarnessRun(const HarnessOptions& options);
std::string HarnessStatsLine(const HarnessResult& result);

// Rows top first, one byte per pixel (1 kept, 0 erased).
std::string HarnessPbm(int32_t width, int32_t height, const std::vector<uint8_t>& pixels);
