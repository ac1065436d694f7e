#include <gtest/gtest.h>

#include <vector>

#include "host/raster/region.h"
#include "host/window/compositor.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/handles.h"
#include "platform_window_fixture.h"

namespace {

class HandleInvalidation : public PlatformWindowsTest {
 protected:
  // The window's update region after the call, against the union of the boxes expected (content
  // coordinates, right and bottom exclusive).
  void Expect(void (*call)(), const std::vector<HostRect>& boxes) {
    WindowRecord* w = Recorded("doc", 0, 20, 20, 300, 200);
    WindowShow(w);
    Settle();
    PortSetWindow(w);
    call();
    HostRegion* got = HostRegionNewRect(0, 0, 0, 0);
    HostGetUpdateRgn(w->window, got, false);
    HostRegion* want = HostRegionNewRect(0, 0, 0, 0);
    for (const HostRect& r : boxes) {
      HostRegion* box = HostRegionNewRect(r.left, r.top, r.right, r.bottom);
      HostRegionCombine(want, want, box, HostCombineOr);
      HostRegionFree(box);
    }
    if (!HostRegionEqual(got, want))
      for (const HostRect& r : HostRegionRects(got)) ADD_FAILURE() << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    HostRegionFree(got);
    HostRegionFree(want);
    WindowDestroy(w);
    Settle();
  }
};

TEST_F(HandleInvalidation, AHandleInvalidatesItsDotsBox) {
  Expect([] { InvalidateHandle(Point16{50, 40}); }, {{48, 38, 53, 43}});
}

TEST_F(HandleInvalidation, ASegmentInvalidatesBoxesOfAtMost32PixelsAlongIt) {
  // Short: one box of both ends, grown by one (and the exclusive edge).
  Expect([] { InvalidateAlongSegment(Point16{10, 10}, Point16{30, 20}); }, {{9, 9, 32, 22}});
  // 100 pixels across: n = 3 steps of (100 / 3, 60 / 3) by integer division per coordinate, the last at q.
  Expect([] { InvalidateAlongSegment(Point16{10, 100}, Point16{110, 40}); },
         {{9, 79, 45, 102}, {42, 59, 78, 82}, {75, 39, 112, 62}});
  // Backwards and vertical.
  Expect([] { InvalidateAlongSegment(Point16{40, 150}, Point16{40, 86}); }, {{39, 117, 42, 152}, {39, 85, 42, 120}});
}

}  // namespace
