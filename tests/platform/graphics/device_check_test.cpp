/*
 * Checks how missing raster capabilities become a warning text. The tests with a gap clear
 * capability bits on a device made like the screen, build a context on it, and either read the
 * list of missing features or let the check present its whole message. The presenter is replaced
 * by a function that records the message in globals, where the tests read it.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/drawing_fixture.h"
#include "host/raster/device.h"
#include "platform/graphics/device_check.h"
#include "platform/text/str.h"

namespace {

// The presenter is a plain function pointer without a context argument, so what it receives is
// kept in globals. Just the count is reset for each test; the two strings keep the last message.
std::string gCaption, gText;
int gShown;

void Capture(const char* caption, const char* text) {
  gCaption = caption;
  gText = text;
  gShown++;
}

class DeviceCheckTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    DeviceCheckSetPresenter(Capture);
    gShown = 0;
  }
  void TearDown() override {
    // Takes Capture out again, so checks made after this test do not report into these globals.
    DeviceCheckSetPresenter(nullptr);
    DrawingTest::TearDown();
  }
};

TEST_F(DeviceCheckTest, AFullDisplayGivesNoWarning) {
  DeviceCheckScreen();
  EXPECT_EQ(gShown, 0);
}

TEST_F(DeviceCheckTest, EachMissingCapabilityAddsItsLine) {
  const char* big = "- larger than 64k bitmaps (large pictures)";
  const char* dibs = "-device independent bitmaps (picture importing and exporting)";
  const char* stretch = "-stretching bitmaps (picture scaling)";
  const char* stretchDibScreen = "-stretching device independent bitmaps (picture importing and exporting)";
  const char* stretchDibPrinter = "-stretching device independent bitmaps (picture printing)";
  // Ends every list that is not empty. An item already ends with a line break, so the break at the
  // start here leaves a blank line.
  const std::string advice =
      "\n\rA newer driver may support some of the missing functionality of the current driver. A generic driver may "
      "also provide broader feature support.";
  struct Case {
    const char* name;
    int32_t remove;
    bool printer;
    std::string list;
  };
  // The fourth case clears four bits but expects two lines, because a printer is not asked about
  // plain DIBs or bitmap stretching. Its line for DIB stretching also ends in other words than the
  // screen's.
  const std::vector<Case> cases = {
      {"screen without large bitmaps", HostRcBitmap64, false, std::string(big) + "\n\r" + advice},
      {"screen without DIBs or stretching", HostRcDiBitmap | HostRcStretchBlt, false,
       std::string(dibs) + "\n\r" + stretch + "\n\r" + advice},
      {"screen without DIB stretching fails the probe", HostRcStretchDib, false,
       std::string(stretchDibScreen) + "\n\r" + advice},
      {"printer checks only its two", HostRcDiBitmap | HostRcStretchBlt | HostRcStretchDib | HostRcBitmap64, true,
       std::string(big) + "\n\r" + stretchDibPrinter + "\n\r" + advice},
      {"nothing missing", 0, true, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    HostDevice* device = HostDeviceNewLikeScreen();
    device->caps[HostCapRasterCaps] &= ~k.remove;
    HostSurface* surface = HostSurfaceNew(4, 4, HostFormatRgb32);
    HostDc* dc = HostDcNewOnSurface(surface, device, 0, 0);
    char* list = DeviceCheckMissing(dc, k.printer);
    // A null list is read as empty, since a std::string must not be built from null.
    EXPECT_EQ(list ? std::string(list) : std::string(), k.list);
    StrFree(list);
    // The context goes first because it was made on the surface and the device.
    HostDcFree(dc);
    HostSurfaceFree(surface);
    HostDeviceFree(device);
  }
}

TEST_F(DeviceCheckTest, TheWarningJoinsTheIntroTheListAndTheClosingText) {
  HostDevice* device = HostDeviceNewLikeScreen();
  device->caps[HostCapRasterCaps] &= ~HostRcBitmap64;
  HostSurface* surface = HostSurfaceNew(4, 4, HostFormatRgb32);
  HostDc* dc = HostDcNewOnSurface(surface, device, 0, 0);
  DeviceCheckPrinterDc(dc);
  ASSERT_EQ(gShown, 1);
  EXPECT_EQ(gCaption, "Printer Driver Warning!");
  const std::string intro =
      "Some potential problems have been found with the current printer driver. The current printer driver does "
      "not claim to support:";
  // The 4 extra characters are the two line breaks between the intro and the list.
  EXPECT_EQ(gText.substr(0, intro.size() + 4), intro + "\n\r\n\r");
  EXPECT_NE(gText.find("- larger than 64k bitmaps (large pictures)\n\r\n\rA newer driver"), std::string::npos);
  // The advice and the closing text are joined by a single space, not by a line break.
  EXPECT_NE(gText.find("broader feature support. Although the driver may not fully support"), std::string::npos);
  HostDcFree(dc);
  HostSurfaceFree(surface);
  HostDeviceFree(device);
}

}  // namespace
