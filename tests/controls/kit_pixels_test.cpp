// Headless renderings of the kit's classes in their states, the native controls, the bevels, a framed caption
// box and alert windows, with the real fonts, compared pixel for pixel with small reference images in
// tests/controls/pixels/. CURVIX_WRITE_REFERENCES=1 writes the references instead (then look at each one).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "controls/alert.h"
#include "controls/bevel.h"
#include "controls/busy_indicator.h"
#include "controls/caption_box.h"
#include "controls/check_box.h"
#include "controls/edit_field.h"
#include "controls/kit_look.h"
#include "controls/picture_button.h"
#include "controls/progress_bar.h"
#include "controls/push_button.h"
#include "controls/scroll_bar.h"
#include "controls/toggle_button.h"
#include "controls/up_down_arrows.h"
#include "host/raster/device.h"
#include "host/raster/surface.h"
#include "host/raster/surface_file.h"
#include "host/window/compositor.h"
#include "kit_fixture.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"

namespace {

// Puts controls into chosen states at one spot of the test window and compares the screen around
// them with stored pictures. Expect settles events, flushes the display and turns content
// coordinates into screen ones; ExpectScreen then writes or compares the picture. A test sets
// content and state first, then sizes and shows the control, and presses it last. The button has
// to be up and the control disposed before the next one takes the same spot. The default looks are
// shared by later tests, so TearDown puts them back.
class KitPixels : public KitTest {
 protected:
  // True makes SetUp choose the real font faces instead of the fake metric source, so label
  // pictures show real glyphs.
  KitPixels() : KitTest(true) {}
  // DrawnButtonsFlatAnd3D ends with the flat look as the default. Without this reset, the next
  // test in the same process would create its buttons flat.
  void TearDown() override {
    const KitLook look3D{1};
    PictureButtonSetDefaultLook(&look3D);
    ToggleButtonSetDefaultLook(&look3D);
    UpDownArrowsSetDefaultLook(&look3D);
    KitTest::TearDown();
  }

  // Changes the defaults of three classes and touches no existing control, so call it before
  // creating the controls that should have the look.
  static void SetLook(bool look3D) {
    const KitLook look{static_cast<uint8_t>(look3D ? 1 : 0)};
    PictureButtonSetDefaultLook(&look);
    ToggleButtonSetDefaultLook(&look);
    UpDownArrowsSetDefaultLook(&look);
  }

