/*
 * Checks the current port, the global state that drawing goes through: its context, style and
 * clip, and the flags for suppressed drawing, printing and metafiles. Switching away from a window
 * gives its context back to the host that lent it. Fake windows count these exchanges, and the
 * rows read from surfaces show how far a fill reached. A saved clip or state belongs to the caller
 * and ends in a restore or a discard. The last test covers the window geometry record.
 */
#include <gtest/gtest.h>

#include "tests/platform/drawing_fixture.h"
#include "host/raster/region.h"
#include "platform/graphics/draw_primitives.h"

namespace {

using Rows = std::vector<std::string>;

class PortSwitchTest : public DrawingTest {
 protected:
  // Constructing a FakeWindowHost makes it the active window host, so it has to live as long as
  // the test switches windows.
  FakeWindowHost windows_;
  FakeDeviceHosts devices_;
};

// The style survives a switch from one bitmap to another but is dropped on leaving a window or the
// main port. Code that draws after such a switch has to choose a style again.
TEST_F(PortSwitchTest, LeavingAWindowForgetsTheStyleButLeavingABitmapDoesNot) {
  FakeWindow w(8, 8);
  BitmapPort* a = BmpNewMono(4, 4);
  BitmapPort* b = BmpNewMono(4, 4);
  PortSetWindow(w.record());
  PortUseStyle(StyleStandard);
  PortSetBitmap(a);
  EXPECT_EQ(PortCurrentStyle(), nullptr);
  PortUseStyle(StyleScratchA);
  PortSetBitmap(b);
  EXPECT_EQ(PortCurrentStyle(), StyleScratchA);
  PortSetMain(nullptr);
  PortUseStyle(StyleStandard);
  PortSetBitmap(a);
  EXPECT_EQ(PortCurrentStyle(), nullptr);
}

TEST_F(PortSwitchTest, AWindowContextIsAskedForAndGivenBackWithItsInitialObjects) {
  FakeWindow w(8, 8);
  PortSetWindow(w.record());
  EXPECT_EQ(PortCurrent(), &w.port);
  EXPECT_EQ(PortCurrentWindow(), w.record());
  EXPECT_EQ(w.gets, 1);
  // Read before a style is used, because using one replaces the pen and the brush in the context.
  HostPen* initialPen = HostDcPen(PortCurrentDc());
  HostBrush* initialBrush = HostDcBrush(PortCurrentDc());
  PortUseStyle(StyleScratchA);
  PortSetPattern(260);  // a brush made while current is selected at once
  EXPECT_EQ(HostDcBrush(PortCurrentDc()), StyleScratchA->brush);
  EXPECT_EQ(HostDcPen(PortCurrentDc()), StyleScratchA->pen);
  // Leaving the window puts the initial pen and brush back before the release, so the host does
  // not get a context that still holds the style's objects. With no port left, drawing is
  // suppressed.
  PortSetNone();
  EXPECT_EQ(w.releases, 1);
  EXPECT_EQ(w.penAtRelease, initialPen);
  EXPECT_EQ(w.brushAtRelease, initialBrush);
  EXPECT_EQ(PortCurrent(), nullptr);
  EXPECT_TRUE(PortDrawingSuppressed());
  PortSetPattern(1);  // no style is current: nothing happens
}

// A host that only counts: the main port gets a screen context from it.
struct CountingHost {
  // The host table takes plain function pointers, so the counts are static. They outlive a test,
  // which therefore has to reset them before it starts.
  static inline int gets = 0;
  static inline int releases = 0;
  static HostDc* GetDc(GraphicsPort*) {
    ++gets;
    // Makes a new context per call, which ReleaseDc frees, so gets and releases have to balance.
    return HostDcNewScreen();
  }
  static void ReleaseDc(GraphicsPort*, HostDc* dc) {
    ++releases;
    HostDcFree(dc);
  }
  static HostDc* NoDc(GraphicsPort*) { return nullptr; }
  static HostDc* NoPaintingDc() { return nullptr; }
  static bool NotMinimized(GraphicsPort*) { return false; }
  static GraphicsPort* Parent(GraphicsPort*) { return &MainPortGet()->port; }
  // The entries are positional, so their order must match the order PortWindowHost expects.
  static constexpr PortWindowHost kHost{GetDc, ReleaseDc, NoDc, NoPaintingDc, NotMinimized, Parent};
};

TEST_F(PortSwitchTest, AWindowContextGoesBackToTheHostThatGaveItWhenTheHostChanges) {
  CountingHost::gets = CountingHost::releases = 0;
  FakeWindow w(4, 4);
  PortSetWindow(w.record());
  // The host changes while the window's context is still out. The next switch must release that
  // context through the fake host and take the main port's context from this one.
  PortSetWindowHost(&CountingHost::kHost);
  PortSetMain(nullptr);
  EXPECT_EQ(w.releases, 1);
  EXPECT_EQ(CountingHost::releases, 0);
  EXPECT_EQ(CountingHost::gets, 1);
  // And the main port's context from the counting host goes back to it after the fake host is back.
  FakeWindowHost again;
  // Gives the counting host its context back and asks for the window's a second time.
  PortSetWindow(w.record());
  EXPECT_EQ(CountingHost::releases, 1);
  EXPECT_EQ(w.gets, 2);
  PortSetNone();
  EXPECT_EQ(w.releases, 2);
}

// While a window is being painted, its paint context is used directly: the host is asked for none
// and gets none back, and the clip already set on the context stays in force.
TEST_F(PortSwitchTest, APaintedWindowUsesItsPaintContextAsItStands) {
  FakeWindow w(6, 2);
  w.BeginPaint();
  // The update region covers the left 3 of 6 columns, so the fill of the full width reaches just
  // those.
  HostRegion* update = HostRegionNewRect(0, 0, 3, 2);
  HostDcSetSystemClip(w.paintDc, update);
  HostRegionFree(update);
  PortSetWindow(w.record());
  EXPECT_EQ(PortCurrentDc(), w.paintDc);
  PortUseStyle(StyleStandard);
  DrawRectFillXY(0, 0, 6, 2);
  PortSetNone();
  EXPECT_EQ(w.gets, 0);
  EXPECT_EQ(w.releases, 0);
  EXPECT_EQ(SurfaceRows(w.surface, {{HostBlack, '#'}, {HostWhite, '.'}}), (Rows{"###...", "###..."}));
  EXPECT_EQ(HostDcPen(w.paintDc), HostStockBlackPen());  // the initial objects went back
  EXPECT_EQ(HostDcBrush(w.paintDc), HostStockWhiteBrush());
}

TEST_F(PortSwitchTest, AMinimizedWindowDrawsNothingUnlessAskedToAlways) {
  FakeWindow w(4, 1);
  w.minimized = true;
  PortSetWindow(w.record());
  // Drawing calls on a suppressed port are dropped quietly, so callers need no test of their own.
  // Both fills below must leave the surface white.
  EXPECT_TRUE(PortDrawingSuppressed());
  PortUseStyle(StyleStandard);
  DrawRectFillXY(0, 0, 4, 1);
  PortClipSetXY(0, 0, 4, 1);  // every clip set is empty while suppressed
  DrawRectFillXY(0, 0, 4, 1);
  EXPECT_EQ(SurfaceRows(w.surface, {{HostBlack, '#'}, {HostWhite, '.'}}), Rows{"...."});
  // Overrides the minimized state, which is still set. The next fill covers 2 pixels and not 4, so
  // its result cannot be mistaken for one of the earlier fills.
  PortSetWindowAlways(w.record());
  EXPECT_FALSE(PortDrawingSuppressed());
  PortUseStyle(StyleStandard);
  DrawRectFillXY(0, 0, 2, 1);
  EXPECT_EQ(SurfaceRows(w.surface, {{HostBlack, '#'}, {HostWhite, '.'}}), Rows{"##.."});
}

TEST_F(PortSwitchTest, MakeCurrentGoesByKindAndDisposingTheCurrentWindowReturnsToItsParent) {
  FakeWindow w(2, 2);
  FakeDevicePort page(PortKindPrintPage, 4, 4), picture(PortKindMetafile, 4, 4);
  BitmapPort* b = BmpNewMono(2, 2);
  struct Case {
    GraphicsPort* port;
    GraphicsPort* expected;
  };
  const Case cases[] = {
      {&w.port, &w.port},
      {&b->port, &b->port},
      {&MainPortGet()->port, &MainPortGet()->port},
      {page.port(), page.port()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.port->kind);
    // Clears the current port first, so a call that did nothing cannot pass because the expected
    // port was already in place.
    PortSetNone();
    PortMakeCurrent(k.port);
    EXPECT_EQ(PortCurrent(), k.expected);
  }
  PortSetBitmap(b);
  PortMakeCurrent(picture.port());  // a metafile is not made current again
  EXPECT_EQ(PortCurrent(), &b->port);
  // Kind 9 matches none of the port kinds, so the call leaves the bitmap current.
  GraphicsPort unknown{9, 1};
  PortMakeCurrent(&unknown);
  EXPECT_EQ(PortCurrent(), &b->port);

  PortSetWindow(w.record());
  // The window is current, so leaving it makes its parent current, which is the main port here.
  PortLeaveWindow(w.record());
  EXPECT_EQ(PortCurrent(), &MainPortGet()->port);
  PortSetBitmap(b);
  PortLeaveWindow(w.record());  // not the current port: nothing changes
  EXPECT_EQ(PortCurrent(), &b->port);
}

TEST_F(PortSwitchTest, PrintPagesAndMetafilesSetTheirFlagsWhileCurrent) {
  FakeDevicePort page(PortKindPrintPage, 4, 4), picture(PortKindMetafile, 4, 4);
  struct Case {
    GraphicsPort* port;
    bool printing, metafile;
  };
  const Case cases[] = {{page.port(), true, false}, {picture.port(), false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.port->kind);
    // The setter is picked by kind, because PortMakeCurrent does not make a metafile current.
    if (k.printing) PortSetPrintPage(reinterpret_cast<PrintPagePort*>(k.port));
    else PortSetMetafile(reinterpret_cast<MetafilePort*>(k.port));
    EXPECT_EQ(PortIsPrinting(), k.printing);
    EXPECT_EQ(PortIsMetafile(), k.metafile);
    // These two flags hold for both kinds, and all four must be clear again once the main port is
    // current.
    EXPECT_TRUE(PortNeedsRgb());
    EXPECT_TRUE(PortMeasureOnScreen());
    PortSetMain(nullptr);
    EXPECT_FALSE(PortIsPrinting());
    EXPECT_FALSE(PortIsMetafile());
    EXPECT_FALSE(PortNeedsRgb());
    EXPECT_FALSE(PortMeasureOnScreen());
  }
}

// The saved clip's rectangle.
HostRect SavedBox(const SavedClip* c) {
  // The saved clip must have a region; the test below stops early for the case that has none.
  HostRect box;
  HostRegionBox(c->region, &box);
  return box;
}

TEST_F(PortSwitchTest, ClipSaveFollowsThePortKind) {
  FakeWindow w(20, 20);
  FakeDevicePort picture(PortKindMetafile, 30, 40);
  BitmapPort* b = BmpNewMono(12, 6);
  struct Case {
    const char* name;
    // Plain function pointers cannot capture, so every entry function receives all three ports and
    // uses the one it needs.
    void (*enter)(FakeWindow*, FakeDevicePort*, BitmapPort*);
    HostRect box;
    bool none = false;  // no application clip was saved: none is restored
  };
  // A missing clip and an empty clip are different results: no region leaves the whole port open,
  // while an empty region lets nothing through. A metafile saves its full area of 30 by 40, and
  // having no port saves an empty region.
  const Case cases[] = {
      {"bitmap with no clip", [](FakeWindow*, FakeDevicePort*, BitmapPort* b) { PortSetBitmap(b); }, {}, true},
      {"bitmap clipped",
       [](FakeWindow*, FakeDevicePort*, BitmapPort* b) {
         PortSetBitmap(b);
         PortClipSetXY(2, 1, 5, 4);
       },
       {2, 1, 5, 4}},
      {"window whose clip is empty",
       [](FakeWindow* w, FakeDevicePort*, BitmapPort*) {
         PortSetWindow(w->record());
         PortClipSetXY(3, 3, 3, 3);
       },
       {0, 0, 0, 0}},  // kept empty: a fill clipped to nothing draws nothing after the restore
      {"metafile", [](FakeWindow*, FakeDevicePort* m, BitmapPort*) { PortSetMetafile(reinterpret_cast<MetafilePort*>(m->port())); },
       {0, 0, 30, 40}},
      {"no port", [](FakeWindow*, FakeDevicePort*, BitmapPort*) { PortSetNone(); }, {0, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.enter(&w, &picture, b);
    SavedClip* saved = PortClipSave();
    ASSERT_NE(saved, nullptr);
    // In the last case both sides are null, since no port is current.
    EXPECT_EQ(saved->port, PortCurrent());
    EXPECT_EQ(saved->region == nullptr, k.none);
    if (k.none) {
      // A record without a region still has to be discarded.
      PortClipDiscard(saved);
      continue;
    }
    HostRect box = SavedBox(saved);
    EXPECT_EQ(box.left, k.box.left);
    EXPECT_EQ(box.top, k.box.top);
    EXPECT_EQ(box.right, k.box.right);
    EXPECT_EQ(box.bottom, k.box.bottom);
    PortClipDiscard(saved);
  }
}

TEST_F(PortSwitchTest, ClipIntersectRestoreAndAFailedSave) {
  BitmapPort* b = BmpNewMono(8, 1);
  FillPort(b, HostWhite);
  PortSetBitmap(b);
  PortUseStyle(StyleStandard);
  PortClipSetXY(1, 0, 6, 1);
  // Saves the old clip and narrows it: 1 to 6 meets 4 to 8 in 4 to 6, so pixels 4 and 5 are drawn.
  // The returned record is needed to get back to 1 to 6.
  SavedClip* saved = PortClipIntersectXY(4, 0, 8, 1);
  DrawRectFillXY(0, 0, 8, 1);
  EXPECT_EQ(PortRows(b), Rows{"....##.."});
  // Uses up the record, so no discard follows. The fill then reaches pixels 1 to 5 again.
  PortClipRestore(saved);
  DrawRectFillXY(0, 0, 8, 1);
  EXPECT_EQ(PortRows(b), Rows{".#####.."});
  PortClipClear();
  DrawRectFillXY(0, 0, 8, 1);
  EXPECT_EQ(PortRows(b), Rows{"########"});

  // A print page whose host gives no context: the save fails, and its restore and discard accept that.
  PortSetPrintPageHost(nullptr);
  FakeDevicePort page(PortKindPrintPage, 4, 4);
  PortSetPrintPage(reinterpret_cast<PrintPagePort*>(page.port()));
  EXPECT_EQ(PortClipSave(), nullptr);
  EXPECT_EQ(PortClipIntersectXY(0, 0, 1, 1), nullptr);
  PortClipRestore(nullptr);
  PortClipDiscard(nullptr);
  // A state can be saved without a clip: the port is still returned, and both the restore and the
  // discard must accept the null clip.
  PortState state;
  EXPECT_EQ(PortSaveState(&state), page.port());
  EXPECT_EQ(state.clip, nullptr);
  PortRestoreState(&state);
  PortDiscardState(&state);
}

TEST_F(PortSwitchTest, SavedStateBringsBackPortStyleAndClip) {
  BitmapPort* a = BmpNewMono(6, 1);
  BitmapPort* other = BmpNewMono(6, 1);
  FillPort(a, HostWhite);
  PortSetBitmap(a);
  PortUseStyle(StyleScratchB);
  PortClipSetXY(0, 0, 2, 1);
  PortState state;
  EXPECT_EQ(PortSaveState(&state), &a->port);
  // Changes both port and style, so the restore has to bring back each of them.
  PortSetBitmap(other);
  PortUseStyle(StyleInverse);
  PortRestoreState(&state);
  EXPECT_EQ(PortCurrent(), &a->port);
  EXPECT_EQ(PortCurrentStyle(), StyleScratchB);
  // Fills all 6 pixels, but just the 2 inside the restored clip turn black.
  DrawRectFillXY(0, 0, 6, 1);
  EXPECT_EQ(PortRows(a), Rows{"##...."});
  PortDiscardState(&state);  // the clip went with the restore: nothing is freed twice

  PortSetNone();
  // Having no port is a state too. Restoring it must take the bitmap off again and not leave it
  // current.
  EXPECT_EQ(PortSaveState(&state), nullptr);
  PortSetBitmap(a);
  PortRestoreState(&state);
  EXPECT_EQ(PortCurrent(), nullptr);
}

// A port or style freed between the save and the restore is not made current again (the records are gone);
// the saved clip goes with the freed port.
TEST_F(PortSwitchTest, RestoringAStateDoesNotReviveAFreedPortOrStyle) {
  BitmapPort* doomed = BmpNewMono(4, 1);
  PortSetBitmap(doomed);
  PortUseStyle(StyleScratchA);
  PortClipSetXY(0, 0, 2, 1);
  PortState state;
  EXPECT_EQ(PortSaveState(&state), &doomed->port);
  BmpFree(doomed);  // the main port is current now
  // The saved port pointer is stale by now, so it must be checked against the ports that still
  // exist before it is used. The main port stays current.
  PortRestoreState(&state);
  EXPECT_EQ(PortCurrent(), &MainPortGet()->port);
  PortDiscardState(&state);

  BitmapPort* a = BmpNewMono(6, 1);
  BitmapPort* other = BmpNewMono(6, 1);
  FillPort(a, HostWhite);
  DrawStyle* passing = DrawStyleNew();
  PortSetBitmap(a);
  PortUseStyle(passing);
  PortSaveState(&state);
  PortSetBitmap(other);
  PortUseStyle(StyleInverse);
  // Freed while StyleInverse is current, so the saved state is what still names it. The port must
  // come back even though its style cannot.
  DrawStyleFree(passing);
  PortRestoreState(&state);
  EXPECT_EQ(PortCurrent(), &a->port);
  EXPECT_NE(PortCurrentStyle(), passing);
  BmpFree(a);
  BmpFree(other);
}

// The application clip comes back as it was saved: an empty clip stays empty (a fill draws nothing), no clip
// stays no clip, and a clip of several rectangles keeps its shape.
TEST_F(PortSwitchTest, SavedClipComesBackAsItWas) {
  struct Case {
    const char* name;
    void (*clip)();
    Rows drawn;  // a fill of the whole port after save, change and restore
  };
  const Case cases[] = {
      {"empty", [] { PortClipSetXY(3, 0, 3, 1); }, Rows{"........"}},
      {"none", [] { PortClipClear(); }, Rows{"########"}},
      {"a rectangle", [] { PortClipSetXY(2, 0, 5, 1); }, Rows{"..###..."}},
      {"two rectangles",
       [] {
         // PortClipSetXY sets a single rectangle, so this shape is joined from two regions and
         // selected into the context directly.
         HostRegion* two = HostRegionNewRect(0, 0, 2, 1);
         HostRegion* more = HostRegionNewRect(5, 0, 7, 1);
         HostRegionCombine(two, two, more, HostCombineOr);
         HostDcSelectClip(PortCurrentDc(), two);
         HostRegionFree(two);
         HostRegionFree(more);
       },
       Rows{"##...##."}},
  };
  BitmapPort* b = BmpNewMono(8, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillPort(b, HostWhite);
    PortSetBitmap(b);
    PortUseStyle(StyleStandard);
    c.clip();
    PortState state;
    PortSaveState(&state);
    // Differs from the clip of every case: if the restore failed, pixel 7 alone would be drawn,
    // which matches none of the expected rows.
    PortClipSetXY(7, 0, 8, 1);
    PortRestoreState(&state);
    DrawRectFillXY(0, 0, 8, 1);
    EXPECT_EQ(PortRows(b), c.drawn);
    // Wiped, so the second fill is judged on its own.
    FillPort(b, HostWhite);
    SavedClip* saved = PortClipIntersectXY(1, 0, 6, 1);  // within the saved clip only
    DrawRectFillXY(0, 0, 8, 1);
    PortClipRestore(saved);
    Rows within = PortRows(b);
    for (int x = 0; x < 8; ++x) {
      // A pixel is drawn when it lies in 1 to 5 and also inside the case's own clip. For the two
      // rectangles, which cover 0 to 1 and 5 to 6, that leaves pixels 1 and 5.
      bool expected = x >= 1 && x < 6 && c.drawn[0][x] == '#';
      EXPECT_EQ(within[0][x] == '#', expected) << x;
    }
  }
  BmpFree(b);
}

TEST_F(PortSwitchTest, APortMadeCurrentAfterNoneDrawsAgain) {
  BitmapPort* b = BmpNewMono(2, 1);
  FillPort(b, HostWhite);
  PortSetNone();
  PortSetBitmap(b);
  // The suppression that PortSetNone sets must end with the next real port, or the fill below
  // would be lost.
  EXPECT_FALSE(PortDrawingSuppressed());
  PortUseStyle(StyleStandard);
  DrawRectFillXY(0, 0, 1, 1);
  EXPECT_EQ(PortRows(b), Rows{"#."});
}

// A host bitmap can be selected into one context at a time. While the mask context holds it, the
// port becomes current without a context of its own, and using a style or filling must cope with
// that.
TEST_F(PortSwitchTest, BitmapHeldByAnotherContextIsNotDrawnOn) {
  BitmapPort* b = BmpNewMono(2, 1);
  FillPort(b, HostWhite);
  HostBitmap* displaced = HostDcSelectBitmap(PortMaskDc(), b->bitmap);
  PortSetBitmap(b);
  EXPECT_EQ(PortCurrentDc(), nullptr);
  PortUseStyle(StyleStandard);
  DrawRectFillXY(0, 0, 2, 1);
  PortSetNone();
  // The mask context is shared, so its own bitmap goes back into it, which also lets go of the one
  // under test.
  HostDcSelectBitmap(PortMaskDc(), displaced);
  EXPECT_EQ(PortRows(b), Rows{".."});
}

}  // namespace

namespace {

// Positions and sizes can be unknown after a reset, so code has to test them before computing with
// them, while the insets start at a usable 0.
TEST(WinGeometry, ResetMarksPositionsUnknownAndMainRectsComeFromTheFields) {
  WinGeometry g;
  WinGeomReset(&g);
  EXPECT_EQ(g.contentX, WinGeomUnknown);
  EXPECT_EQ(g.frameHeight, WinGeomUnknown);
  EXPECT_EQ(g.insetTop, 0);
  EXPECT_EQ(g.insetRight, 0);
  WinGeometry& main = MainPortGet()->geometry;
  // The main port's geometry is global, so it is put back at the end. The checks use EXPECT and
  // not ASSERT, so the test reaches that line even when one fails.
  const WinGeometry saved = main;
  main.contentX = 4, main.contentY = 30, main.contentWidth = 100, main.contentHeight = 50;
  main.frameX = 0, main.frameY = 0, main.frameWidth = 108, main.frameHeight = 84;
  Rect16 r;
  MainWinContentRect(&r);
  // Top 30 and left 4 are followed by bottom 30 + 50 = 80 and right 4 + 100 = 104.
  EXPECT_TRUE(RectEqual(r, Rect16{30, 4, 80, 104}));
  MainWinFrameRect(&r);
  EXPECT_TRUE(RectEqual(r, Rect16{0, 0, 84, 108}));
  main = saved;
}

}  // namespace
