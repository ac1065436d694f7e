#include "tools/graph_harness/graph_harness.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <ctime>

#include "graphing/cell_queue.h"
#include "graphing/graph_status.h"
#include "graphing/graph_task.h"
#include "graphing/graphing_startup.h"
#include "graphing/layer_canvas.h"
#include "graphing/pass_kind.h"
#include "graphing/view_geometry.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/port_blit.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"
#include "platform/resources/string_list.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"

namespace {

constexpr uint16_t kInvalidLineAlert = 143;  // "Constraint #%d% of %s% is invalid."
constexpr uint16_t kRelationName = 46;    // "Relation #%d%"
constexpr uint16_t kImpreciseRegion = 262;  // "The specified view region requires more numerical accuracy ..."
constexpr int32_t kSliceMs = 500;

const char* QueueMode(const GraphTask* task) {
  if (task->cellQueue) return task->cellQueue->maskMode ? "mask" : "list";
  return task->lineQueue ? "line" : nullptr;
}

bool Done(const GraphTask* task, HarnessUntil until) {
  if (task->level <= PassLevelAborted) return true;
  return until == HarnessUntil::Refined && task->level < 0;
}

// The relation window's alert for relation 1 that cannot be graphed.
std::string InvalidRelationAlert() {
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
  if (end == text || *end != 0 || errno == ERANGE || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool ParseInt(const char* text, int32_t low, int32_t high, int32_t* out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != 0 || errno == ERANGE || v < low || v > high) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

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
    int lo = hi < 0 ? -1 : HexDigit(p[3]);
    if (lo < 0 || (hi == 0 && lo == 0)) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
    p += 3;
  }
  return true;
}

bool HarnessParseArgs(int argc, const char* const* argv, HarnessOptions* out, std::string* error) {
  *out = HarnessOptions{};
  bool haveKeys = false, haveBounds = false, haveSize = false;
  auto need = [&](int i, int n, const char* name) {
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
      double* v[4] = {&out->xMin, &out->xMax, &out->yMin, &out->yMax};
      for (double* d : v)
        if (!ParseReal(argv[++i], d)) {
          *error = std::string("--bounds: not a finite number: ") + argv[i];
          return false;
        }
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
      if (col > 0) out += (col % 35 == 0) ? '\n' : ' ';
      out += pixels[static_cast<size_t>(row) * width + col] ? '1' : '0';
    }
    out += '\n';
  }
  return out;
}

HarnessResult HarnessRun(const HarnessOptions& o) {
  HarnessResult result;
  if (!ViewAxisPrecise(o.xMin, o.xMax) || !ViewAxisPrecise(o.yMin, o.yMax)) {
    result.exitCode = HarnessExitInvalidRelation;
    result.alert = StringListGet(kImpreciseRegion);
    return result;
  }
  ExprNode* tree = HarnessParseRelation(o.keys, &result.alert);
  if (!tree) {
    result.exitCode = HarnessExitInvalidRelation;
    return result;
  }
  // The size stays as asked; the refine levels are those the program would give a picture of about this size.
  int16_t roundedW = 0, roundedH = 0;
  uint16_t levels = 1;
  if (!ViewGeomRoundPixelSize(o.width, o.height, &roundedW, &roundedH, &levels)) levels = 1;
  while (levels > 1 && ((1 << (levels - 1)) > o.width || (1 << (levels - 1)) > o.height)) --levels;

  LayerCanvas* canvas = LayerCanvasNew(nullptr, 1, 0, 0, static_cast<int16_t>(o.width), static_cast<int16_t>(o.height));
  LayerCanvasSetInactive(canvas);
  GraphStatus* status = GraphStatusNew(nullptr, canvas, o.xMin, o.xMax, o.yMin, o.yMax, levels);
  GraphStatusStart(status);
  GraphTask* task = GraphStatusAddTask(status, 0, tree, 'x', 'y');
  ExprFree(tree);
  if (!task->context) {
    result.exitCode = HarnessExitInvalidRelation;
    result.alert = InvalidRelationAlert();
  } else {
    GraphStatusActivateTask(status, task);
    result.codes.push_back(GraphStatusCode(status));
    int64_t spentMs = 0;
    std::clock_t cpuStart = std::clock();
    while (!Done(task, o.until) && status->highestLevel >= PassLevelAborted + 1) {
      if (o.timeoutMs >= 0 && spentMs >= o.timeoutMs) break;
      int32_t slice = kSliceMs;
      if (o.timeoutMs >= 0 && o.timeoutMs - spentMs < slice) slice = static_cast<int32_t>(o.timeoutMs - spentMs);
      if (const char* mode = QueueMode(task)) result.queueMode = mode;
      SliceParams params{0.0, slice, 0};
      GraphStatusRunTick(status, &params);
      spentMs += params.totalMs;
      if (GraphStatusCode(status) != result.codes.back()) result.codes.push_back(GraphStatusCode(status));
    }
    result.cpuMs = static_cast<int64_t>((std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
  }
  GraphStatusRefresh(status);  // what the view's next tick would show
  if (!result.codes.empty() && GraphStatusCode(status) != result.codes.back())
    result.codes.push_back(GraphStatusCode(status));
  result.level = task->level;
  result.statusText = GraphStatusCurrentText(status);
  result.evaluations = GraphStatusEvaluations(status);
  result.bytes = GraphStatusBytes(status);
  if (result.queueMode.empty()) result.queueMode = "none";
  result.pixels.resize(static_cast<size_t>(o.width) * o.height);
  for (int32_t row = 0; row < o.height; ++row)
    for (int32_t col = 0; col < o.width; ++col) {
      bool kept = BmpTestPixel(task->layer->bitmap, static_cast<int16_t>(col), static_cast<int16_t>(row));
      result.pixels[static_cast<size_t>(row) * o.width + col] = kept ? 1 : 0;
      result.keptPixels += kept ? 1 : 0;
    }
  GraphStatusRemoveTask(status, task);
  GraphStatusFree(status);
  LayerCanvasFree(canvas);
  return result;
}

std::string HarnessStatsLine(const HarnessResult& r) {
  return "level=" + std::to_string(r.level) + " status=\"" + r.statusText + "\" evaluations=" +
         std::to_string(r.evaluations) + " cpu_ms=" + std::to_string(r.cpuMs) + " kept_pixels=" +
         std::to_string(r.keptPixels) + " queue_mode=" + r.queueMode + " bytes=" + std::to_string(r.bytes);
}
