// Key text of a relation, the whole road to the first pixels: replayed into a field and parsed, prepared for
// a view (definitions, simplifying, elimination, the parameter search), compiled, and evaluated over cells by
// the passes for a bounded number of slices. The input: a byte choosing the view, then the key text.
#include "graphing/param_range.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_parser.h"
#include "tests/fuzz/fuzz_keys.h"
#include "host/fonts/fake_font_metrics.h"
#include "host/fonts/font_source.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_tasks.h"
#include "tools/graph_harness/graph_harness.h"

namespace {

struct ViewChoice {
  int16_t width, height;
  uint16_t levels;
  double xLow, xHigh, yLow, yHigh;
};

const ViewChoice kViews[] = {
    {32, 32, 4, -5, 5, -5, 5},
    {48, 24, 3, -0.5, 2.5, -1e-3, 1e-3},
    {16, 16, 1, 0, 1e6, -1e6, 0},
    {64, 32, 5, -1e300, 1e300, -3, 7},
};
constexpr int kSlices = 96;

}  // namespace

// Fake font metrics: nothing here draws text, and the real font lookup's first use would read as a leak.
void FuzzSetUp() {
  HostFontUseSource(HostFakeFontSource());
  HarnessInit();
  ParamSearchSetBudgetMs(20);
}

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  // Relations as users type them (with the harness's escapes for keys beyond ASCII).
  const char* keys[] = {
      "x^2+y^2=1",        "y=sin(x)/x",      "y<floor(x)*sin(floor(y))", "x=\\xabsqrt(y)",
      "y=tan(x)",         "mod(x,2)<1",      "sin(x*y)=0",               "y={x^2\rif\rx<1\r2-x\rif\rx>=1}",
      "y=arcsin(x)",      "|x|+|y|<=2",      "y=coth(cot(x))",           "max(x,y,1)=2",
      "y=ln(x)^2",        "x^3+y^3=3xy",     "y=a x\\xbd{1,2,3}",         "y=gcd(x,6)",
      "floor(x)floor(y)=1", "y=x!",          "e^x=y",                    "y=\\xf0\\xabx",
  };
  uint8_t view = 0;
  for (const char* k : keys) {
    std::string decoded;
    HarnessDecodeKeyText(k, &decoded);
    FuzzBytes bytes = {view};
    bytes.insert(bytes.end(), decoded.begin(), decoded.end());
    seeds->push_back(bytes);
    view = static_cast<uint8_t>((view + 1) % std::size(kViews));
  }
}

void FuzzDictionary(std::vector<std::string>* words) { FuzzKeyWords(words); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  const ViewChoice& v = kViews[in.U8() % std::size(kViews)];
  std::string keys = in.Text();
  ExprNode* tree = ParseKeyText(keys.c_str());
  if (!tree) return 0;
  FuzzView view(v.width, v.height, v.levels, v.xLow, v.xHigh, v.yLow, v.yHigh);
  GraphTask* task = GraphStatusAddTask(view.status, 0, tree, 'x', 'y');
  ExprFree(tree);
  GraphStatusActivateTask(view.status, task);
  FuzzRunSlices(task, kSlices);
  return 0;
}
