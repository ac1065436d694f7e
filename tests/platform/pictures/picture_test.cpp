/*
 * Draws one scene twice, straight into a white bitmap and through a recording port, and compares
 * the two pixel by pixel, both for a picture rendered at once and for one that has been through
 * the clipboard. The other tests cover where a picture is drawn, how text is converted on its way
 * to and from the clipboard, and when the watcher is called. A put has to stand between
 * ClipOpenForPut and ClipClose. Clipboard and watcher are shared state, so the fixture calls
 * ClipResetForTest before and after each test.
 */
#include "platform/pictures/picture.h"

#include <gtest/gtest.h>

#include <string>

#include "host/clipboard/clipboard.h"
#include "host/metafile/metafile.h"
#include "host/window/headless_backend.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/pictures/clipboard.h"
#include "platform/pictures/wmf_file.h"
#include "platform/text/str.h"
#include "platform/text/text_utf8.h"
#include "tests/platform/pictures/picture_fixture.h"

namespace {

class Pictures : public PictureTest {
 protected:
  // The expected side of the comparisons. Emblem makes its own bitmap current, so it runs before
  // WhitePort. The emblem can go once the scene is drawn; the returned port belongs to the caller,
  // and the tests hand it to Differences, which frees it.
  BitmapPort* DrawnScene() {
    BitmapPort* emblem = Emblem();
    BitmapPort* b = WhitePort(kW, kH);
    DrawScene(&b->port, emblem);
    BmpFree(emblem);
    return b;
  }
};

TEST_F(Pictures, ARecordedPictureRendersAsTheDrawingItself) {
  Picture* picture = RecordScene();
  ASSERT_NE(picture, nullptr);
  Rect16 r;
  PictGetRect(picture, &r);
  EXPECT_EQ(r.bottom, kH);
  EXPECT_EQ(r.right, kW);
  GraphicsPort* before = PortCurrent();
  BitmapPort* rendered = PictRenderToBitmap(picture, true);  // frees the picture
  ASSERT_NE(rendered, nullptr);
  EXPECT_EQ(PortCurrent(), before);
  EXPECT_EQ(rendered->width, kW);
  // DrawnScene changes the current port, so it runs after the check that rendering left that port
  // alone. A difference in size also fails here, because Differences then returns -1.
  EXPECT_EQ(Differences(DrawnScene(), rendered, "curvix-picture-render"), 0);
}

TEST_F(Pictures, RecordingLeavesTheMainPortCurrentAndDrawsAtTheRecordedPlace) {
  MetafilePort* port = PictBeginRecording(20, 10, 1);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(PortCurrent(), &port->port);
  EXPECT_EQ(port->port.kind, PortKindMetafile);
  // Right and bottom are exclusive: columns 2 to 5 and rows 3 to 7 turn black, which is why (5, 7)
  // is black below and (6, 8) is white.
  DrawRectFillXY(2, 3, 6, 8);
  Picture* picture = PictEndRecording(port);
  EXPECT_EQ(PortCurrent(), &MainPortGet()->port);
  BitmapPort* b = WhitePort(20, 10);
  // Drawing leaves the picture usable: it is rendered once more below, and that call frees it.
  PictDraw(Rect16{100, 100, 200, 200}, picture);  // the rectangle is not used
  const HostSurface* s = HostBitmapSurface(b->bitmap);
  EXPECT_EQ(HostSurfaceGetPixel(s, 2, 3), HostBlack);
  EXPECT_EQ(HostSurfaceGetPixel(s, 5, 7), HostBlack);
  EXPECT_EQ(HostSurfaceGetPixel(s, 6, 8), HostWhite);
  EXPECT_EQ(HostSurfaceGetPixel(s, 1, 3), HostWhite);
  BmpFree(b);
  // A one-bit rendering.
  BitmapPort* mono = PictRenderToBitmap(picture, false);
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(mono->depth, 1);
  EXPECT_EQ(PortRows(mono)[3], "..####..............");
  BmpFree(mono);
  PictFree(nullptr);
}

TEST_F(Pictures, AClipboardPictureIsACopyInHundredthsOfAMillimetreThatRendersAsTheDrawing) {
  Picture* picture = RecordScene();
  ASSERT_TRUE(ClipOpenForPut());
  // The refused second open must not disturb the first, which the put below still relies on.
  EXPECT_FALSE(ClipOpenForPut());
  ClipPutPicture(picture);
  EXPECT_FALSE(ClipHasPicture());  // while it is open for writing
  ClipClose();
  PictFree(picture);  // the clipboard holds its own copy
  ASSERT_TRUE(ClipHasPicture());
  EXPECT_FALSE(ClipHasText());
  ASSERT_TRUE(HostOpenClipboard(nullptr));
  uint32_t size = 0;
  const auto* record = static_cast<const HostMetafilePict*>(HostGetClipboardData(HostCfMetafilePict, &size));
  ASSERT_EQ(size, 16u);
  EXPECT_EQ(record->mappingMode, ClipMappingAnisotropic);
  // The cast drops the fraction of a hundredth, and the pasted picture must still come out at 75
  // by 53 pixels.
  EXPECT_EQ(record->xExt, static_cast<int32_t>(kW * ScreenHundredthsMmPerPixelH()));
  EXPECT_EQ(record->yExt, static_cast<int32_t>(kH * ScreenHundredthsMmPerPixelV()));
  HostCloseClipboard();

  Picture* pasted = ClipGetPicture();
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->width, kW);
  EXPECT_EQ(pasted->height, kH);
  EXPECT_EQ(Differences(DrawnScene(), PictRenderToBitmap(pasted, true), "curvix-picture-clip"), 0);