  // The screen's pixels of a rectangle of the window's content (grown by `margin`) against the reference.
  void Expect(const std::string& name, Rect16 r, int16_t margin = 3) {
    // Waiting paint messages must run before the flush, and the flush must come before the screen
    // is read; otherwise the picture could show an earlier state.
    Settle();
    HostDisplayFlush();
    // With the default margin of 3, a control at 40,40 of 61 x 9 is captured from content point
    // 37,37 as 67 x 15 pixels, which includes what it draws just outside its bounds.
    const int32_t left = window_->geometry.contentX + r.left - margin, top = window_->geometry.contentY + r.top - margin;
    ExpectScreen(name, left, top, r.right - r.left + 2 * margin, r.bottom - r.top + 2 * margin);
  }
  static void ExpectScreen(const std::string& name, int32_t left, int32_t top, int32_t width, int32_t height) {
    SCOPED_TRACE(name);
    const HostSurface* screen = HostScreen()->surface;
    HostSurface* shot = HostSurfaceNew(width, height, HostFormatRgb32);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) HostSurfaceSetPixel(shot, x, y, HostSurfaceGetPixel(screen, left + x, top + y));
    const std::string path = std::string(CURVIX_TEST_DATA_DIR) + "/controls/pixels/" + name + ".ppm";
    // Only a value starting with 1 writes; an unset or empty variable, or 0, compares. In write
    // mode nothing is compared, so such a run proves nothing about the drawing.
    if (const char* write = std::getenv("CURVIX_WRITE_REFERENCES"); write && *write == '1') {
      EXPECT_TRUE(HostSurfaceWriteFile(shot, path.c_str()));
    } else {
      HostSurface* ref = HostSurfaceReadFile(path.c_str());
      // A missing reference ends only this helper, not the test, so the remaining pictures are
      // still checked.
      ASSERT_NE(ref, nullptr) << "no reference " << path << " (CURVIX_WRITE_REFERENCES=1 makes it)";
      EXPECT_EQ(ref->width, width);
      EXPECT_EQ(ref->height, height);
      int32_t differ = 0;
      // A size mismatch is already recorded as a failure above. The loops cover just the area
      // common to both images, so no read goes past the smaller one.
      for (int32_t y = 0; y < std::min(height, ref->height); ++y)
        for (int32_t x = 0; x < std::min(width, ref->width); ++x)
          differ += HostSurfaceGetPixel(ref, x, y) != HostSurfaceGetPixel(shot, x, y);
      EXPECT_EQ(differ, 0) << "pixels differ from " << path;
      HostSurfaceFree(ref);
    }
    HostSurfaceFree(shot);
  }
  // Rect16 takes top, left, bottom, right, with the last two exclusive: 61 x 9 at 40,40 gives 40,
  // 40, 49, 101.
  static Rect16 Bounds(const ControlRecord* c) {
    return Rect16{c->y, c->x, static_cast<int16_t>(c->y + c->height), static_cast<int16_t>(c->x + c->width)};
  }
  // Fits the control to its content, so text or picture must be set first. Controls tested at a
  // fixed size call ControlResize and ControlShow instead. Inside this fixture the name hides the
  // free function Place of the kit fixture.
  ControlRecord* Place(ControlRecord* c) {
    ControlSizeToFit(c);
    ControlShow(c);
    Settle();
    return c;
  }
  // Holds the left button down over the control (released by Up).
  void Down(const ControlRecord* c, int16_t dx = 4, int16_t dy = 4) { Press(static_cast<int16_t>(c->x + dx), static_cast<int16_t>(c->y + dy)); }
  // With the same offsets as Down the release falls on the pressed point, completing a click.
  // Tests that want the release elsewhere call Release with a distant point.
  void Up(const ControlRecord* c, int16_t dx = 4, int16_t dy = 4) { Release(static_cast<int16_t>(c->x + dx), static_cast<int16_t>(c->y + dy)); }
};

void Face(ControlRecord*, int32_t, Rect16 r, bool) {
  DrawRectFillXY(static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.right - 2),
                 static_cast<int16_t>(r.bottom - 2));
}

TEST_F(KitPixels, CheckBoxesAndRadioButtons) {
  for (ControlOps* ops : {CheckBox, RadioButton}) {
    const std::string kind = ops == CheckBox ? "check" : "radio";
    struct State {
      const char* name;
      uint8_t value;
      bool pressed;
      bool disabled;
    };
    // The disabled case uses value 1, so its picture shows a chosen mark in the disabled state.
    for (State s : {State{"off", 0, false, false}, State{"on", 1, false, false}, State{"pressed", 0, true, false},
                    State{"disabled", 1, false, true}}) {
      ControlRecord* c = ControlCreate(ops, window_, 40, 40);
      if (ops == CheckBox) {
        CheckBoxSetText(c, "Label");
        CheckBoxSetValue(c, s.value, false);
      } else {
        RadioButtonSetText(c, "Label");
        RadioButtonSetValue(c, s.value, false);
      }
      if (s.disabled) ControlDisable(c);
      Place(c);
      if (s.pressed) Down(c);
      Expect(kind + "_" + s.name, Bounds(c));
      // The picture was taken with the button held. The release at 300,300 is well away from the
      // control and leaves the mouse button up for the next case.
      if (s.pressed) Release(300, 300);
      ControlDispose(c);
    }
  }
}

