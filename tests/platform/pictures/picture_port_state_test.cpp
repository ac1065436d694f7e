#include <gtest/gtest.h>

#include "platform/graphics/draw_context.h"
#include "platform/graphics/port_blit.h"
#include "platform/pictures/picture.h"
#include "tests/platform/pictures/picture_fixture.h"

namespace {

class PictureState : public PictureTest {};

// Drawing code that saves the state, works in a bitmap of its own and restores the state must find the
// recording port current again: what it then draws is in the picture.
TEST_F(PictureState, RestoringTheStateAfterABitmapRecordsIntoThePictureAgain) {
  BitmapPort* emblem = Emblem();
  Rect16 r;
  BmpBounds(emblem, &r);
  MetafilePort* port = PictBeginRecording(r.right, r.bottom, 0);
  PortState state;
  PortSaveState(&state);
  BitmapPort* scratch = WhitePort(4, 4);
  PortSetBitmap(scratch);
  PortRestoreState(&state);
  EXPECT_EQ(PortCurrent(), &port->port);
  EXPECT_TRUE(PortIsMetafile());
  PortBlit(&emblem->port, r, r, TransferCopy);
  BmpFree(scratch);
  BitmapPort* rendered = PictRenderToBitmap(PictEndRecording(port), true);
  ASSERT_NE(rendered, nullptr);
  EXPECT_EQ(Differences(emblem, rendered, "curvix-picture-state"), 0);  // frees both
}

}  // namespace
