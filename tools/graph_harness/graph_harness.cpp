/*
 * Turns command-line text into checked options and graphs one relation without a window.
 * HarnessRun pads the picture, parses and re-expresses the relation, builds a layer, a status and
 * a task, ticks the task until it is done or out of time, then copies the asked pixels and figures
 * into a HarnessResult. HarnessInit has to come before it. HarnessPbm and HarnessStatsLine only
 * format that result. The search budget for hidden variables is a setting outside these objects,
 * which is changed around the making of the task and put back.
 */
#include "tools/graph_harness/graph_harness.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "graphing/cell_queue.h"
#include "graphing/graph_status.h"
#include "graphing/graph_task.h"
#include "graphing/graphing_startup.h"
#include "graphing/layer_canvas.h"
#include "graphing/param_range.h"
#include "graphing/pass_kind.h"
#include "graphing/view_geometry.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/port_blit.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"
#include "platform/resources/string_list.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"
#include "graphing/view_reexpress.h"
#include "platform/memory/cache_registry.h"
#include "platform/graphics/color16.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/events/timer_queue.h"
#include "relations/eval/eval_defaults.h"
#include "relations/interval/interval_set.h"
#include "relations/expr/defined_functions.h"
#include "relations/eval/eval_context.h"
#include "relations/field/function_names.h"
#include "relations/eval/variable_list.h"

