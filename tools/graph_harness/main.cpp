// curvix-graph: graphs one relation headlessly over a given region and size, for developers: a picture as
// plain PBM and a line of figures. Exit 0 when made, 1 for bad options, 2 when the relation is refused.
#include <cstdio>
#include <fstream>

#include "tools/graph_harness/graph_harness.h"

int main(int argc, char** argv) {
  HarnessOptions options;
  std::string error;
  if (!HarnessParseArgs(argc, argv, &options, &error)) {
    std::fprintf(stderr,
                 "curvix-graph: %s\nusage: curvix-graph --keys KEYTEXT --bounds XMIN XMAX YMIN YMAX --size W H "
                 "[--until refined|finished] [--timeout-ms N] [--out FILE.pbm] [--stats]\n",
                 error.c_str());
    return HarnessExitUsage;
  }
  HarnessInit();
  HarnessResult result = HarnessRun(options);
  if (!result.notes.empty()) std::printf("%s\n", result.notes.c_str());
  if (result.exitCode != HarnessExitMade) {
    std::fprintf(stderr, "%s\n", result.alert.c_str());
    return result.exitCode;
  }
  if (!options.outPath.empty()) {
    std::ofstream out(options.outPath, std::ios::binary);
    out << HarnessPbm(options.width, options.height, result.pixels);
    if (!out) {
      std::fprintf(stderr, "curvix-graph: cannot write %s\n", options.outPath.c_str());
      return HarnessExitUsage;
    }
  }
  if (result.timedOut)
    std::fprintf(stderr, "curvix-graph: stopped by --timeout-ms %d at \"%s\"\n", options.timeoutMs,
                 result.statusText.c_str());
  if (options.stats) std::printf("%s\n", HarnessStatsLine(result).c_str());
  return HarnessExitMade;
}