TEST_F(KitPixels, DrawnButtonsFlatAnd3D) {
  for (bool look3D : {true, false}) {
    // Set before any control of this round is created, because the look is given as a class
    // default.
    SetLook(look3D);
    const std::string look = look3D ? "3d" : "flat";
    struct State {
      const char* name;
      bool on;  // emphasis for a picture button
      bool pressed;
    };
    for (State s : {State{"normal", false, false}, State{"emphasis", true, false}, State{"pressed", false, true}}) {
      ControlRecord* p = ControlCreate(PictureButton, window_, 40, 40);
      PictureButtonSetContent(p, Face, nullptr, 0);
      PictureButtonSetEmphasis(p, s.on);
      Place(p);
      if (s.pressed) Down(p);
      Expect("picture_" + look + "_" + s.name, Bounds(p));
      if (s.pressed) Up(p);
      ControlDispose(p);
    }
    for (State s : {State{"off", false, false}, State{"on", true, false}, State{"pressed", false, true}}) {
      ControlRecord* t = ControlCreate(ToggleButton, window_, 40, 40);
      ToggleButtonSetContent(t, Face, nullptr, 0);
      ToggleButtonSetState(t, s.on);
      Place(t);
      if (s.pressed) Down(t);
      Expect("toggle_" + look + "_" + s.name, Bounds(t));
      if (s.pressed) Release(300, 300);
      ControlDispose(t);
    }
    struct Arrow {
      const char* name;
      // Measured from the control's top: 8 presses at content y 48 and 30 at y 70. Any value from
      // 0 up is a press.
      int16_t pressY;  // -1: none
    };
    for (Arrow a : {Arrow{"normal", -1}, Arrow{"upper", 8}, Arrow{"lower", 30}}) {
      ControlRecord* u = ControlCreate(UpDownArrows, window_, 40, 40);
      Place(u);
      if (a.pressY >= 0) Down(u, 10, a.pressY);
      Expect("arrows_" + look + "_" + a.name, Bounds(u));
      if (a.pressY >= 0) Release(300, 300);
      ControlDispose(u);
    }
  }
}

TEST_F(KitPixels, StripsAndCaptionBox) {
  for (int16_t style : {1, 2, 3}) {
    ControlRecord* b = ControlCreate(BusyIndicator, window_, 40, 40);
    // Style 1 asks for 0 x 0, the others for 20 x 20. Bounds is read after the control is shown,
    // so the capture follows the size it really has.
    ControlResize(b, style == 1 ? 0 : 20, style == 1 ? 0 : 20);
    BusyIndicatorSetStyle(b, style);
    ControlShow(b);
    Settle();
    // Stepping by hand a fixed number of times brings the indicator to the same phase in each run.
    for (int i = 0; i < 5; ++i) BusyIndicatorStep(b);
    Expect("busy_" + std::to_string(style), Bounds(b));
    ControlDispose(b);
  }
  ControlRecord* bar = ControlCreate(ProgressBar, window_, 40, 40);
  ControlResize(bar, 61, 9);
  ProgressBarSetValue(bar, 40);
  ControlShow(bar);
  Expect("progress_40", Bounds(bar));
  ControlDispose(bar);
  ControlRecord* caption = ControlCreate(CaptionBox, window_, 40, 40);
  CaptionBoxSetText(caption, "A framed caption box with words to wrap.");
  Place(caption);
  Expect("caption_framed", Bounds(caption));
}

