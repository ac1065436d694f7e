#include <gtest/gtest.h>

#include <vector>

#include "host/metafile/metafile.h"
#include "host/metafile/metafile_player.h"
#include "host/metafile/metafile_recorder.h"
#include "host/raster/gdi_objects.h"
#include "tests/host/raster_canvas.h"

namespace {

// A star whose centre winds twice, filled in the given mode.
void Star(HostDc* dc, HostPolyFillMode mode) {
  static const HostPoint star[] = {{8, 0}, {13, 15}, {0, 5}, {16, 5}, {3, 15}};
  HostDcSelectPen(dc, HostStockNullPen());
  HostDcSelectBrush(dc, HostStockBlackBrush());
  HostDcSetPolyFillMode(dc, mode);
  HostPolygon(dc, star, 5);
}

TEST(MetafileFillMode, APolygonPlaysBackInTheModeItWasRecordedIn) {
  for (HostPolyFillMode mode : {HostPolyFillWinding, HostPolyFillAlternate}) {
    SCOPED_TRACE(mode);
    RasterCanvas drawn(17, 16, true);
    Star(drawn.dc(), mode);
    HostDc* recording = HostMetafileRecordNew();
    Star(recording, HostPolyFillAlternate);  // the mode is written when it changes, not only at the start
    Star(recording, mode);
    HostMetafile* mf = HostMetafileRecordClose(recording);
    ASSERT_NE(mf, nullptr);
    RasterCanvas played(17, 16, true);
    ASSERT_TRUE(HostPlayMetafile(played.dc(), mf));
    EXPECT_EQ(played.Rows(), drawn.Rows());
    EXPECT_EQ(HostDcPolyFillMode(played.dc()), HostPolyFillAlternate);  // the player leaves the context as it was
    HostMetafileFree(mf);
  }
}

}  // namespace