namespace {

constexpr uint16_t kInvalidLineAlert = 143;  // "Constraint #%d% of %s% is invalid."
constexpr uint16_t kRelationName = 46;    // "Relation #%d%"
constexpr uint16_t kImpreciseRegion = 262;  // "The specified view region requires more numerical accuracy ..."
// The longest time one tick is asked to run; the time limit is looked at only between ticks.
constexpr int32_t kSliceMs = 500;

// The cell queue is looked at before the line queue. Null means the task has neither at the
// moment.
const char* QueueMode(const GraphTask* task) {
  if (task->cellQueue) return task->cellQueue->maskMode ? "mask" : "list";
  return task->lineQueue ? "line" : nullptr;
}

bool Done(const GraphTask* task, HarnessUntil until) {
  // Such a level ends the run for either goal; any other negative level is enough only for
  // Refined.
  if (task->level <= PassLevelAborted) return true;
  return until == HarnessUntil::Refined && task->level < 0;
}

// The relation window's alert for relation 1 that cannot be graphed.
std::string InvalidRelationAlert() {
  // The name is formatted first because it is an argument of the alert. Both strings belong to
  // this function, and the alert is copied into a std::string before they are freed.
  char* name = FormatNewString(StringListGet(kRelationName), 1);
  char* text = FormatNewString(StringListGet(kInvalidLineAlert), 1, static_cast<const char*>(name));
  std::string alert = text;
  StrFree(text);
  StrFree(name);
  return alert;
}

bool ParseReal(const char* text, double* out) {
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text, &end);
  // Refuses empty text, trailing characters and overflow such as 1e999. strtod also accepts "inf"
  // and "nan", so finiteness is tested separately. The target is written only on success.
  if (end == text || *end != 0 || errno == ERANGE || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool ParseInt(const char* text, int32_t low, int32_t high, int32_t* out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  // The range is checked on the long, before narrowing. Where long has 32 bits, strtol clamps too
  // large a number to INT32_MAX, so only errno tells it from a valid upper limit.
  if (end == text || *end != 0 || errno == ERANGE || v < low || v > high) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

// Gives -1 for anything else, including the terminating NUL, which lets the decoder stop at the
// end of the text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Decodes in one pass; on failure, out keeps what was decoded up to the bad escape.
bool HarnessDecodeKeyText(const char* text, std::string* out) {
  out->clear();
  for (const char* p = text; *p; ++p) {
    if (*p != '\\') {
      out->push_back(*p);
      continue;
    }
    if (p[1] == '\\') {
      out->push_back('\\');
      ++p;
      continue;
    }
    if (p[1] != 'x') return false;
    int hi = HexDigit(p[2]);
    // The second digit is read only after a valid first one, so a text ending in \x is not read
    // past its end.
    int lo = hi < 0 ? -1 : HexDigit(p[3]);
    // A zero byte would cut the keys short, as they are handed to the parser as a C string.
    if (lo < 0 || (hi == 0 && lo == 0)) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
    // Skips x and both digits, and the loop's own step skips the backslash: \x41 gives 4 * 16 + 1
    // = 65, the letter A.
    p += 3;
  }
  return true;
}

bool HarnessParseArgs(int argc, const char* const* argv, HarnessOptions* out, std::string* error) {
  *out = HarnessOptions{};
  // Remembers which options were given, since the defaults of 0 do not show whether the user set
  // them.
  bool haveKeys = false, haveBounds = false, haveSize = false;
  auto need = [&](int i, int n, const char* name) {
    // The last value is argv[i + n], which must exist: with argc 3 and an option at index 2, one
    // value would need index 3 and is refused. Values are not examined here, so negative bounds
    // are not mistaken for options.
    if (i + n < argc) return true;
    *error = std::string(name) + " needs " + std::to_string(n) + " value" + (n > 1 ? "s" : "");
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--keys") {
      if (!need(i, 1, "--keys")) return false;
      if (!HarnessDecodeKeyText(argv[++i], &out->keys)) {
        *error = "--keys: a backslash must start \\\\ or \\xNN (NN not 00)";
        return false;
      }
      haveKeys = true;
    } else if (arg == "--bounds") {
      if (!need(i, 4, "--bounds")) return false;
      // In the order of the command line, xMin xMax yMin yMax; each step of the loop below
      // consumes one argument.
      double* v[4] = {&out->xMin, &out->xMax, &out->yMin, &out->yMax};
      for (double* d : v)
        if (!ParseReal(argv[++i], d)) {
          *error = std::string("--bounds: not a finite number: ") + argv[i];
          return false;
        }
      // Equal bounds are refused too, since a region without width would give pixels of size 0.
      if (!(out->xMin < out->xMax) || !(out->yMin < out->yMax)) {
        *error = "--bounds: XMIN must be below XMAX and YMIN below YMAX";
        return false;
      }
      haveBounds = true;
    } else if (arg == "--size") {
      if (!need(i, 2, "--size")) return false;
      if (!ParseInt(argv[i + 1], 1, HarnessMaxSide, &out->width) ||
          !ParseInt(argv[i + 2], 1, HarnessMaxSide, &out->height)) {
        *error = "--size: W and H must be whole numbers from 1 to " + std::to_string(HarnessMaxSide);
        return false;
      }
      i += 2;
      haveSize = true;
    } else if (arg == "--until") {
      if (!need(i, 1, "--until")) return false;
      std::string v = argv[++i];
      if (v == "refined") {
        out->until = HarnessUntil::Refined;
      } else if (v == "finished") {
        out->until = HarnessUntil::Finished;
      } else {
        *error = "--until: refined or finished";
        return false;
      }
    } else if (arg == "--timeout-ms") {
      // 0 is accepted and lets no tick start. Leaving the option out keeps -1, which means no
      // limit.
      if (!need(i, 1, "--timeout-ms") || !ParseInt(argv[++i], 0, INT32_MAX, &out->timeoutMs)) {
        *error = "--timeout-ms: a whole number of milliseconds";
        return false;
      }
    } else if (arg == "--out") {
      if (!need(i, 1, "--out")) return false;
      out->outPath = argv[++i];
    } else if (arg == "--stats") {
      out->stats = true;
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  if (!haveKeys || !haveBounds || !haveSize) {
    *error = "--keys, --bounds and --size are required";
    return false;
  }
  return true;
}

void HarnessInit() { GraphingStartup(); }

// The caller owns the returned tree and frees it with ExprFree. The alert is written only when
// parsing fails.
ExprNode* HarnessParseRelation(const std::string& keys, std::string* alert) {
  ExprNode* tree = ParseKeyTextComplete(keys.c_str());
  if (tree) return tree;
  *alert = InvalidRelationAlert();
  return nullptr;
}

std::string HarnessPbm(int32_t width, int32_t height, const std::vector<uint8_t>& pixels) {
  std::string out = "P1\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t col = 0; col < width; ++col) {
      // A line break replaces the space after every 35 pixels: 35 digits and 34 spaces make 69
      // characters, within the 70 plain PBM allows on a line.
      if (col > 0) out += (col % 35 == 0) ? '\n' : ' ';
      out += pixels[static_cast<size_t>(row) * width + col] ? '1' : '0';
    }
    out += '\n';
  }
  return out;
}

// For 100 x 5 pixels and 4 levels, the first sub-cells of 8 are wider than 5, so levels drops to
// 3. The block is then 8 and the picture 104 x 8. With x from 0 to 10 a pixel is 0.1 wide, and the
// 4 added columns move xMax to 10.4. The result is stored even when false is returned.
bool HarnessPadPicture(const HarnessOptions& o, HarnessPicture* out) {
  // The refine levels are those the program would give a picture of about this size.
  int16_t roundedW = 0, roundedH = 0;
  uint16_t levels = 1;
  if (!ViewGeomRoundPixelSize(o.width, o.height, &roundedW, &roundedH, &levels)) levels = 1;
  while (levels > 1 && ((1 << (levels - 1)) > o.width || (1 << (levels - 1)) > o.height)) --levels;
  int32_t block = 1 << levels;
  HarnessPicture p{levels, (o.width + block - 1) / block * block, (o.height + block - 1) / block * block, o.xMax,
                   o.yMax};
  // The high end moves only when pixels were added; otherwise it stays the exact number asked for,
  // free of rounding.
  if (p.width > o.width) p.xMax = o.xMax + (p.width - o.width) * ((o.xMax - o.xMin) / o.width);
  if (p.height > o.height) p.yMax = o.yMax + (p.height - o.height) * ((o.yMax - o.yMin) / o.height);
  *out = p;
  return ViewAxisPrecise(o.xMin, p.xMax) && ViewAxisPrecise(o.yMin, p.yMax);
}

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed time on a steady clock, used for the time limit; changes of the system clock do not
// affect it.
double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time, used for the reported figures, so waiting does not count on systems where
// clock() measures the processor.
double CpuMsSince(std::clock_t start) { return (std::clock() - start) * 1000.0 / CLOCKS_PER_SEC; }

// The relation as a default Cartesian view of the program states it over its picture: a view of no named
// variables is Cartesian, with r and theta as its polar variables.
ExprNode* ReexpressForDefaultView(const ExprNode* tree, int16_t* horizontal, int16_t* vertical) {
  auto* named = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  *named = VariableList{};
  ViewGeometry geometry;
  ViewChooseCoordinates(named, &geometry);
  VarListFree(named);
  return ViewReexpressRelation(tree, &geometry, horizontal, vertical);
}

// The task is made with the hidden-variable search bounded by what is left of the run's time.
GraphTask* NewTaskWithin(GraphStatus* status, const ExprNode* tree, int16_t xVar, int16_t yVar, int32_t timeoutMs,
                         Clock::time_point start) {
  // The budget is saved, lowered for this one task and restored, so that a later task does not
  // inherit the shorter time. It is never raised: with 1000 ms allowed, 300 gone and a budget of
  // 5000, the search gets 700. Once the time is used up it gets 0.
  int32_t budget = ParamSearchBudgetMs();
  if (timeoutMs >= 0)
    ParamSearchSetBudgetMs(static_cast<int32_t>(std::clamp<double>(timeoutMs - MsSince(start), 0, budget)));
  GraphTask* task = GraphStatusAddTask(status, 0, tree, xVar, yVar);
  ParamSearchSetBudgetMs(budget);
  return task;
}

// The asked pixels of the layer: the bottom-left of the padded picture, read in one transfer (a layer pixel
// is kept where it is drawn, a 0 bit of the bottom-up one-bit rows).
void ReadAskedPixels(const GraphTask* task, const HarnessOptions& o, const HarnessPicture& picture,
                     HarnessResult* result) {
  PixelBuffer* rows = PixBuf1New(static_cast<uint16_t>(picture.width), static_cast<uint16_t>(picture.height));
  PixBuf1ReadAll(rows, task->layer->bitmap);
  // The stride counts units of four bytes.
  size_t rowBytes = static_cast<size_t>(rows->stride) * 4;
  result->pixels.resize(static_cast<size_t>(o.width) * o.height);
  for (int32_t row = 0; row < o.height; ++row) {
    // The data starts with the bottom row, so the top asked row is data row o.height - 1 and the
    // last one is row 0. Using the asked height, not the padded one, leaves out the rows added
    // above.
    const uint8_t* bits = rows->data + static_cast<size_t>(o.height - 1 - row) * rowBytes;
    for (int32_t col = 0; col < o.width; ++col) {
      // The leftmost pixel is the highest bit: column 10 is in byte 1 under the mask 0x20.
      bool kept = (bits[col >> 3] & (0x80 >> (col & 7))) == 0;
      result->pixels[static_cast<size_t>(row) * o.width + col] = kept ? 1 : 0;
      result->keptPixels += kept ? 1 : 0;
    }
  }
  PixBuf1Free(rows);
}

// Ticks as the scheduler would, until the task is done, the view has nothing left or the time is up.
void RunTicks(GraphStatus* status, GraphTask* task, const HarnessOptions& o, Clock::time_point start,
              std::clock_t cpuStart, HarnessResult* result) {
  // The first code is stored at once, so codes.back() is valid in the loop.
  result->codes.push_back(GraphStatusCode(status));
  auto noteRefined = [&] {
    // Records the figures only the first time the level is below 0; later ticks must not overwrite
    // them.
    if (result->refined || task->level >= 0) return;
    result->refined = true;
    result->refinedEvaluations = GraphStatusEvaluations(status);
    result->refinedMs = CpuMsSince(cpuStart);
  };
  // Catches a task that is already refined before any tick.
  noteRefined();
  while (!Done(task, o.until) && status->highestLevel >= PassLevelAborted + 1) {
    double left = o.timeoutMs < 0 ? kSliceMs : o.timeoutMs - MsSince(start);
    if (left <= 0) {
      result->timedOut = true;
      break;
    }
    // Rounded up, so that a remaining 0.3 ms asks for 1 ms and not for a slice of 0.
    int32_t slice = std::min(kSliceMs, static_cast<int32_t>(std::ceil(left)));
    // Read before the tick, and a null mode leaves the last name standing, so the result still
    // tells which queue was used after the task has dropped it.
    if (const char* mode = QueueMode(task)) result->queueMode = mode;
    SliceParams params{0.0, slice, 0};
    GraphStatusRunTick(status, &params);
    // Only changes are stored, so a code can appear again later but never twice in a row.
    if (GraphStatusCode(status) != result->codes.back()) result->codes.push_back(GraphStatusCode(status));
    noteRefined();
  }
}

}  // namespace

// The time limit counts from the start of this function, parsing included, while the processor
// time starts later, just before the task is made. A run stopped by the limit still returns
// HarnessExitMade, with timedOut set.
HarnessResult HarnessRun(const HarnessOptions& o) {
  Clock::time_point start = Clock::now();
  HarnessResult result;
  HarnessPicture picture{};
  // The asked region is tested before the padded one, so HarnessPadPicture works only with bounds
  // that passed.
  if (!ViewAxisPrecise(o.xMin, o.xMax) || !ViewAxisPrecise(o.yMin, o.yMax) || !HarnessPadPicture(o, &picture)) {
    result.exitCode = HarnessExitInvalidRelation;
    result.alert = StringListGet(kImpreciseRegion);
    return result;
  }
  ExprNode* parsed = HarnessParseRelation(o.keys, &result.alert);
  if (!parsed) {
    result.exitCode = HarnessExitInvalidRelation;
    return result;
  }
  int16_t xVar = 0, yVar = 0;
  ExprNode* tree = ReexpressForDefaultView(parsed, &xVar, &yVar);
  ExprFree(parsed);

  LayerCanvas* canvas = LayerCanvasNew(nullptr, 1, 0, 0, static_cast<int16_t>(picture.width),
                                       static_cast<int16_t>(picture.height));
  LayerCanvasSetInactive(canvas);
  GraphStatus* status = GraphStatusNew(nullptr, canvas, o.xMin, picture.xMax, o.yMin, picture.yMax, picture.levels);
  GraphStatusStart(status);
  std::clock_t cpuStart = std::clock();
  GraphTask* task = NewTaskWithin(status, tree, xVar, yVar, o.timeoutMs, start);
  ExprFree(tree);
  // A relation can parse and still give a task without a context. It is then never activated or
  // ticked, but goes on through the code below so that the task, status and canvas are freed on
  // the same path.
  if (!task->context) {
    result.exitCode = HarnessExitInvalidRelation;
    result.alert = InvalidRelationAlert();
  } else {
    GraphStatusActivateTask(status, task);
    RunTicks(status, task, o, start, cpuStart, &result);
  }
  result.cpuMs = CpuMsSince(cpuStart);
  GraphStatusRefresh(status);  // what the view's next tick would show
  // codes is empty when no tick loop ran, and back() needs an element.
  if (!result.codes.empty() && GraphStatusCode(status) != result.codes.back())
    result.codes.push_back(GraphStatusCode(status));
  result.level = task->level;
  result.statusText = GraphStatusCurrentText(status);
  result.evaluations = GraphStatusEvaluations(status);
  result.bytes = GraphStatusBytes(status);
  if (result.queueMode.empty()) result.queueMode = "none";
  // Must come before the releases below, since it reads the bitmap of the task's layer. Those go
  // from task to status to canvas, the reverse of their making.
  ReadAskedPixels(task, o, picture, &result);
  GraphStatusRemoveTask(status, task);
  GraphStatusFree(status);
  LayerCanvasFree(canvas);
  return result;
}

namespace {

std::string Ms(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ms);
  return text;
}

}  // namespace

std::string HarnessStatsLine(const HarnessResult& r) {
  // A run that never got below level 0 prints "none", which keeps it apart from a measured 0.
  std::string refinedEvaluations = r.refined ? std::to_string(r.refinedEvaluations) : "none";
  std::string refinedMs = r.refined ? Ms(r.refinedMs) : "none";
  return "level=" + std::to_string(r.level) + " status=\"" + r.statusText + "\" evaluations=" +
         std::to_string(r.evaluations) + " cpu_ms=" + Ms(r.cpuMs) + " refined_evaluations=" + refinedEvaluations +
         " refined_ms=" + refinedMs + " kept_pixels=" + std::to_string(r.keptPixels) + " queue_mode=" +
         r.queueMode + " bytes=" + std::to_string(r.bytes);
}
