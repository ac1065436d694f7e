// The gallery relations graphed at one fixed size, their layers at the end of refinement and when finished
// held as hashes. The hashes were taken from the engine before its evaluator and passes were made faster: any
// change to a verdict that reaches a pixel shows here.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/numbers/random_state.h"
#include "tools/graph_harness/graph_harness.h"

namespace {

// Not powers of two, so that the padding to whole coarsest cells takes part.
constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;

struct GalleryRow {
  const char* keys;
  double xMin, xMax, yMin, yMax;
  uint64_t refined;   // hash of the layer at the end of refinement
  uint64_t finished;  // hash of the final layer
};

// FNV-1a over the sides and the pixels (rows top first, 1 kept).
uint64_t LayerHash(int32_t width, int32_t height, const std::vector<uint8_t>& pixels) {
  uint64_t h = 0xcbf29ce484222325u;
  auto mix = [&h](uint8_t byte) {
    h ^= byte;
    h *= 0x100000001b3u;
  };
  for (int32_t side : {width, height})
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<uint8_t>(side >> shift));
  for (uint8_t p : pixels) mix(p);
  return h;
}

const GalleryRow kRows[] = {
    {"x^2+y^2=1", -5, 5, -5, 5, 0x9a7f98aceff8f32bu, 0x9a7f98aceff8f32bu},
    {"x^2+y^2<1", -5, 5, -5, 5, 0x34310fc00a2d46a9u, 0x34310fc00a2d46a9u},
    {"x^2+y^2<-1", -5, 5, -5, 5, 0xfa85f3eab02e0b7du, 0xfa85f3eab02e0b7du},
    {"x^2+y^2<4", -5, 5, -5, 5, 0x64e32c1407b38dc3u, 0x64e32c1407b38dc3u},
    {"x^4+y^4=1", -5, 5, -5, 5, 0x6a50930cd68ac7e3u, 0x6a50930cd68ac7e3u},
    {"x^3+y^3=1", -5, 5, -5, 5, 0x672c2c1dda395df8u, 0x672c2c1dda395df8u},
    {"x^2-y^2=1", -5, 5, -5, 5, 0x60772deca549c888u, 0x60772deca549c888u},
    {"x*y=1", -5, 5, -5, 5, 0xcde2f9139e389f96u, 0xcde2f9139e389f96u},
    {"x*y<1", -5, 5, -5, 5, 0x9c96590ac9f4fe9eu, 0x9c96590ac9f4fe9eu},
    {"y=x^2", -5, 5, -5, 5, 0xd08ef4540a8ba901u, 0xd08ef4540a8ba901u},
    {"y=x^2-2", -5, 5, -5, 5, 0xd1c9e3d76da10f55u, 0xd1c9e3d76da10f55u},
    {"y=x^3-x", -5, 5, -5, 5, 0x4fcfb13b79ce3dd1u, 0xccd2eb1bfed3e639u},
    {"y<x", -5, 5, -5, 5, 0xd08c02fc7d833a1au, 0xd08c02fc7d833a1au},
    {"y=sin(x)", -5, 5, -5, 5, 0xeb688c21c326946fu, 0xeb688c21c326946fu},
    {"x=sin(y)", -5, 5, -5, 5, 0xc38847b05c1d197fu, 0xc38847b05c1d197fu},
    {"y=cos(x)*x", -5, 5, -5, 5, 0x872e59fab5a5b879u, 0x872e59fab5a5b879u},
    {"y=tan(x)", -5, 5, -5, 5, 0x4b94cd02663ef0d7u, 0x4b94cd02663ef0d7u},
    {"y=1/x", -5, 5, -5, 5, 0x5a4b25760807b507u, 0x5a4b25760807b507u},
    {"y=ln(x)", -5, 5, -5, 5, 0x2871ed7da6d6409du, 0x2871ed7da6d6409du},
    {"y=floor(x)", -5, 5, -5, 5, 0x39e482ae0fd0c8bau, 0x39e482ae0fd0c8bau},
    {"y^2=x^3-x", -5, 5, -5, 5, 0x87662e0dd8022c2du, 0xbb0401548cb23b01u},
    {"cos(x)=y^2", -5, 5, -5, 5, 0x40fd9005899c8d33u, 0x40fd9005899c8d33u},
    {"sin(x)=cos(y)", -5, 5, -5, 5, 0xb212f88b8720b645u, 0xb212f88b8720b645u},
    {"sin(x)+sin(y)=0", -5, 5, -5, 5, 0xe64298b00544e52du, 0xe64298b00544e52du},
    {"sin(x*y)=0", -5, 5, -5, 5, 0x31f7202d2e18cbc3u, 0x31f7202d2e18cbc3u},
    {"sin(x^2+y^2)=0", -5, 5, -5, 5, 0x77f61efe1a95b79fu, 0x77f61efe1a95b79fu},
    {"mod(x,2)<1", -5, 5, -5, 5, 0xbce5c2c54d91497du, 0xbce5c2c54d91497du},
    {"mod(x+y,1)<0.5", -5, 5, -5, 5, 0xaf5e89fb177b969du, 0xaf5e89fb177b969du},
    {"y=arcsin(x)", -5, 5, -5, 5, 0xbf01a9064a4374cfu, 0x65e72c6ebf5da9d8u},
    {"y=|x|-1", -5, 5, -5, 5, 0xafe69891af9ac7b5u, 0xafe69891af9ac7b5u},
    {"y={x^2\rif\rx<1\r2-x\rif\rx>=1}", -5, 5, -5, 5, 0xaa500aaffb4f9520u, 0xaa500aaffb4f9520u},
    {"y=e^x", -5, 3, -1, 10, 0x23634d44e111d201u, 0x23634d44e111d201u},
    {"r=1-cos\xf1", -3, 3, -3, 3, 0xb75dd20f6ca36f06u, 0x3c2dc1f27de8ccb2u},
    {"\xf1=r", -5, 5, -5, 5, 0x795fcb8c15df537du, 0x2513d390d828f9b3u},
};

