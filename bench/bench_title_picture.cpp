// The title picture: rendering the two 444 x 246 masks through the hour's gradients into the 24-bit buffer
// and into the 8-bit palette-index buffer (8 x 8 samples per gradient), each written into its port, and one
// reveal tick of the title window on the headless display (33 blocks at 1 pixel and at 8 pixels).
#include <benchmark/benchmark.h>

#include <vector>

#include "app/title_picture.h"
#include "app/title_window.h"
#include "app/pref_panels.h"
#include "app/preferences_record.h"
#include "controls/control_kit.h"
#include "host/window/headless_backend.h"
#include "host/window/window.h"
#include "platform/events/event_step.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/memory/temp_pool.h"
#include "platform/platform_startup.h"
#include "platform/resources/string_list.h"
#include "platform/windows/window_show.h"

namespace {

// Sets up what both render benchmarks share: a started platform, the two masks and a filled render
// input. It owns the pixel buffers that the input sees only as const pointers, hence the casts in
// the destructor, which shuts the platform down last.
struct Masks {
  BitmapPort* a = nullptr;
  BitmapPort* b = nullptr;
  TitleRenderInput in{};
  Masks() {
    PlatformStartup();
    a = BmpLoadMonoResource(500);
    b = BmpLoadMonoResource(501);
    // Both buffers take their size from the first mask, so the second must have the same
    // dimensions.
    in.width = static_cast<uint16_t>(a->width);
    in.height = static_cast<uint16_t>(a->height);
    auto* bufA = PixBuf1New(in.width, in.height);
    auto* bufB = PixBuf1New(in.width, in.height);
    PixBuf1ReadAll(bufA, a);
    PixBuf1ReadAll(bufB, b);
    in.maskA = bufA;
    in.maskB = bufB;
    // The scheme's number counts from 1400 and the string lookup from 0, so 1403 would ask for
    // string 3. The hour is fixed at 0 to keep the gradients alike in every run.
    TitleSchemeParse(StringGet1400(static_cast<uint16_t>(TitleSchemeForHour(0) - 1400)), in.gradients);
  }
  ~Masks() {
    PixBuf1Free(const_cast<PixelBuffer*>(in.maskA));
    PixBuf1Free(const_cast<PixelBuffer*>(in.maskB));
    BmpFree(a);
    BmpFree(b);
    PlatformShutdown();
  }
};

void BM_TitleRender24(benchmark::State& state) {
  Masks m;
  PixelBuffer* out = PixBuf24New(m.in.width, m.in.height);
  BitmapPort* port = PixBuf24NewPort(static_cast<int16_t>(m.in.width), static_cast<int16_t>(m.in.height));
  // Three bytes per pixel, 444 x 246 x 3 = 327,672 in all, allocated outside the loop so that it
  // is not timed.
  std::vector<uint8_t> rgb(size_t{m.in.width} * m.in.height * 3);
  for (auto _ : state) {
    TitleRender24(&m.in, out, rgb.data());
    PixBuf24WriteAll(out, port);
  }
  // Items are pixels, 109,224 for each pass.
  state.SetItemsProcessed(state.iterations() * m.in.width * m.in.height);
  BmpFree(port);
  PixBuf24Free(out);
}
BENCHMARK(BM_TitleRender24)->Unit(benchmark::kMillisecond);

void BM_TitleRender8(benchmark::State& state) {
  Masks m;
  // The grid size belongs to the input, so it is set before the gradients are sampled.
  m.in.grid = TitlePaletteGridMax;
  TitleSampleGrid(&m.in);
  // Sample s simply gets index s, 0 to 63 for an 8 x 8 grid, in every row. The render needs
  // indices to write, not a real palette.
  for (auto& row : m.in.sampleIndex)
    for (int s = 0; s < TitlePaletteGridMax * TitlePaletteGridMax; ++s) row[s] = static_cast<uint8_t>(s);
  PixelBuffer* out = PixBuf8New(m.in.width, m.in.height);
  BitmapPort* port = PixBuf8NewPort(static_cast<int16_t>(m.in.width), static_cast<int16_t>(m.in.height));
  std::vector<uint8_t> rgb(size_t{m.in.width} * m.in.height * 3);
  for (auto _ : state) {
    TitleRender8(&m.in, out, rgb.data());
    PixBuf8WriteAll(out, port);
  }
  state.SetItemsProcessed(state.iterations() * m.in.width * m.in.height);
  BmpFree(port);
  PixBuf8Free(out);
}
BENCHMARK(BM_TitleRender8)->Unit(benchmark::kMillisecond);

// One tick at block size 2^level (range 0): the title window open on the headless display.
void BM_TitleRevealTick(benchmark::State& state) {
  HostWindowServerReset();
  HostHeadlessStart(1024, 768);
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, "", 1);
  PrefsReadAllInto(PrefsRecord(), nullptr);
  TitleWindowShow(nullptr);
  // Handles the events that opening the window left waiting, so they stay out of the timing. The
  // limit of 50 ends the loop even if events keep coming.
  for (int i = 0; i < 50 && EventIsWaiting(); ++i) EventPumpOnceAny();
  const int16_t level = static_cast<int16_t>(state.range(0));
  TitleWindowTickNow(level);
  for (auto _ : state) {
    TitleWindow* t = TitleWindowCurrent();
    // The level is passed again only when the window has moved off it; otherwise -1 is passed.
    // Each tick is thus measured at the wanted block size.
    TitleWindowTickNow(t->level != level ? level : -1);
  }
  // The library may call this function several times while settling the iteration count, so each
  // call must undo its setup far enough for the startup above to run again.
  WindowRequestClose(TitleWindowCurrent()->window);
  TempPoolFreeToMark();
  PrefsRecordFreeFaces(PrefsRecord());
  PlatformShutdown();
  PlatformStartupResetForTest();
  HostWindowServerReset();
}
BENCHMARK(BM_TitleRevealTick)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