TEST_F(KitPixels, Bevels) {
  struct Case {
    const char* name;
    std::function<void()> draw;
  };
  // Points are h, v: the tip at 50,42 and a base from 36 to 64 at v 62. The two polygon cases
  // capture this array by reference, so it must outlive the loop below.
  const Point16 triangle[3] = {{50, 42}, {64, 62}, {36, 62}};
  const Case cases[] = {
      {"bevel_rect_raised", [] { DrawBevelRect(40, 42, 70, 62, true); }},
      {"bevel_rect_sunken", [] { DrawBevelRect(40, 42, 70, 62, false); }},
      {"bevel_round_raised", [] { DrawBevelRoundRect(40, 42, 70, 62, 6, 6, true); }},
      {"bevel_round_sunken", [] { DrawBevelRoundRect(40, 42, 70, 62, 6, 6, false); }},
      {"bevel_polygon_raised", [&] { DrawBevelPolygon(3, triangle, true, ColorUiFace); }},
      {"bevel_polygon_sunken", [&] { DrawBevelPolygon(3, triangle, false, ColorUiFace); }},
  };
  for (const Case& c : cases) {
    // The port and style are chosen anew for each case, since Expect runs event steps in between
    // and they may draw with others. The fill also covers the previous bevel.
    PortSetWindow(window_);
    PortUseStyle(StyleInverse);
    DrawRectFillXY(30, 30, 80, 72);
    c.draw();
    // Top 32, left 32, bottom 70, right 78 gives 46 x 38 pixels. This lies within the filled 30,30
    // to 80,72, so with margin 0 only fill and bevel are in the picture.
    Expect(c.name, Rect16{32, 32, 70, 78}, 0);
  }
}

TEST_F(KitPixels, NativeControls) {
  struct Button {
    const char* name;
    bool isDefault;
    bool pressed;
    bool disabled;
  };
  for (Button s : {Button{"normal", false, false, false}, Button{"default", true, false, false},
                   Button{"pressed", false, true, false}, Button{"disabled", false, false, true}}) {
    ControlRecord* b = ControlCreate(PushButton, window_, 40, 40);
    PushButtonSetText(b, "Button");
    PushButtonSetDefault(b, s.isDefault);
    if (s.disabled) ControlDisable(b);
    Place(b);
    if (s.pressed) Down(b);
    Expect(std::string("button_") + s.name, Bounds(b), 1);
    if (s.pressed) Release(300, 300);
    ControlDispose(b);
  }
  ControlRecord* edit = ControlCreate(EditField, window_, 40, 40);
  EditFieldSetMultiline(edit, true);
  EditFieldSetText(edit, "An edit field that wraps its text\nand a line");
  ControlResize(edit, 120, 60);
  ControlShow(edit);
  // Taken before EditFieldActivate; the same field is then captured again, so swapping the two
  // would lose the plain state.
  Expect("edit_plain", Bounds(edit), 1);
  EditFieldActivate(edit);
  Expect("edit_selected", Bounds(edit), 1);
  ControlDispose(edit);
  ControlRecord* h = ControlCreate(ScrollBar, window_, 40, 40);
  ControlResize(h, 100, 16);
  ScrollBarSetMax(h, 10);
  ScrollBarSetPos(h, 4);
  ControlShow(h);
  Expect("scroll_horizontal", Bounds(h), 1);
  ControlDispose(h);
  ControlRecord* v = ControlCreate(ScrollBar, window_, 40, 40);
  ControlResize(v, 16, 80);
  ScrollBarSetMax(v, 10);
  // The position equals the maximum, which shows the end of the range; the horizontal bar above
  // covers a middle position, 4 of 10.
  ScrollBarSetPos(v, 10);
  ControlShow(v);
  Expect("scroll_vertical", Bounds(v), 1);
}

TEST_F(KitPixels, AlertWindows) {
  for (bool two : {false, true}) {
    WindowRecord* w = AlertShow(nullptr, two ? AlertCaution : AlertInformation,
                                two ? "Save the changes before closing?" : "The graph is finished.", "OK",
                                two ? "Cancel" : nullptr, nullptr, nullptr);
    Settle();
    HostDisplayFlush();
    const WinGeometry& g = w->geometry;
    // An alert is a window of its own, so its frame is already in screen coordinates. Expect would
    // add the test window's content origin, hence the direct call with the settle and flush done
    // here.
    ExpectScreen(two ? "alert_two_buttons" : "alert_one_button", g.frameX, g.frameY, g.frameWidth, g.frameHeight);
    // Closed and settled before the next round, so that the first alert is gone when the second is
    // captured.
    WindowClose(w);
    Settle();
  }
}

}  // namespace