void PrintTo(const GalleryRow& row, std::ostream* os) { *os << row.keys; }

class GalleryLayers : public testing::TestWithParam<GalleryRow> {};

uint64_t GraphedHash(const GalleryRow& row, HarnessUntil until) {
  HarnessOptions o;
  o.keys = row.keys;
  o.xMin = row.xMin, o.xMax = row.xMax, o.yMin = row.yMin, o.yMax = row.yMax;
  o.width = kWidth, o.height = kHeight;
  o.until = until;
  // The verifying pass samples from random offsets: the same state for every run.
  std::vector<uint8_t> state(RandomStateSize(), 0x5a);
  RandomSetState(state.data());
  HarnessResult r = HarnessRun(o);
  EXPECT_EQ(r.exitCode, HarnessExitMade) << r.alert;
  if (until == HarnessUntil::Finished) EXPECT_EQ(r.level, -32768);
  return LayerHash(kWidth, kHeight, r.pixels);
}

std::string Hex(uint64_t h) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016" PRIx64, h);
  return text;
}

TEST_P(GalleryLayers, RefinedAndFinalLayersKeepTheirHashes) {
  HarnessInit();
  const GalleryRow& row = GetParam();
  uint64_t refined = GraphedHash(row, HarnessUntil::Refined);
  uint64_t finished = GraphedHash(row, HarnessUntil::Finished);
  EXPECT_EQ(Hex(refined), Hex(row.refined)) << "refined layer of " << row.keys;
  EXPECT_EQ(Hex(finished), Hex(row.finished)) << "final layer of " << row.keys;
}

std::string RowName(const testing::TestParamInfo<GalleryRow>& info) { return "row" + std::to_string(info.index); }

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryLayers, testing::ValuesIn(kRows), RowName);

}  // namespace