  ClipSetIsotropic(true);
  ASSERT_TRUE(ClipOpenForPut());
  picture = RecordScene();
  ClipPutPicture(picture);
  PictFree(picture);
  ClipClose();
  ASSERT_TRUE(HostOpenClipboard(nullptr));
  record = static_cast<const HostMetafilePict*>(HostGetClipboardData(HostCfMetafilePict, &size));
  EXPECT_EQ(record->mappingMode, ClipMappingIsotropic);
  HostCloseClipboard();
  // Opening for a put empties it.
  ASSERT_TRUE(ClipOpenForPut());
  ClipClose();
  EXPECT_FALSE(ClipHasPicture());
  EXPECT_EQ(ClipGetPicture(), nullptr);
}

// Returns the clipboard's text as a string and frees the platform's copy. A null result becomes
// "<null>", so that it can be told from an empty text.
std::string Got() {
  char* text = ClipGetText();
  if (!text) return "<null>";
  std::string out(text);
  StrFree(text);
  return out;
}

TEST_F(Pictures, KeyTextsComeBackUnchangedAndTheDesktopSeesUtf8WithLfLineEnds) {
  struct Case {
    const char* name;
    const char* text;
    const char* desktop;
  };
  // Codes become characters on the way out and codes again on the way back: 0xE1 goes out as
  // U+03B1, and 0xAE, which has no character, as 0xF000 + 0xAE = U+F0AE. Some literals are split
  // because a hex escape takes in every hex digit after it: "\x1Bc" would be one escape.
  const Case cases[] = {
      {"log then a line end", "log\nx", "log\nx"},
      {"tab, line end and escape", "a\tb\n\x1B" "c", "a\tb\n\x1B" "c"},
      {"Greek letters", "\xE1+\xE2=\xF0", "\u03B1+\u03B2=\u03C0"},
      {"signs", "x\xBC" "1\xBD\xB8", "x\u22641\u2208\u221E"},
      {"a code without a character", "\xAE", "\uF0AE"},
      {"a Return key inside", "x^2\r+1", "x^2\r+1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ClipOpenForPut());
    ClipPutText(c.text);
    ClipClose();
    EXPECT_EQ(HostHeadlessClipboardText(), c.desktop);
    EXPECT_TRUE(ClipHasText());
    EXPECT_EQ(Got(), c.text);
  }
  // The clipboard's own text format has CR LF line ends.
  ASSERT_TRUE(HostOpenClipboard(nullptr));
  uint32_t size = 0;
  // Stands for a text from another program with mixed line ends. The lone LF gains a CR, and the
  // CR LF already there is not doubled.
  HostHeadlessSetClipboardText("one\ntwo\r\nthree");
  EXPECT_STREQ(static_cast<const char*>(HostGetClipboardData(HostCfText, &size)), "one\r\ntwo\r\nthree");
  HostCloseClipboard();
  EXPECT_EQ(Got(), "one\ntwo\nthree");
  // The two bytes of the accented letter give a single question mark, and so does 0xFF, which is
  // never valid in UTF-8.
  HostHeadlessSetClipboardText("caf\u00E9 \xFF");
  EXPECT_EQ(Got(), "caf? ?");
  // One byte over the limit refuses the whole text; it is not cut short.
  HostHeadlessSetClipboardText(std::string(TextUtf8MaxBytes + 1, 'x'));
  EXPECT_EQ(Got(), "<null>");
  // Putting a picture only leaves no text; the text of another program is gone once the clipboard is emptied.
  ASSERT_TRUE(ClipOpenForPut());
  ClipClose();
  EXPECT_FALSE(ClipHasText());
  EXPECT_EQ(Got(), "<null>");
}

ControlRecord* gWatched = nullptr;
int gCalls = 0;
void Watch(ControlRecord* control) {
  gWatched = control;
  ++gCalls;
}

TEST_F(Pictures, TheWatcherIsCalledWhenInstalledAndAtEveryCloseOfAPut) {
  // Watch only stores the pointer, so any recognisable address will do as a control.
  auto* control = reinterpret_cast<ControlRecord*>(&gCalls);
  gCalls = 0;
  ClipSetWatcher(Watch, control);
  EXPECT_EQ(gCalls, 1);
  EXPECT_EQ(gWatched, control);
  ClipClose();  // not open: nothing
  EXPECT_EQ(gCalls, 1);
  ASSERT_TRUE(ClipOpenForPut());
  ClipPutText("x");
  ClipClose();
  EXPECT_EQ(gCalls, 2);
  ClipWatcherFn fn = nullptr;
  ControlRecord* got = nullptr;
  ClipGetWatcher(&fn, &got);
  EXPECT_EQ(fn, &Watch);
  EXPECT_EQ(got, control);
  ClipSetWatcher(nullptr, nullptr);
  ClipNotifyWatcher();
  EXPECT_EQ(gCalls, 2);
  // Nothing is put while the clipboard is not open for writing.
  ClipPutText("lost");
  // The "x" was put earlier, so the check is just that "lost" did not get through, not that the
  // clipboard is empty.
  EXPECT_NE(Got(), "lost");
}

}  // namespace
